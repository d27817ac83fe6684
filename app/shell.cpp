// Start-up, event dispatch and shutdown.

#include "shell.h"

#include <cfenv>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "charwidths.h"
#include "errorreport.h"
#include "font/fontfiles.h"
#include "font/panelfont.h"
#include "mainwindow.h"
#include "ui/runtimeerror.h"
#include "ui/toolkit.h"

namespace app {

namespace {

int g_eventHold = 0;
ExitAction g_exitAction = nullptr;
bool g_loopStarted = false;
// The definitions read at start-up; released at shutdown.
std::vector<ui::WindowDefinition> g_definitions;
// The panel's font with the glyph cache, from start-up to the end of the process.
std::unique_ptr<font::PanelFont> g_panelFont;

// While a run-time error report is up, events are held and the report ends the process
// itself once its box is dismissed; a quit request then would only close the box early.
void onLastWindowGone() {
    if (g_loopStarted && g_eventHold == 0) ui::postQuit(0);
}

// The panel's font files: without them every picture would be blank, so the program does not
// go on. Reported before any window is shown: on standard error, as charpic-cli tells it, for
// whoever started the program from a shell or reads its log, and in the error box.
void checkFontFiles() {
    std::string message;
    for (const font::NeededFile& file : font::missingFontFiles()) {
        std::fprintf(stderr, "charpic: %s\n", font::missingFontMessage(file).c_str());
        message += std::string(message.empty() ? "" : "\r\n") + "找不到字体文件 " + file.fileName +
                   "，请安装软件包 " + file.package + "。";
    }
    if (!message.empty()) reportRuntimeError(message.c_str());
}

// Cells from the glyph cache spare the first conversion opening both font files with FreeType.
// A cache that someone else may have written is not read; that is said once on standard error.
void openPanelFont() {
    g_panelFont = font::PanelFont::installed(font::defaultCacheFile());
    if (const std::optional<font::UnsafeCache>& unsafe = g_panelFont->unsafeCache())
        std::fprintf(stderr, "charpic: warning: %s\n",
                     font::unsafeCacheMessage(*unsafe, unsafe->path).c_str());
}

// Without a window system to show the window on there is nothing to do: said in one line on
// standard error, in the words scripts/run.sh uses, and the process ends with status 1.
void reportNoDisplay(const std::string& reason) {
    std::fprintf(stderr, "charpic: no display to open the window on: %s\n", reason.c_str());
    ui::endProcess(1);
}

void runEventLoop() {
    g_loopStarted = true;
    if (ui::Window::loadedCount() == 0) return;
    ui::runEventLoop();
}

}  // namespace

int eventHold() { return g_eventHold; }
void raiseEventHold() { ++g_eventHold; }
void lowerEventHold() { --g_eventHold; }

void setExitAction(ExitAction action) { g_exitAction = action; }

bool loadWindow(const ui::WindowDefinition& definition) {
    raiseEventHold();
    ui::Window* window = ui::Window::create(definition);
    if (window) {
        // Centred on the primary screen by its outer size, halves truncated; a window larger
        // than the screen's free area starts at its corner, so that the title bar can be reached.
        const ui::ScreenSize screen = ui::primaryScreenSize();
        const ui::ScreenArea area = ui::primaryScreenAvailableArea();
        const ui::ControlDefinition& self = definition.items[0];
        window->setLeft(self.width > area.width ? area.left : (screen.width - self.width) / 2);
        window->setTop(self.height > area.height ? area.top : (screen.height - self.height) / 2);
    }
    lowerEventHold();
    if (!window) return false;

    const std::string name = definition.name;
    for (const ui::Event event : {ui::Event::Created, ui::Event::Moved, ui::Event::SizeChanged}) {
        dispatchEvent(*window, nullptr, event);
        if (ui::Window::findLoaded(name) != window) return true;
    }
    window->show();
    return true;
}

void dispatchEvent(ui::Window& window, ui::Control* source, ui::Event event) {
    if (g_eventHold > 0) return;
    if (ui::Window::findLoaded(window.name()) != &window)
        reportRuntimeError("未找到引发事件的窗口");
    const ui::ControlDefinition* item = &window.definition().items[0];
    if (source) {
        if (&source->window() != &window) reportRuntimeError("未找到引发事件的窗口组件");
        switch (source->kind()) {
            case ui::ControlKind::Label:
            case ui::ControlKind::GroupBox:
            case ui::ControlKind::DrawPanel:
            case ui::ControlKind::Window:
                reportRuntimeError("引发事件的窗口组件无效");
            default:
                break;
        }
        item = &source->definition();
    }
    for (const ui::EventBinding& binding : item->bindings) {
        if (binding.event == event) {
            binding.handler(window);
            return;
        }
    }
}

int startProgram(std::span<const ui::WindowDefinition> definitions) {
    ui::startToolkit(reportNoDisplay);
    ui::setRuntimeErrorHook(showRuntimeErrorReport);
    ui::setEventHook(dispatchEvent);
    ui::Window::setLastWindowGoneHook(onLastWindowGone);

    // The built-in window definitions, checked before anything is made of them.
    for (const ui::WindowDefinition& d : definitions)
        if (!ui::checkDefinition(d).empty()) reportRuntimeError("载入窗口模板数据段出错!");
    g_definitions.assign(definitions.begin(), definitions.end());
    checkFontFiles();
    openPanelFont();

    // Floating point at its defaults: round to nearest, every exception masked.
    std::fesetenv(FE_DFL_ENV);
    std::fesetround(FE_TONEAREST);

    // The width table lives for the whole run and is released by the exit action.
    createCharWidths();
    setExitAction(releaseCharWidths);

    // MainWindow, centred and laid out once before it is shown.
    const ui::WindowDefinition* main = nullptr;
    for (const ui::WindowDefinition& d : g_definitions)
        if (d.name == mainWindowDefinition().name) main = &d;
    if (!main || !loadWindow(*main)) reportRuntimeError("载入启动窗口失败");

    runEventLoop();
    return 0;
}

const font::PanelFont& panelFont() {
    return g_panelFont ? *g_panelFont : font::PanelFont::standard();
}

void shutdownProgram() {
    raiseEventHold();
    g_definitions.clear();
    if (const ExitAction action = g_exitAction) {
        g_exitAction = nullptr;
        action();
    }
    if (g_panelFont) g_panelFont->remakeDamagedCache();
    ui::stopToolkit();
}

}  // namespace app
