#pragma once

// Files through descriptors, as the cache folder's files and charpic-cli's input and output
// use them: a call retried when a signal interrupts it, whole reads and writes, and paths joined
// and split at one slash. Plain strings, not std::filesystem: that library brings the C++
// locale and streams into charpic-cli, whose thousands of pointers a static PIE relocates on
// every start.

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

namespace font {

/// `call()` (a system call that returns −1 and sets errno on failure) made again for as long as
/// a signal interrupts it (EINTR); its result.
template <class Call>
auto retried(Call&& call) {
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR)) return result;
    }
}

/// Reads `size` bytes of `fd` at `offset` into `out`; false on an error or when the file holds
/// fewer.
bool readExactly(int fd, char* out, std::size_t size, std::size_t offset);

/// Writes all of `data` to `fd`; false on an error.
bool writeAll(int fd, std::string_view data);

/// `folder` and `name` joined by one slash.
std::string joined(std::string folder, std::string_view name);

/// A path's folder ("." for a bare name, "/" at the root) and its last name.
struct SplitPath {
    std::string folder;
    std::string name;
};
SplitPath splitPath(const std::string& path);

}  // namespace font
