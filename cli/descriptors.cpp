// The standard descriptors at start: a closed one is noted, and /dev/null takes its number.

#include "descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace cli {
namespace {

bool isClosed(int fd) { return ::fcntl(fd, F_GETFD) < 0 && errno == EBADF; }

}  // namespace

ClosedDescriptors fillClosedDescriptors() {
    const ClosedDescriptors closed{isClosed(STDIN_FILENO), isClosed(STDOUT_FILENO),
                                   isClosed(STDERR_FILENO)};
    // open() takes the lowest free number, so the closed ones are filled from 0 up; one that
    // cannot be filled (no /dev/null) is refused all the same.
    for (const bool c : {closed.input, closed.output, closed.errors})
        if (c && ::open("/dev/null", O_RDWR) < 0) break;
    return closed;
}

}  // namespace cli
