#pragma once

// The toolkit itself: start and stop, the event loop, the screen, message boxes, the end of the
// process.

#include <cstdint>
#include <string>

#include "text/text.h"
#include "ui/definition.h"

namespace ui {

class Window;
class Control;

/// Receives the reason, in words, why no window can be shown: Qt found no window system to
/// open one on. It must not return.
using NoDisplayHook = void (*)(const std::string& reason);

/// Starts the toolkit; once, before any window. Takes no command line. When Qt can start no
/// platform (no display set, or none that answers), what Qt says about it is held back and
/// `noDisplay`, if given, receives the reason instead of Qt's abort; the reason names the
/// settings Qt read, such as "neither DISPLAY nor WAYLAND_DISPLAY is set".
void startToolkit(NoDisplayHook noDisplay = nullptr);
/// Destroys the windows still loaded, then releases what the toolkit still holds. Until then
/// they live on the heap, so that an exit() on the way (Qt's, when the X connection breaks)
/// destroys nothing of Qt's.
void stopToolkit();

/// Receives every event of a loaded window: `source` is null for the window itself.
using EventHook = void (*)(Window& window, Control* source, Event event);
void setEventHook(EventHook hook);

/// Runs the event loop until a quit request; gives the request's code.
int runEventLoop();
/// Posts a quit request that ends runEventLoop with `code`.
void postQuit(int code);

struct ScreenSize {
    std::int32_t width;
    std::int32_t height;
};
ScreenSize primaryScreenSize();
/// The part of the primary screen that windows may take (the screen less panels and docks).
struct ScreenArea {
    std::int32_t left;
    std::int32_t top;
    std::int32_t width;
    std::int32_t height;
};
ScreenArea primaryScreenAvailableArea();

enum class MessageIcon { Information, Critical };
/// Whether the program's windows take input while a message box is shown.
enum class BoxModality { BlocksWindows, LetsWindowsRun };
/// A box with one OK button and no owner window; returns when it is dismissed.
void showMessageBox(const text::Text& text, const text::Text& title, MessageIcon icon,
                    BoxModality modality);

/// Ends the process at once with `code` (−1 is status 255).
[[noreturn]] void endProcess(int code);

}  // namespace ui
