#pragma once

// The run-time error report: the error box, its text, and the numbered codes with their
// fixed messages.

#include "text/text.h"

namespace app {

/// Numbered run-time error codes; 0 means a report without a code.
inline constexpr int kErrIndexTooLarge = 1;
inline constexpr int kErrIndexBelowOne = 4;

/// The fixed message of a numbered code (code page 936), empty for an unknown code.
text::Text runtimeErrorMessage(int code);

/// The text of the error box for a message (possibly empty) and a code (0: none).
text::Text runtimeErrorText(const text::Text& message, int code);

/// The run-time error report: holds events, shows the error box, empties the exit action
/// without running it and ends the process with exit code −1. Installed at start-up as the
/// hook of ui::reportRuntimeError, so that a fault in the toolkit layer comes here too.
[[noreturn]] void showRuntimeErrorReport(const text::Text& message, int code);

/// Reports a message given in UTF-8, with no code.
[[noreturn]] void reportRuntimeError(const char* utf8Message);

/// Reports a numbered code with its fixed message.
[[noreturn]] void raiseRuntimeError(int code);

}  // namespace app
