#pragma once

#include "ui/text.h"

namespace ui {

/// Numbered run-time error codes; 0 means a report without a code.
inline constexpr int kErrIndexTooLarge = 1;
inline constexpr int kErrIndexBelowOne = 4;

/// Receives a fault that the program cannot go on from. It must not return.
using RuntimeErrorHook = void (*)(const Text& message, int code);

/// Installs the hook that reportRuntimeError calls; the application shell installs its error
/// box at start-up. Returns the hook that was installed before.
RuntimeErrorHook setRuntimeErrorHook(RuntimeErrorHook hook);

/// Hands a fault (a code-page-936 message, possibly empty, and a code) to the installed hook.
/// Without one, the fault goes to standard error and the process ends with status 255.
[[noreturn]] void reportRuntimeError(const Text& message, int code);

/// Reports a numbered code with its fixed message.
[[noreturn]] void raiseRuntimeError(int code);

/// The fixed message of a numbered code (code page 936), empty for an unknown code.
Text runtimeErrorMessage(int code);

}  // namespace ui
