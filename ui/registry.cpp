// The loaded windows, and where their events go.

#include <QWidget>

#include "internal.h"
#include "text/codepage.h"
#include "ui/runtimeerror.h"
#include "ui/toolkit.h"

namespace ui {

namespace {
EventHook g_eventHook = nullptr;
void (*g_lastWindowGone)() = nullptr;
// On the heap, and destroyed only by releaseWindows: a static map would destroy its windows at
// exit, after QApplication, and Qt ends a broken X connection with exit(1).
LoadedWindows* g_windows = nullptr;
}  // namespace

LoadedWindows& loadedWindows() {
    if (!g_windows) g_windows = new LoadedWindows;
    return *g_windows;
}

void releaseWindows() {
    delete g_windows;
    g_windows = nullptr;
}

Window* windowOfWidget(const QWidget* top) {
    for (const auto& [name, window] : loadedWindows())
        if (window->widget() == top) return window.get();
    return nullptr;
}

void setEventHook(EventHook hook) { g_eventHook = hook; }

void raiseEvent(Window& window, Control* source, Event event) {
    if (g_eventHook) g_eventHook(window, source, event);
}

void Window::destroy() {
    auto& windows = loadedWindows();
    const auto it = windows.find(m_definition.name);
    if (it == windows.end() || it->second.get() != this) return;
    std::unique_ptr<Window> self = std::move(it->second);
    windows.erase(it);
    self.reset();
    if (windows.empty() && g_lastWindowGone) g_lastWindowGone();
}

Window* Window::findLoaded(std::string_view windowName) {
    auto& windows = loadedWindows();
    const auto it = windows.find(windowName);
    return it == windows.end() ? nullptr : it->second.get();
}

Window& Window::loaded(std::string_view windowName) {
    Window* w = findLoaded(windowName);
    if (!w) reportRuntimeError(text::toCp936("未载入欲访问窗口组件所在的窗口"), 0);
    return *w;
}

std::size_t Window::loadedCount() { return loadedWindows().size(); }

void Window::setLastWindowGoneHook(void (*hook)()) { g_lastWindowGone = hook; }

}  // namespace ui
