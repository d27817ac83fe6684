// The terminal's width: the window size the terminal reports, else what the shell says.

#include "terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace cli {

// Asks the system about the descriptor the output goes to, and turns the options into a colouring.
// The two descriptor queries stand alone; colouringOf reads no descriptor or environment itself,
// so its result depends on its arguments alone.
bool isTerminal(int fd) { return ::isatty(fd) == 1; }

int terminalWidth(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS")) {
        int n = 0;
        const char* end = columns + std::strlen(columns);
        const auto [at, ec] = std::from_chars(columns, end, n);
        // The whole value must be a number: "80x" stops early and " 80" does not parse, so both
        // end at the default, like zero, negative or overflowing values.
        if (ec == std::errc() && at == end && n > 0) return n;
    }
    return 80;
}

convert::Colouring colouringOf(const Options& options, bool terminal, const char* noColor,
                               const char* colorTerm) {
    convert::Colouring colouring;
    if (options.inkColours.empty() || options.colour == When::Never) return colouring;
    const bool html = options.format == Format::Html;
    const bool noColourAsked = noColor && *noColor;
    // HTML skips this test, so redirecting it to a file keeps its colours.
    if (!html && options.colour == When::Auto && (!terminal || noColourAsked)) return colouring;
    colouring.stops = options.inkColours;
    colouring.axis = options.gradientAxis;
    const std::string_view term = colorTerm ? colorTerm : "";
    colouring.depth = term == "truecolor" || term == "24bit" ? convert::ColourDepth::TrueColour
                                                             : convert::ColourDepth::Palette256;
    return colouring;
}

}  // namespace cli
