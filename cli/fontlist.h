#pragma once

// The families of the desktop, listed (--list-fonts) or each drawing the text (--preview).

#include "options.h"

namespace cli {

/// Lists the families or draws the preview that `options` ask for on standard output, and
/// returns the exit status. `columns` is the widest a line may be (0: no limit). A charpic-cli
/// that links no desktop-font library runs kDesktopProgram with `argv` in its place.
int showFonts(const Options& options, int columns, char** argv);

}  // namespace cli
