// Pictures in a font of the desktop: a line shaped and drawn by the font layer, one row of
// cells a pixel row from the face's ascent to its descent, one cell a pixel of its advance.

#include "desktop.h"

#include <algorithm>
#include <cstddef>

#include "convert/picture.h"
#include "cut.h"
#include "display.h"
#include "font/desktopfont.h"
#include "raster/raster.h"

namespace cli {
namespace {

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
            cutUnits(utf8Line.size(), static_cast<std::size_t>(columns / converter.cellColumns()),
                     [&](std::size_t offset) {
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
                convert::writeRows(r, 0, rows, 0, line.width, converter.drawingStyle(), target);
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
                c.advance * converter.cellColumns() > converter.columns())
                ++report.tooWide;
        }
        report.characters = clusters.size();
        converter.appendFormed(lines, cells, report, out, [&](std::string& target) {
            const convert::PictureStyle& style = converter.drawingStyle();
            for (std::size_t k = 0; k < clusters.size(); ++k) {
                const font::Cluster& c = clusters[k];
                raster::Raster& r = canvas(c.advance, rows);
                m_font->draw(m_line, k, k + 1, -c.x, r);
                convert::writeRows(r, 0, rows, 0, c.advance, style, target);
                if (m_wide[k]) target += style.lineBreak;
            }
        });
    }

    std::unique_ptr<font::DesktopFont> m_font;
    font::ShapedLine m_line;
    font::ShapedLine m_piece;
    raster::Raster m_raster;
    std::vector<bool> m_wide;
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
