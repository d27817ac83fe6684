#include "converter.h"

#include <algorithm>
#include <vector>

#include "convert/charwidths.h"
#include "convert/limits.h"
#include "ui/codepage.h"
#include "ui/raster.h"

namespace cli {

Converter::Converter(const Options& options, const ui::PanelFont& font)
    : m_options(options),
      m_font(font),
      m_chars(ui::toCp936(options.chars, &m_charsReplaced, &m_charsInvalid)),
      // The window's bytes are code page 936; a terminal's are UTF-8. A white cell stays one
      // space per byte of code page 936 in either, which keeps full-width characters aligned.
      m_ink(options.exact || options.gbk ? m_chars.bytes() : ui::fromCp936(m_chars)),
      m_blank(m_chars.length(), ' '),
      m_style{m_ink, m_blank, options.exact ? convert::kLineBreak : std::string_view("\n")} {
    // The vertical picture of --exact goes through the window's width table.
    if (m_options.exact && m_options.vertical) convert::createCharWidths();
}

Converter::~Converter() { convert::releaseCharWidths(); }

LineReport Converter::appendPicture(std::string_view utf8Line, std::string& out) {
    LineReport report;
    const ui::Text text = ui::toCp936(utf8Line, &report.replaced, &report.invalid);

    std::vector<std::int32_t> widths;
    if (m_options.vertical) {
        bool complete = true;
        widths = m_options.exact ? convert::tableCharWidths(text, &complete)
                                 : convert::characterWidths(text);
        report.cut = !complete;
        if (report.cut) report.characters = convert::characterWidths(text).size();
        report.pictureSize = convert::verticalPictureSize(widths, m_chars.length());
    } else {
        report.pictureSize = convert::horizontalPictureSize(text.length(), m_chars.length());
    }
    if (m_options.exact) report.pictureSize += convert::kPictureSeparator.size();
    if (report.pictureSize > convert::kPictureSizeLimit) return report;

    // The scans read columns 1 … 6·n at most, so a wider raster would show no more; and with no
    // display characters every cell is empty whatever the pixels, so none are needed at all.
    // The size limit above keeps 6·n well inside an int.
    const std::size_t needed = m_chars.empty() ? 0 : convert::kPixelsPerByte * text.length() + 1;
    const std::size_t width = m_options.panelWidth ? static_cast<std::size_t>(*m_options.panelWidth)
                              : m_options.exact    ? std::size_t{kWindowPanelWidth}
                                                   : needed;
    ui::Raster raster(static_cast<int>(std::min(width, needed)), kPanelHeight);
    raster.drawText(1, 1, text, m_font, ui::kBlack);

    if (m_options.exact) out += convert::kPictureSeparator;
    if (m_options.vertical)
        convert::appendVerticalPicture(out, raster, widths, m_style);
    else
        convert::appendHorizontalPicture(out, raster, text.length(), m_style);
    report.made = true;
    return report;
}

}  // namespace cli
