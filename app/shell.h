#pragma once

// The program's life: start-up, the event hold, dispatch of typed events to the bound
// handlers, the exit action and shutdown.

#include <span>
#include <string>

#include "font/panelfont.h"
#include "ui/controls.h"
#include "ui/definition.h"

namespace app {

/// The program from its first step to its exit code: reads and checks the window definitions,
/// makes sure the panel's font files are there and opens the panel's font, sets floating-point
/// arithmetic to its defaults, creates the width table, registers its release as the exit action,
/// loads MainWindow and runs the event loop. Returns 0 once the loop has ended; a failure on the
/// way is a run-time error report, which does not return.
int startProgram(std::span<const ui::WindowDefinition> definitions);

/// The panel's font: the installed font files with their cells from this user's glyph cache
/// (made anew when missing or stale, passed over when not the user's own) once startProgram has
/// opened it; before that, the font files alone.
const font::PanelFont& panelFont();

/// The end of a normal run: events held for good, definitions released, the exit action run
/// once, a glyph cache found damaged while drawing made anew, the toolkit released.
void shutdownProgram();

/// Creates a window from its definition, centred on the primary screen, raises its events
/// created, moved and size changed (stopping if the window is gone) and shows it.
bool loadWindow(const ui::WindowDefinition& definition);

/// Runs the handler bound to `event` of `source` (null: the window itself) with the window,
/// unless events are held. An event from a window that is not loaded, or from a control that is
/// not the window's, or from one that cannot raise events, is a run-time error.
void dispatchEvent(ui::Window& window, ui::Control* source, ui::Event event);

/// Events reach handlers only while this is 0.
int eventHold();
void raiseEventHold();
void lowerEventHold();

/// The one exit action slot.
using ExitAction = void (*)();
void setExitAction(ExitAction action);

}  // namespace app
