#pragma once

// MainWindow: its definition, and its controls as the program addresses them. The only place
// where the controls' names are written.

#include "ui/controls.h"
#include "ui/definition.h"

namespace app {

/// The definition of MainWindow: the window and its ten controls, with the two bindings.
const ui::WindowDefinition& mainWindowDefinition();

/// The controls of a loaded MainWindow that the program reads and writes.
struct MainWindow {
    ui::Window& window;
    ui::EditBox& input;        // 编辑框_文字
    ui::EditBox& chars;        // 编辑框_字符
    ui::EditBox& output;       // 编辑框_字符图
    ui::RadioBox& horizontal;  // 单选框_横向显示
    ui::DrawPanel& panel;      // 画板_小
    ui::Control& label;        // 标签1
    ui::Control& group;        // 分组框1
    ui::Control& button;       // 开始转换

    /// The controls of `window`, which must be a MainWindow; a missing control is a run-time
    /// error.
    static MainWindow of(ui::Window& window);
};

}  // namespace app
