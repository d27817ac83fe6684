// charpic-cli's way to a desktop font: the program that links the desktop-font libraries is
// run in its place, with the same arguments.

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "desktop.h"

namespace cli {

DesktopOpened openDesktopFont(const Options&, char** argv) {
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string();
    dir = dir.substr(0, dir.rfind('/') + 1);
    // Beside it in a build folder; installed, in the libexec folder.
    const std::string candidates[] = {dir + kDesktopProgram,
                                      dir + CHARPIC_DESKTOP_FROM_BIN "/" + kDesktopProgram};
    int error = ENOENT;
    for (const std::string& path : candidates) {
        ::execv(path.c_str(), argv);
        if (errno != ENOENT) error = errno;
    }
    DesktopOpened failed;
    failed.error = std::string("cannot run ") + kDesktopProgram +
                   ", which draws in the fonts of the desktop (" + candidates[1] +
                   "): " + std::strerror(error) + "; reinstall charpic";
    return failed;
}

}  // namespace cli
