// MainWindow's definition, and the lookup of its controls by name.

#include "mainwindow.h"

#include "command.h"
#include "convert/picture.h"
#include "convert/start.h"
#include "layout.h"

namespace app {

namespace {

using ui::ControlKind;

// The panel's outer size: its client area and a 1-pixel frame.
constexpr std::int32_t kPanelWidth = convert::kPanelClientWidth + 2;
constexpr std::int32_t kPanelHeight = convert::kPanelClientHeight + 2;

// Copied into the button's item when makeDefinition runs. A call to mainWindowDefinition from
// another file's static initialiser could come before this font is constructed.
const ui::FontDescription kStartButtonFont{.face = "汉仪菱心体简", .pixelHeight = 29};

// Item 0 has to be the window, since checkDefinition, loadWindow and dispatchEvent all read
// items[0] as such. The other names must be unique. A container may come after its members, as the
// two radio buttons do here, because checkDefinition gathers the group boxes before it looks up
// any container.
ui::WindowDefinition makeDefinition() {
    // These positions and sizes are only a starting point: loadWindow raises SizeChanged before
    // the window is shown, and layoutControls then overwrites several of them. At a window width
    // of 800 the input box goes from 432 to 800 - 370 = 430.
    ui::WindowDefinition d;
    d.name = "MainWindow";
    // clang-format off
    d.items = {
        {.name = "", .kind = ControlKind::Window,
         .left = 50, .top = 50, .width = 800, .height = 600, .text = "Ruvo字符图生成器",
         .bindings = {{ui::Event::SizeChanged, layoutControls}}},
        {.name = "标签2", .kind = ControlKind::Label,
         .left = 8, .top = 8, .width = 72, .height = 24, .text = "请输入文字：",
         .labelFor = "编辑框_文字"},
        {.name = "标签1", .kind = ControlKind::Label,
         .left = 518, .top = 9, .width = 56, .height = 24, .text = "显示字符：",
         .labelFor = "编辑框_字符"},
        {.name = "单选框_纵向显示", .kind = ControlKind::RadioBox, .container = "分组框1",
         .left = 88, .top = 11, .width = 71, .height = 24, .text = "纵向显示", .tabStop = true},
        {.name = "单选框_横向显示", .kind = ControlKind::RadioBox, .container = "分组框1",
         .left = 12, .top = 12, .width = 71, .height = 24, .text = "横向显示", .tabStop = true,
         .checked = true},
        {.name = "分组框1", .kind = ControlKind::GroupBox,
         .left = 516, .top = 36, .width = 168, .height = 40},
        {.name = "编辑框_字符", .kind = ControlKind::EditBox,
         .left = 579, .top = 5, .width = 104, .height = 32,
         .text = std::string(convert::kDefaultChars), .tabStop = true},
        {.name = "编辑框_字符图", .kind = ControlKind::EditBox,
         .left = -1, .top = 80, .width = 796, .height = 489,
         .accessibleName = "字符图",
         .accessibleDescription = "每次转换出的字符图都添加在这里，可以选择和复制",
         .tabStop = true, .multiLine = true},
        {.name = "开始转换", .kind = ControlKind::Button,
         .left = 688, .top = 3, .width = 92, .height = 72, .text = "开始转换", .tabStop = true,
         .font = kStartButtonFont,
         .bindings = {{ui::Event::Clicked, convertText}}},
        {.name = "画板_小", .kind = ControlKind::DrawPanel,
         .left = 9, .top = 43, .width = kPanelWidth, .height = kPanelHeight,
         .accessibleName = "画板",
         .accessibleDescription = "转换时把文字画成 12 像素高的点阵，字符图由它的像素得来"},
        {.name = "编辑框_文字", .kind = ControlKind::EditBox,
         .left = 80, .top = 3, .width = 432, .height = 32,
         .text = std::string(convert::kStartText), .tabStop = true},
    };
    // clang-format on
    return d;
}

}  // namespace

const ui::WindowDefinition& mainWindowDefinition() {
    // Built on the first call and kept until the process exits, so the address main passes on
    // stays valid. startProgram works on its own copies and takes only the name from here to find
    // the main window among them.
    static const ui::WindowDefinition definition = makeDefinition();
    return definition;
}

MainWindow MainWindow::of(ui::Window& window) {
    // Filled by position, in the order of the struct's members. Three are edit boxes and three
    // plain controls, so two swapped lines of the same type would still compile. Each name must
    // match one in makeDefinition exactly.
    return {window,
            window.editBox("编辑框_文字"),
            window.editBox("编辑框_字符"),
            window.editBox("编辑框_字符图"),
            window.radioBox("单选框_横向显示"),
            window.drawPanel("画板_小"),
            window.control("标签1"),
            window.control("分组框1"),
            window.control("开始转换")};
}

}  // namespace app
