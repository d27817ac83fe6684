// charpic-cli's way to the families of the desktop: the program that links the desktop-font
// libraries lists and draws them, run in its place.

#include <cstdio>

#include "desktop.h"
#include "fontlist.h"

namespace cli {

int showFonts(const Options& options, int, char** argv) {
    // Returns only when the program could not be run.
    const DesktopOpened failed = openDesktopFont(options, argv);
    std::fprintf(stderr, "%s: %s\n", kProgram, failed.error.c_str());
    return failed.status;
}

}  // namespace cli
