// The run-time error report: the error box, its text, and the numbered codes.

#include "errorreport.h"

#include <string>

#include "shell.h"
#include "text/codepage.h"
#include "ui/runtimeerror.h"
#include "ui/toolkit.h"

namespace app {

text::Text runtimeErrorMessage(int code) {
    switch (code) {
        case kErrIndexTooLarge:
            return text::toCp936("数组成员引用下标超出定义范围");
        case kErrIndexBelowOne:
            return text::toCp936("数组成员引用下标必须大于等于1");
        default:
            return {};
    }
}

text::Text runtimeErrorText(const text::Text& message, int code) {
    text::Text text = text::toCp936("运行时出错!\r\n\r\n");
    if (code != 0) text += text::toCp936("错误代码：" + std::to_string(code) + "\r\n\r\n");
    if (!message.empty()) text += text::toCp936("错误信息：") + message + text::Text("\r\n");
    return text;
}

void showRuntimeErrorReport(const text::Text& message, int code) {
    raiseEventHold();
    ui::showMessageBox(runtimeErrorText(message, code), text::toCp936("错误"),
                       ui::MessageIcon::Critical, ui::BoxModality::LetsWindowsRun);
    setExitAction(nullptr);
    ui::endProcess(-1);
}

// Through the toolkit's hook, so that a test that installs a hook of its own sees these too.
void reportRuntimeError(const char* utf8Message) {
    ui::reportRuntimeError(text::toCp936(utf8Message), 0);
}

void raiseRuntimeError(int code) { ui::reportRuntimeError(runtimeErrorMessage(code), code); }

}  // namespace app
