#pragma once

// The controls' default font: its faces registered with Qt, made once a toolkit start.

#include <QFont>

namespace ui {

/// Starts on a thread of its own what the default GUI font needs before Qt: fontconfig's start
/// (its configuration and the caches of every font folder, 10 ms) and 6x12.pcf.gz inflated. The
/// toolkit's start calls it before it makes QApplication; defaultGuiFont waits for it.
void prepareDefaultGuiFont();
/// The default GUI font of the controls, made once a toolkit start: the two bitmap faces
/// (registered with Qt unless fontconfig lists them) at 12 pixels, or at a screen scale other
/// than 1 a scalable face of the same cell widths.
const QFont& defaultGuiFont();
/// Forgets the default GUI font; the toolkit's stop calls it before it deletes QApplication.
void releaseDefaultGuiFont();

}  // namespace ui
