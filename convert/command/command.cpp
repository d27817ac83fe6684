#include "convert/command.h"

#include <string>

#include "convert/charwidths.h"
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

}  // namespace

void convertText() {
    const ui::Window& window = ui::Window::loaded(kMainWindow);
    ui::DrawPanel& panel = window.drawPanel(kPanel);
    ui::EditBox& output = window.editBox(kOutputBox);

    panel.clear();
    const ui::Text text = window.editBox(kInputBox).text();
    panel.drawTextAt(1, 1, text);

    const ui::Text chars = window.editBox(kCharsBox).text();
    std::string picture(kPictureSeparator);
    bool complete = true;
    if (window.radioBox(kHorizontalButton).checked() == 1)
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
