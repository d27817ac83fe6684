// Pictures in a font of the desktop: a line shaped by the font layer, cut to the width and
// checked against the size limit, its pictures written by convert's FacePictures.

#include "desktop.h"
#include "openstatus.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "convert/facepicture.h"
#include "convert/picture.h"
#include "cut.h"
#include "display.h"
#include "font/desktopfont.h"

namespace cli {
namespace {

// The most bytes of a line cut to a width that are shaped at a time.
constexpr std::size_t kShapedBytes = std::size_t{32} << 10;

class DesktopDrawer : public LineDrawer {
public:
    explicit DesktopDrawer(std::unique_ptr<font::DesktopFont> font)
        : m_font(std::move(font)), m_pictures(*m_font) {}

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
    // Cuts between clusters, a pixel column of the picture (a style's cell may hold two) a pixel
    // of their advance, and draws each piece shaped alone. A long line is shaped a window at a
    // time, so that its shaping takes no more memory than a window's: the pieces that lie
    // wholly before a window's end are drawn, and the text from the start of the last one on
    // goes into the next window.
    void appendCut(std::string_view utf8Line, Converter& converter, LineReport& report,
                   std::string& out) {
        const std::size_t maxWidth = converter.pixelsWithin(converter.columns());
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
    // into pieces of at most `pixels` pixel columns, a column a pixel of their advance. Each
    // piece is shaped alone, which may make it wider than its clusters were within the line (a
    // cut Arabic word takes other joining forms): such a piece is cut again by its own shaping,
    // so that every picture fits but where a cluster alone is wider.
    void appendShaped(std::string_view utf8, const font::ShapedLine& line, std::size_t pixels,
                      Converter& converter, LineReport& report, std::string& out) {
        const auto& clusters = line.clusters;
        const std::vector<Piece> pieces = cutUnits(utf8.size(), pixels, [&](std::size_t offset) {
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
            appendShaped(part, alone, pixels, converter, report, out);
        }
    }

    void appendHorizontal(const font::ShapedLine& line, Converter& converter, LineReport& report,
                          std::string& out) {
        countReplaced(line, report);
        converter.appendFormed(static_cast<std::size_t>(m_font->rows()),
                               m_pictures.horizontalCells(line), report, out,
                               [&](std::string& target) {
                                   m_pictures.writeHorizontal(line, converter.trims(),
                                                              converter.drawingStyle(), target);
                               });
    }

    static void countReplaced(const font::ShapedLine& line, LineReport& report) {
        report.missing += line.missing;
        report.invalid += line.invalid;
        report.replaced += line.invalid;
    }

    // Wide clusters are those that take two columns on the screen.
    void appendVertical(std::string_view utf8Line, Converter& converter, LineReport& report,
                        std::string& out) {
        countReplaced(m_line, report);
        const auto& clusters = m_line.clusters;
        m_wide.assign(clusters.size(), false);
        for (std::size_t k = 0; k < clusters.size(); ++k) {
            const font::Cluster& c = clusters[k];
            m_wide[k] = displayWidth(utf8Line.substr(c.offset, c.length)).value_or(1) == 2;
            if (converter.columns() > 0 &&
                static_cast<std::size_t>(c.advance) > converter.pixelsWithin(converter.columns()))
                ++report.tooWide;
        }
        report.characters = clusters.size();
        const convert::FacePictures::Size size = m_pictures.verticalSize(m_line, m_wide);
        converter.appendFormed(size.lines, size.cells, report, out, [&](std::string& target) {
            m_pictures.writeVertical(m_line, m_wide, converter.trims(), converter.drawingStyle(),
                                     target);
        });
    }

    std::unique_ptr<font::DesktopFont> m_font;
    convert::FacePictures m_pictures;
    font::ShapedLine m_line;
    font::ShapedLine m_piece;
    std::vector<bool> m_wide;
};
}  // namespace

int exitStatusOf(font::OpenError::Kind kind) {
    switch (kind) {
        case font::OpenError::Kind::noSuchSize:
        case font::OpenError::Kind::badPattern:
            return 2;
        case font::OpenError::Kind::notFound:
        case font::OpenError::Kind::refused:
            return 1;
    }
    return 1;
}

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
        opened.status = exitStatusOf(error.kind);
        return opened;
    }
    opened.drawer = desktopDrawer(std::move(font));
    opened.status = 0;
    return opened;
}

}  // namespace cli
