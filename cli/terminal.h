#pragma once

// The terminal that the output goes to: its width, and whether and how it is coloured.

#include "convert/colours.h"
#include "options.h"

namespace cli {

/// Whether `fd` is a terminal.
bool isTerminal(int fd);

/// The columns of the terminal on `fd` (ioctl TIOCGWINSZ), else $COLUMNS when it is a positive
/// number, else 80.
int terminalWidth(int fd);

/// The colours that the pictures are written in, by the GNU and NO_COLOR conventions: none
/// without --ink or --gradient, or with --colour=never; with auto, a terminal only
/// (`terminal`), and not while NO_COLOR (`noColor`, null when unset) is set and not empty;
/// with always, wherever the output goes. 24-bit where COLORTERM (`colorTerm`) is truecolor or
/// 24bit, else the nearest of 256. HTML carries its colours as CSS but with never.
convert::Colouring colouringOf(const Options& options, bool terminal, const char* noColor,
                               const char* colorTerm);

}  // namespace cli
