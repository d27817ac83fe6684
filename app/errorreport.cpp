#include "errorreport.h"

#include <string>

#include "shell.h"
#include "ui/codepage.h"
#include "ui/toolkit.h"

namespace app {

ui::Text runtimeErrorText(const ui::Text& message, int code) {
    ui::Text text = ui::toCp936("运行时出错!\r\n\r\n");
    if (code != 0) text += ui::toCp936("错误代码：" + std::to_string(code) + "\r\n\r\n");
    if (!message.empty()) text += ui::toCp936("错误信息：") + message + ui::Text("\r\n");
    return text;
}

void showRuntimeErrorReport(const ui::Text& message, int code) {
    raiseEventHold();
    ui::showMessageBox(runtimeErrorText(message, code), ui::toCp936("错误"),
                       ui::MessageIcon::Critical, ui::BoxModality::LetsWindowsRun);
    setExitAction(nullptr);
    ui::endProcess(-1);
}

}  // namespace app
