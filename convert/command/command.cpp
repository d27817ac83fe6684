#include "convert/command.h"

#include <algorithm>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "convert/charwidths.h"
#include "convert/limits.h"
#include "convert/pictures.h"
#include "ui/codepage.h"
#include "ui/controls.h"
#include "ui/toolkit.h"

namespace convert {
namespace {

void renderHorizontal(std::string& out, const ui::DrawPanel& panel, const ui::Text& text,
                      const ui::Text& chars) {
    appendHorizontalPicture(out, panel.raster(), text.length(), chars);
}

void renderVertical(std::string& out, const ui::DrawPanel& panel,
                    std::span<const std::int32_t> widths, const ui::Text& chars) {
    appendVerticalPicture(out, panel.raster(), widths, chars);
}

// Bytes that the conversion appends, separator included.
std::size_t pictureSize(const ui::Text& text, const ui::Text& chars, bool horizontal,
                        std::span<const std::int32_t> widths) {
    const std::size_t size = horizontal ? horizontalPictureSize(text.length(), chars.length())
                                        : verticalPictureSize(widths, chars.length());
    const std::size_t most = std::numeric_limits<std::size_t>::max() - kPictureSeparator.size();
    return std::min(size, most) + kPictureSeparator.size();
}

}  // namespace

void convertText() {
    const ui::Window& window = ui::Window::loaded(kMainWindow);
    ui::DrawPanel& panel = window.drawPanel(kPanel);
    ui::EditBox& output = window.editBox(kOutputBox);

    const ui::Text text = window.editBox(kInputBox).text();
    const ui::Text chars = window.editBox(kCharsBox).text();
    const bool horizontal = window.radioBox(kHorizontalButton).checked() == 1;

    // The vertical picture has a block for each of the characters that the width table takes.
    bool complete = true;
    std::vector<std::int32_t> widths;
    if (!horizontal) widths = tableCharWidths(text, &complete);

    // Too large a picture would hold the window for long or run the process out of memory,
    // losing every picture in the output box; it is refused before anything changes.
    const std::size_t size = pictureSize(text, chars, horizontal, widths);
    if (size > kPictureSizeLimit) {
        ui::showMessageBox(
            ui::toCp936("这幅字符图有 " + std::to_string(size) + " 字节，超过了上限 " +
                        std::to_string(kPictureSizeLimit) + " 字节，没有转换。"),
            ui::toCp936("提示"), ui::MessageIcon::Information, ui::BoxModality::BlocksWindows);
        return;
    }

    panel.clear();
    panel.drawTextAt(1, 1, text);

    std::string picture(kPictureSeparator);
    picture.reserve(size);
    if (horizontal)
        renderHorizontal(picture, panel, text, chars);
    else
        renderVertical(picture, panel, widths, chars);
    output.appendText(ui::Text(std::move(picture)));

    if (!complete)
        ui::showMessageBox(ui::toCp936("纵向显示最多支持50个字符，只转换了前50个字符。"),
                           ui::toCp936("提示"), ui::MessageIcon::Information,
                           ui::BoxModality::BlocksWindows);
}

}  // namespace convert
