#pragma once

// What the files of the toolkit layer share and nobody else sees: the registry of loaded
// windows, the way events leave the layer, and the geometry limits.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "ui/controls.h"

class QWidget;

namespace ui {

/// The loaded windows, by name; the registry owns them from their loading to their destroy()
/// or to releaseWindows(), and never past the toolkit's stop.
using LoadedWindows = std::map<std::string, std::unique_ptr<Window>, std::less<>>;
LoadedWindows& loadedWindows();
/// Destroys every window still loaded, without raising the last-window hook; the toolkit's stop
/// calls it before it deletes QApplication.
void releaseWindows();
/// The loaded window whose top-level widget this is, or null.
Window* windowOfWidget(const QWidget* top);

/// Hands an event to the hook the application installed.
void raiseEvent(Window& window, Control* source, Event event);

/// Installs the application's key filter, once.
void installKeyFilter();

/// Tells Qt's accessibility the roles of the window and the drawing panel, once.
void installAccessibleRoles();

/// Makes the top-level widget of a window: its frame and its window events.
QWidget* makeWindowWidget(Window& window);

inline std::int32_t limitSize(std::int32_t v) { return std::clamp(v, 0, kGeometryLimit); }
inline std::int32_t limitPlace(std::int32_t v) {
    return std::clamp(v, -kGeometryLimit, kGeometryLimit);
}

}  // namespace ui
