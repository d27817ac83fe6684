#pragma once

// charpic-cli's exit status for a font of the desktop that could not be opened or listed.
// Only in a program that links the desktop-font layer.

#include "font/desktopfont.h"

namespace cli {

/// A size the face cannot be drawn at and a pattern that is none are errors of the command line
/// (2); every other font that cannot be opened is a failure of the run (1).
int exitStatusOf(font::OpenError::Kind kind);

}  // namespace cli
