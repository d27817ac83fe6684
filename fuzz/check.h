#pragma once

// What the fuzz targets share: an invariant that does not hold aborts, saying which; and the
// lines of a picture whose lines end in LF.

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace fuzz {

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void check(bool holds, const char* what) {
    if (!holds) fail(what);
}

/// The lines of `picture`, each of which must end in LF.
inline std::vector<std::string_view> linesOf(std::string_view picture) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < picture.size();) {
        const std::size_t end = picture.find('\n', at);
        check(end != std::string_view::npos, "a line without its LF");
        lines.push_back(picture.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

}  // namespace fuzz
