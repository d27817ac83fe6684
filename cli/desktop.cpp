// Pictures in a font of the desktop: a line shaped by the font layer, cut to the width by
// convert's FaceCutter and checked against the size limit, its pictures written by convert's
// FacePictures.

#include "desktop.h"
#include "openstatus.h"

#include <cstddef>
#include <vector>

#include "convert/facecut.h"
#include "convert/facepicture.h"
#include "convert/picture.h"
#include "display.h"
#include "font/desktopfont.h"

namespace cli {
namespace {

// Keeps one face open for all its lines. Each line is shaped whole or, where a width is set for
// horizontal pictures, handed over by the cutter in shaped pieces.
class DesktopDrawer : public LineDrawer {
public:
    explicit DesktopDrawer(std::unique_ptr<font::DesktopFont> font)
        : m_font(std::move(font)), m_pictures(*m_font), m_cutter(*m_font) {}

    LineReport appendPictures(std::string_view utf8Line, Converter& converter,
                              std::string& out) override {
        LineReport report;
        // Zero columns mean no limit. A vertical picture is not cut even where there is one:
        // appendVertical() only counts the clusters that exceed it.
        if (converter.columns() > 0 && !converter.options().vertical) {
            appendCut(utf8Line, converter, report, out);
            return report;
        }
        // Fills m_line, which appendVertical() reads from the member and not from a parameter, so
        // the shaping must come first.
        m_font->shape(utf8Line, m_line);
        if (converter.options().vertical)
            appendVertical(utf8Line, converter, report, out);
        else
            appendHorizontal(m_line, converter, report, out);
        return report;
    }

private:
    void appendCut(std::string_view utf8Line, Converter& converter, LineReport& report,
                   std::string& out) {
        // Advances are in pixels, so the limit in columns is turned into pixels before the cut.
        // Each piece becomes a picture of its own, and all of them add to the one report.
        m_cutter.cut(utf8Line, converter.pixelsWithin(converter.columns()),
                     [&](const font::ShapedLine& piece, bool tooWide) {
                         if (tooWide) ++report.tooWide;
                         appendHorizontal(piece, converter, report, out);
                     });
    }

    void appendHorizontal(const font::ShapedLine& line, Converter& converter, LineReport& report,
                          std::string& out) {
        countReplaced(line, report);
        // The size goes in ahead of the drawing, which waits in a callback, so that a picture
        // beyond the limit can be refused before it is written.
        converter.appendFormed(static_cast<std::size_t>(m_font->rows()),
                               m_pictures.horizontalCells(line), report, out,
                               [&](std::string& target) {
                                   m_pictures.writeHorizontal(line, converter.trims(),
                                                              converter.drawingStyle(), target);
                               });
    }

    // Adds and does not set, since a cut line comes here once for each piece. What is invalid
    // counts as replaced too, what is missing does not: 2 invalid and 1 missing add 2 to replaced.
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
        // Clears the flags that an earlier line left; entry k belongs to cluster k.
        m_wide.assign(clusters.size(), false);
        for (std::size_t k = 0; k < clusters.size(); ++k) {
            const font::Cluster& c = clusters[k];
            // Cluster offsets are bytes of utf8Line. A cluster whose width is unset, such as a
            // control character, counts as one column and so is not wide.
            m_wide[k] = displayWidth(utf8Line.substr(c.offset, c.length)).value_or(1) == 2;
            // Such a cluster is only counted here; it stays in the line that is written.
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

    // Declared first, as members are initialised in this order and both the pictures and the
    // cutter are built from *m_font; they are also destroyed before it.
    std::unique_ptr<font::DesktopFont> m_font;
    convert::FacePictures m_pictures;
    convert::FaceCutter m_cutter;
    font::ShapedLine m_line;
    std::vector<bool> m_wide;
};
}  // namespace

int exitStatusOf(font::OpenError::Kind kind) {
    // There is no default case, so that a compiler can warn of a kind not handled; the return
    // after the switch serves a value outside the enumerators.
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
    // The status starts as 1, so success has to be set, and only once there is a drawer.
    opened.status = 0;
    return opened;
}

}  // namespace cli
