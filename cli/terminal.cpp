// The terminal's width: the window size the terminal reports, else what the shell says.

#include "terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace cli {

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

int terminalWidth(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS")) {
        int n = 0;
        const char* end = columns + std::strlen(columns);
        const auto [at, ec] = std::from_chars(columns, end, n);
        if (ec == std::errc() && at == end && n > 0) return n;
    }
    return 80;
}

}  // namespace cli
