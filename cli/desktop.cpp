// Pictures in a font of the desktop: a line shaped by the font layer, cut to the width and
// checked against the size limit, its pictures written by convert's FacePictures.

#include "desktop.h"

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

class DesktopDrawer : public LineDrawer {
public:
    explicit DesktopDrawer(std::unique_ptr<font::DesktopFont> font)
        : m_font(std::move(font)), m_pictures(*m_font) {}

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
    void appendHorizontal(const font::ShapedLine& line, Converter& converter, LineReport& report,
                          std::string& out) {
        converter.appendFormed(static_cast<std::size_t>(m_font->rows()),
                               m_pictures.horizontalCells(line), report, out,
                               [&](std::string& target) {
                                   m_pictures.writeHorizontal(line, converter.trims(),
                                                              converter.drawingStyle(), target);
                               });
    }

    // Wide clusters are those that take two columns on the screen.
    void appendVertical(std::string_view utf8Line, Converter& converter, LineReport& report,
                        std::string& out) {
        const auto& clusters = m_line.clusters;
        m_wide.assign(clusters.size(), false);
        for (std::size_t k = 0; k < clusters.size(); ++k) {
            const font::Cluster& c = clusters[k];
            m_wide[k] = displayWidth(utf8Line.substr(c.offset, c.length)).value_or(1) == 2;
            if (converter.columns() > 0 &&
                c.advance * converter.cellColumns() > converter.columns())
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
