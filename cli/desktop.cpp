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
    // Calls shown(block, first, last, from, count) for each block's lines within top … bottom,
    // all over the same columns, and gap() for each empty line after a block that is shown.
    const auto forEachBlock = [&](auto&& shown, auto&& gap) {
        std::int64_t line = 0;
        for (const Block& b : blocks) {
            const std::int64_t first = std::max<std::int64_t>(top - line, 0);
            const std::int64_t last = std::min<std::int64_t>(bottom - line, rows - 1);
            const std::int64_t from = std::min<std::int64_t>(left, b.width);
            const std::int64_t to = std::min<std::int64_t>(right, b.width - 1);
            if (first <= last)
                shown(b, first, last, from, std::max<std::int64_t>(to - from + 1, 0));
            line += rows;
            if (b.gap) {
                if (line >= top && line <= bottom) gap();
                ++line;
            }
        }
    };
    // A cell of more pixels makes each block's rows into lines of its own; the picture's widest
    // line and its number of lines place and colour it as a whole.
    const convert::CellPixels cell = convert::cellPixels(style.shape);
    const auto linesOf = [&](std::int64_t n) {
        return static_cast<std::size_t>((n + cell.rows - 1) / cell.rows);
    };
    convert::RowsPlace place;
    forEachBlock(
        [&](const Block&, std::int64_t first, std::int64_t last, std::int64_t, std::int64_t count) {
            place.lines += linesOf(last - first + 1);
            place.widest = std::max(
                place.widest, static_cast<std::size_t>((count + cell.columns - 1) / cell.columns));
        },
        [&] { ++place.lines; });
    out += style.pictureStart;
    forEachBlock(
        [&](const Block& b, std::int64_t first, std::int64_t last, std::int64_t from,
            std::int64_t count) {
            convert::writeRows(*b.raster, static_cast<int>(first),
                               static_cast<int>(last - first + 1), from, count, style, out, &place);
            place.firstLine += linesOf(last - first + 1);
        },
        [&] {
            out += style.lineStart;
            out += style.lineBreak;
            ++place.firstLine;
        });
    out += style.pictureEnd;
}

class DesktopDrawer : public LineDrawer {
public:
    explicit DesktopDrawer(std::unique_ptr<font::DesktopFont> font) : m_font(std::move(font)) {}

    LineReport appendPictures(std::string_view utf8Line, Converter& converter,
                              std::string& out) override {
        LineReport report;
        m_font->shape(utf8Line, m_line);
        report.missing = m_line.missing;
        report.replaced = report.invalid = m_line.invalid;
        if (converter.options().vertical) {
            appendVertical(utf8Line, converter, report, out);
            return report;
        }
        const int columns = converter.columns();
        if (columns <= 0) {
            appendHorizontal(m_line, converter, report, out);
            return report;
        }
        // Cut between clusters, a cell a pixel of their advance, each piece shaped alone.
        const auto& clusters = m_line.clusters;
        const std::vector<Piece> pieces =
            cutUnits(utf8Line.size(), converter.pixelsWithin(columns), [&](std::size_t offset) {
                const auto it = std::lower_bound(
                    clusters.begin(), clusters.end(), offset,
                    [](const font::Cluster& c, std::size_t at) { return c.offset < at; });
                return Unit{it->length, static_cast<std::size_t>(it->advance), it->space};
            });
        for (const Piece& piece : pieces) {
            if (piece.tooWide) ++report.tooWide;
            if (pieces.size() == 1) {
                appendHorizontal(m_line, converter, report, out);
                break;
            }
            m_font->shape(utf8Line.substr(piece.offset, piece.length), m_piece);
            appendHorizontal(m_piece, converter, report, out);
        }
        return report;
    }

private:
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

    // One block a cluster, as wide as its advance, stacked in text order; an empty line after
    // a wide one, as the panel's vertical picture has after a full-width character.
    void appendVertical(std::string_view utf8Line, Converter& converter, LineReport& report,
                        std::string& out) {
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
                static_cast<std::size_t>(c.advance) > converter.pixelsWithin(converter.columns()))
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
    opened.drawer = std::make_unique<DesktopDrawer>(std::move(font));
    opened.status = 0;
    return opened;
}

}  // namespace cli
