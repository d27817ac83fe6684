#pragma once

#include "ui/text.h"

namespace app {

/// The text of the error box for a message (possibly empty) and a code (0: none).
ui::Text runtimeErrorText(const ui::Text& message, int code);

/// The run-time error report: holds events, shows the error box, empties the exit action
/// without running it and ends the process with exit code −1. Installed as the hook of
/// ui::reportRuntimeError.
[[noreturn]] void showRuntimeErrorReport(const ui::Text& message, int code);

}  // namespace app
