// Files through descriptors: whole reads and writes, and paths joined and split.

#include "font/files.h"

#include <sys/types.h>
#include <unistd.h>

namespace font {

// Reads by position, from offset + done, so the descriptor's own file position is neither used nor
// moved. A short read only sends the loop round again for the rest.
bool readExactly(int fd, char* out, std::size_t size, std::size_t offset) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = retried([&] {
            return ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
        });
        // Zero means the file ended before `size` bytes: that is a failure too, and `out` may by
        // then be partly filled.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAll(int fd, std::string_view data) {
    for (std::size_t done = 0; done < data.size();) {
        const ssize_t n =
            retried([&] { return ::write(fd, data.data() + done, data.size() - done); });
        if (n < 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string joined(std::string folder, std::string_view name) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder.append(name);
}

SplitPath splitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    // "/a" splits into "/" and "a", as cutting at 0 would leave no folder; "a/b" gives "a" and
    // "b".
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace font
