// Pictures in a font of the desktop: a line shaped and drawn by the font layer, one row of
// cells a pixel row from the face's ascent to its descent, one cell a pixel of its advance.

#include "desktop.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "convert/cellrule.h"
#include "convert/picture.h"
#include "cut.h"
#include "display.h"
#include "font/desktopfont.h"
#include "raster/raster.h"

namespace cli {
namespace {

// The most bytes of a line cut to a width that are shaped at a time.
constexpr std::size_t kShapedBytes = std::size_t{32} << 10;

// One block of a picture: rows 0 … rows − 1 of its raster over columns 0 … width − 1, and an
// empty line after it where `gap`.
struct Block {
    const raster::Raster* raster;
    int width;
    bool gap;
};

// Writes `blocks`, stacked, in `style`: trimmed as a whole where `trim`, as the panel's pictures
// are (the lines above the first ink and below the last are left out, and every line keeps the
// columns from the picture's leftmost ink to its rightmost, within its block).
void writeBlocks(std::span<const Block> blocks, int rows, bool trim,
                 const convert::PictureStyle& style, std::string& out) {
    std::int64_t top = 0, bottom = std::numeric_limits<std::int64_t>::max();
    std::int64_t left = 0, right = std::numeric_limits<std::int64_t>::max();
    if (trim) {
        top = bottom = right = -1;
        left = std::numeric_limits<std::int64_t>::max();
        std::int64_t line = 0;
        for (const Block& b : blocks) {
            for (int y = 0; y < rows; ++y, ++line) {
                const raster::Colour* row =
                    b.raster->pixels() + static_cast<std::size_t>(y) * b.raster->width();
                for (int x = 0; x < b.width; ++x) {
                    if (convert::isWhiteCell(row[x])) continue;
                    if (top < 0) top = line;
                    bottom = line;
                    left = std::min<std::int64_t>(left, x);
                    right = std::max<std::int64_t>(right, x);
                }
            }
            if (b.gap) ++line;
        }
    }
    out += style.pictureStart;
    std::int64_t line = 0;
    for (const Block& b : blocks) {
        // This block's lines within top … bottom, all over the same columns.
        const std::int64_t first = std::max<std::int64_t>(top - line, 0);
        const std::int64_t last = std::min<std::int64_t>(bottom - line, rows - 1);
        const std::int64_t from = std::min<std::int64_t>(left, b.width);
        const std::int64_t to = std::min<std::int64_t>(right, b.width - 1);
        if (first <= last)
            convert::writeRows(*b.raster, static_cast<int>(first),
                               static_cast<int>(last - first + 1), from,
                               std::max<std::int64_t>(to - from + 1, 0), style, out);
        line += rows;
        if (b.gap) {
            if (line >= top && line <= bottom) {
                out += style.lineStart;
                out += style.lineBreak;
            }
            ++line;
        }
    }
    out += style.pictureEnd;
}

class DesktopDrawer : public LineDrawer {
public:
    explicit DesktopDrawer(std::unique_ptr<font::DesktopFont> font) : m_font(std::move(font)) {}

    LineReport appendPictures(std::string_view utf8Line, Converter& converter,
                              std::string& out) override {
        LineReport report;
        if (converter.columns() > 0 && !converter.options().vertical) {
            appendCut(utf8Line, converter, report, out);
            return report;
        }
        m_font->shape(utf8Line, m_line);
        if (converter.options().vertical)
            appendVertical(utf8Line, converter, report, out);
        else
            appendHorizontal(m_line, converter, report, out);
        return report;
    }

private:
    // Cuts between clusters, a cell a pixel of their advance, and draws each piece shaped
    // alone. A long line is shaped a window at a time, so that its shaping takes no more memory
    // than a window's: the pieces that lie wholly before a window's end are drawn, and the text
    // from the start of the last one on goes into the next window.
    void appendCut(std::string_view utf8Line, Converter& converter, LineReport& report,
                   std::string& out) {
        const auto maxWidth =
            static_cast<std::size_t>(converter.columns() / converter.cellColumns());
        std::size_t from = 0;   // where the text not yet drawn starts
        bool afterCut = false;  // its spaces are those at a cut, left out
        std::size_t window = kShapedBytes;
        while (true) {
            const std::string_view rest = utf8Line.substr(from);
            const std::size_t size = windowEnd(rest, window);
            const bool last = size == rest.size();
            m_font->shape(rest.substr(0, size), m_line);
            const auto& clusters = m_line.clusters;
            std::size_t skip = 0;
            for (std::size_t k = 0; afterCut && k < clusters.size() && clusters[k].space; ++k)
                skip = clusters[k].offset + clusters[k].length;
            if (afterCut && skip == size) {
                if (last) return;
                from += size;
                continue;
            }
            std::vector<Piece> pieces = cutUnits(size - skip, maxWidth, [&](std::size_t offset) {
                const auto it = std::lower_bound(
                    clusters.begin(), clusters.end(), offset + skip,
                    [](const font::Cluster& c, std::size_t at) { return c.offset < at; });
                return Unit{it->length, static_cast<std::size_t>(it->advance), it->space};
            });
            std::size_t next = from + size;
            if (!last) {
                const Piece& held = pieces.back();
                if (held.offset + held.length == size - skip) {
                    // One piece over the whole window: a wider window finds where it ends.
                    if (pieces.size() == 1) {
                        window *= 2;
                        continue;
                    }
                    next = from + skip + held.offset;
                    pieces.pop_back();
                    afterCut = false;
                } else {
                    afterCut = true;
                }
            }
            for (const Piece& piece : pieces) {
                // A line that is one piece, spaces and all, is drawn as it was shaped.
                if (from == 0 && last && skip == 0 && piece.offset == 0 && piece.length == size) {
                    if (piece.tooWide) ++report.tooWide;
                    appendHorizontal(m_line, converter, report, out);
                    continue;
                }
                const std::string_view part = rest.substr(skip + piece.offset, piece.length);
                m_font->shape(part, m_piece);
                appendShaped(part, m_piece, maxWidth, converter, report, out);
            }
            if (last) return;
            from = next;
            window = kShapedBytes;
        }
    }

    // The bytes of `text` that a window of `window` bytes shapes: all of a shorter text, else
    // up to an ASCII character (before which a cluster ends) in its second half, or else up to
    // the start of a character.
    static std::size_t windowEnd(std::string_view text, std::size_t window) {
        if (text.size() <= window) return text.size();
        for (std::size_t end = window; end > window / 2; --end)
            if (static_cast<unsigned char>(text[end]) < 0x80) return end;
        std::size_t end = window;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        return end > 0 ? end : window;
    }

    // Appends the pictures of `line`, a piece's own shaping of `utf8`, cut between its clusters
    // into pieces of at most `cells` cells, a cell a pixel of their advance. Each piece is shaped
    // alone, which may make it wider than its clusters were within the line (a cut Arabic word
    // takes other joining forms): such a piece is cut again by its own shaping, so that every
    // picture fits but where a cluster alone is wider.
    void appendShaped(std::string_view utf8, const font::ShapedLine& line, std::size_t cells,
                      Converter& converter, LineReport& report, std::string& out) {
        const auto& clusters = line.clusters;
        const std::vector<Piece> pieces = cutUnits(utf8.size(), cells, [&](std::size_t offset) {
            const auto it = std::lower_bound(
                clusters.begin(), clusters.end(), offset,
                [](const font::Cluster& c, std::size_t at) { return c.offset < at; });
            return Unit{it->length, static_cast<std::size_t>(it->advance), it->space};
        });
        for (const Piece& piece : pieces) {
            if (piece.offset == 0 && piece.length == utf8.size()) {
                if (piece.tooWide) ++report.tooWide;
                appendHorizontal(line, converter, report, out);
                continue;
            }
            // Shorter than `utf8`, so that the cutting ends.
            font::ShapedLine alone;
            const std::string_view part = utf8.substr(piece.offset, piece.length);
            m_font->shape(part, alone);
            appendShaped(part, alone, cells, converter, report, out);
        }
    }

    // A white raster of this size, kept from picture to picture.
    raster::Raster& canvas(int width, int height) {
        if (m_raster.width() == width && m_raster.height() == height)
            m_raster.fill(raster::kWhite);
        else
            m_raster = raster::Raster(width, height);
        return m_raster;
    }

    void appendHorizontal(const font::ShapedLine& line, Converter& converter, LineReport& report,
                          std::string& out) {
        countReplaced(line, report);
        const int rows = m_font->rows();
        const auto cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(line.width);
        converter.appendFormed(
            static_cast<std::size_t>(rows), cells, report, out, [&](std::string& target) {
                raster::Raster& r = canvas(line.width, rows);
                m_font->draw(line, 0, line.clusters.size(), 0, r);
                const Block block{&r, line.width, false};
                writeBlocks({&block, 1}, rows, converter.trims(), converter.drawingStyle(), target);
            });
    }

    static void countReplaced(const font::ShapedLine& line, LineReport& report) {
        report.missing += line.missing;
        report.invalid += line.invalid;
        report.replaced += line.invalid;
    }

    // One block a cluster, as wide as its advance, stacked in text order; an empty line after
    // a wide one, as the panel's vertical picture has after a full-width character.
    void appendVertical(std::string_view utf8Line, Converter& converter, LineReport& report,
                        std::string& out) {
        countReplaced(m_line, report);
        const int rows = m_font->rows();
        const auto& clusters = m_line.clusters;
        m_wide.assign(clusters.size(), false);
        std::size_t lines = 0, cells = 0;
        for (std::size_t k = 0; k < clusters.size(); ++k) {
            const font::Cluster& c = clusters[k];
            m_wide[k] = displayWidth(utf8Line.substr(c.offset, c.length)).value_or(1) == 2;
            lines += static_cast<std::size_t>(rows) + m_wide[k];
            cells += static_cast<std::size_t>(rows) * static_cast<std::size_t>(c.advance);
            if (converter.columns() > 0 &&
                c.advance * converter.cellColumns() > converter.columns())
                ++report.tooWide;
        }
        report.characters = clusters.size();
        converter.appendFormed(lines, cells, report, out, [&](std::string& target) {
            // Each cluster on a raster of its own, so that no ink reaches the next block.
            m_blockRasters.resize(clusters.size());
            m_blocks.clear();
            for (std::size_t k = 0; k < clusters.size(); ++k) {
                const font::Cluster& c = clusters[k];
                raster::Raster& r = m_blockRasters[k];
                if (r.width() == c.advance && r.height() == rows)
                    r.fill(raster::kWhite);
                else
                    r = raster::Raster(c.advance, rows);
                m_font->draw(m_line, k, k + 1, -c.x, r);
                m_blocks.push_back({&r, c.advance, static_cast<bool>(m_wide[k])});
            }
            writeBlocks(m_blocks, rows, converter.trims(), converter.drawingStyle(), target);
        });
    }

    std::unique_ptr<font::DesktopFont> m_font;
    font::ShapedLine m_line;
    font::ShapedLine m_piece;
    raster::Raster m_raster;
    std::vector<bool> m_wide;
    std::vector<raster::Raster> m_blockRasters;
    std::vector<Block> m_blocks;
};

}  // namespace

std::unique_ptr<LineDrawer> desktopDrawer(std::unique_ptr<font::DesktopFont> font) {
    return std::make_unique<DesktopDrawer>(std::move(font));
}

DesktopOpened openDesktopFont(const Options& options, char**) {
    DesktopOpened opened;
    font::OpenError error;
    auto font = font::DesktopFont::open(options.font ? *options.font : kDefaultDesktopFont,
                                        options.size, error, opened.notice);
    if (!font) {
        opened.error = error.message;
        opened.status = error.status;
        return opened;
    }
    opened.drawer = desktopDrawer(std::move(font));
    opened.status = 0;
    return opened;
}

}  // namespace cli
