#pragma once

// The toolkit layer's way to a fault it cannot go on from: a hook that the application
// installs at start-up.

#include "text/text.h"

namespace ui {

/// Receives a fault that the program cannot go on from. It must not return.
using RuntimeErrorHook = void (*)(const text::Text& message, int code);

/// Installs the hook that reportRuntimeError calls; the application installs its error box at
/// start-up. Returns the hook that was installed before.
RuntimeErrorHook setRuntimeErrorHook(RuntimeErrorHook hook);

/// Hands a fault (a code-page-936 message, possibly empty, and a code; 0 for none) to the
/// installed hook. Without one, the fault goes to standard error and the process ends with
/// status 255.
[[noreturn]] void reportRuntimeError(const text::Text& message, int code);

}  // namespace ui
