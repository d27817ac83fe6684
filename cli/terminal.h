#pragma once

// The width of the terminal that the output goes to.

namespace cli {

/// Whether `fd` is a terminal.
bool isTerminal(int fd);

/// The columns of the terminal on `fd` (ioctl TIOCGWINSZ), else $COLUMNS when it is a positive
/// number, else 80.
int terminalWidth(int fd);

}  // namespace cli
