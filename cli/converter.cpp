// One line of text to its picture, as the window makes it, in the form the options ask for.

#include "converter.h"

#include <algorithm>
#include <vector>

#include "convert/limits.h"
#include "raster/codepage.h"
#include "raster/raster.h"

namespace cli {

Converter::Converter(const Options& options, const raster::PanelFont& font)
    : m_options(options),
      m_font(font),
      m_chars(raster::toCp936(options.chars, &m_charsReplaced, &m_charsInvalid)),
      // The window's bytes are code page 936; a terminal's are UTF-8. A white cell stays one
      // space per byte of code page 936 in either, which keeps full-width characters aligned.
      m_ink(options.exact || options.gbk ? m_chars.bytes() : raster::fromCp936(m_chars)),
      m_blank(m_chars.length(), ' '),
      m_style{m_ink, m_blank, options.exact ? std::string(convert::kLineBreak) : "\n"},
      m_windowStyle(convert::PictureStyle::window(m_chars)) {}

Converter::~Converter() = default;

LineReport Converter::appendPicture(std::string_view utf8Line, std::string& out) {
    LineReport report;
    const raster::Text text = raster::toCp936(utf8Line, &report.replaced, &report.invalid);
    const auto layout =
        m_options.vertical ? convert::Layout::Vertical : convert::Layout::Horizontal;
    // --exact takes the window's limit on the characters of a vertical picture.
    const convert::PicturePlan plan = convert::planPicture(
        text, layout, m_style, m_options.exact ? kWindowVerticalLimit : convert::kTooLarge);
    report.cut = !plan.complete();
    report.characters = plan.characters;
    // The limit is on the picture as the window makes it.
    report.pictureSize = convert::pictureSize(plan, m_windowStyle);
    if (m_options.exact) report.pictureSize += convert::kPictureSeparator.size();
    if (report.pictureSize > convert::kPictureSizeLimit) return report;

    if (m_options.exact) out += convert::kPictureSeparator;
    const std::optional<int> rasterWidth = m_options.panelWidth ? m_options.panelWidth
                                           : m_options.exact
                                               ? std::optional<int>(convert::kPanelClientWidth)
                                               : std::nullopt;
    convert::drawAndWrite(text, plan, m_style, m_font, rasterWidth, out);
    report.made = true;
    return report;
}

}  // namespace cli
