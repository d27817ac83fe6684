#pragma once

// The controls' default font: its faces registered with Qt, made once a toolkit start.

#include <QFont>

namespace ui {

/// The default GUI font of the controls, made once a toolkit start: the two bitmap faces
/// (registered with Qt) at 12 pixels, or at a screen scale other than 1 a scalable face of the
/// same cell widths.
const QFont& defaultGuiFont();
/// Forgets the default GUI font; the toolkit's stop calls it before it deletes QApplication.
void releaseDefaultGuiFont();

}  // namespace ui
