// The hook through which the toolkit layer reports a fault it cannot go on from.

#include "ui/runtimeerror.h"

#include <cstdio>
#include <cstdlib>

#include "text/codepage.h"

namespace ui {
namespace {
RuntimeErrorHook g_hook = nullptr;
}

RuntimeErrorHook setRuntimeErrorHook(RuntimeErrorHook hook) {
    const RuntimeErrorHook previous = g_hook;
    g_hook = hook;
    return previous;
}

void reportRuntimeError(const text::Text& message, int code) {
    if (g_hook) g_hook(message, code);
    std::fprintf(stderr, "charpic: run-time error %d: %s\n", code,
                 text::fromCp936(message).c_str());
    std::_Exit(255);
}

}  // namespace ui
