// charpic-cli's way to a desktop font: the program that links the desktop-font libraries is
// run in its place, with the same arguments, from the folder that charpic-cli itself is in.

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "desktop.h"

namespace cli {

DesktopOpened openDesktopFont(const Options&, char** argv) {
    DesktopOpened failed;
    // Only an absolute path: a path relative to the current folder would run whatever program
    // of that name the folder holds, with the user's arguments.
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof self) || self[0] != '/') {
        failed.error = std::string("cannot run ") + kDesktopProgram +
                       ", which draws in the fonts of the desktop: the folder of this program "
                       "cannot be known (/proc/self/exe: " +
                       std::strerror(n < 0                                    ? errno
                                     : n == static_cast<ssize_t>(sizeof self) ? ENAMETOOLONG
                                                                              : EINVAL) +
                       "); is /proc mounted?";
        return failed;
    }
    std::string dir(self, static_cast<std::size_t>(n));
    dir.erase(dir.rfind('/') + 1);
    // Beside it in a build folder; installed, in the libexec folder.
    const std::string candidates[] = {dir + kDesktopProgram,
                                      dir + CHARPIC_DESKTOP_FROM_BIN "/" + kDesktopProgram};
    // The one that is there but would not run is the one to name; when neither is there, the
    // installed one.
    const std::string* named = &candidates[1];
    int error = ENOENT;
    for (const std::string& path : candidates) {
        ::execv(path.c_str(), argv);
        if (errno != ENOENT && error == ENOENT) {
            error = errno;
            named = &path;
        }
    }
    failed.error = std::string("cannot run ") + kDesktopProgram +
                   ", which draws in the fonts of the desktop (" + *named +
                   "): " + std::strerror(error) + "; reinstall charpic";
    return failed;
}

}  // namespace cli
