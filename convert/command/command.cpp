#include "convert/command.h"

#include <algorithm>
#include <limits>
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

// Returns whether every character of the text fit the width table.
bool renderVertical(std::string& out, const ui::DrawPanel& panel, const ui::Text& text,
                    const ui::Text& chars) {
    bool fits = true;
    appendVerticalPicture(out, panel.raster(), tableCharWidths(text, &fits), chars);
    return fits;
}

// Bytes that the conversion appends, separator included: the vertical picture has a block for
// each of the characters that the width table takes.
std::size_t pictureSize(const ui::Text& text, const ui::Text& chars, bool horizontal) {
    std::size_t size;
    if (horizontal) {
        size = horizontalPictureSize(text.length(), chars.length());
    } else {
        std::vector<std::int32_t> widths = characterWidths(text);
        if (widths.size() > kCharWidthCapacity) widths.resize(kCharWidthCapacity);
        size = verticalPictureSize(widths, chars.length());
    }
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

    // Too large a picture would hold the window for long or run the process out of memory,
    // losing every picture in the output box; it is refused before anything changes.
    const std::size_t size = pictureSize(text, chars, horizontal);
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
    bool complete = true;
    if (horizontal)
        renderHorizontal(picture, panel, text, chars);
    else
        complete = renderVertical(picture, panel, text, chars);
    output.appendText(ui::Text(std::move(picture)));

    if (!complete)
        ui::showMessageBox(ui::toCp936("纵向显示最多支持50个字符，只转换了前50个字符。"),
                           ui::toCp936("提示"), ui::MessageIcon::Information,
                           ui::BoxModality::BlocksWindows);
}

}  // namespace convert
