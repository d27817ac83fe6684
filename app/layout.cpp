#include "layout.h"

#include "convert/command.h"
#include "ui/controls.h"

namespace app {

void layoutControls() {
    const ui::Window& window = ui::Window::loaded(convert::kMainWindow);
    ui::Control& output = window.control(convert::kOutputBox);
    ui::Control& input = window.control(convert::kInputBox);
    ui::Control& panel = window.control(convert::kPanel);
    ui::Control& group = window.control("分组框1");
    ui::Control& button = window.control("开始转换");
    ui::Control& label = window.control("标签1");
    ui::Control& chars = window.control(convert::kCharsBox);

    output.setWidth(window.width() - kOutputBoxWidthInset);
    output.setHeight(window.height() - kOutputBoxHeightInset);
    input.setWidth(window.width() - kInputBoxWidthInset);
    panel.setWidth(window.width() - kPanelWidthInset);
    button.setLeft(panel.left() + panel.width() + group.width() + kButtonGap);
    group.setLeft(panel.left() + panel.width() + kSideGap);
    label.setLeft(panel.left() + panel.width() + kSideGap);
    chars.setLeft(panel.left() + panel.width() + kCharsBoxOffset);
}

}  // namespace app
