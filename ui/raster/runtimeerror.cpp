/*
 * Routes fatal faults to one process-wide hook, with standard error and process exit as the
 * fallback; numbered codes get their message first.
 */
#include "ui/runtimeerror.h"

#include <cstdio>
#include <cstdlib>

#include "ui/codepage.h"

namespace ui {
namespace {
RuntimeErrorHook g_hook = nullptr;
}

RuntimeErrorHook setRuntimeErrorHook(RuntimeErrorHook hook) {
    const RuntimeErrorHook previous = g_hook;
    g_hook = hook;
    return previous;
}

void reportRuntimeError(const Text& message, int code) {
    if (g_hook) g_hook(message, code);
    std::fprintf(stderr, "charpic: run-time error %d: %s\n", code, fromCp936(message).c_str());
    // Also reached if a hook returns, which keeps the noreturn promise. _Exit skips static
    // destructors and atexit handlers.
    std::_Exit(255);
}

void raiseRuntimeError(int code) { reportRuntimeError(runtimeErrorMessage(code), code); }

Text runtimeErrorMessage(int code) {
    switch (code) {
        case kErrIndexTooLarge:
            return toCp936("数组成员引用下标超出定义范围");
        case kErrIndexBelowOne:
            return toCp936("数组成员引用下标必须大于等于1");
        default:
            return {};
    }
}

}  // namespace ui
