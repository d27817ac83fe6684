#pragma once

// Appending a picture to a string in place, with room for cells that run over its end.

#include <cstddef>
#include <string>

#include "cellwriters.h"

namespace convert {

// a + b, or kTooLarge when that does not fit in a size_t.
inline std::size_t addSizes(std::size_t a, std::size_t b) {
    std::size_t sum;
    return __builtin_add_overflow(a, b, &sum) ? kTooLarge : sum;
}

// a · b, or kTooLarge when that does not fit in a size_t.
inline std::size_t timesSizes(std::size_t a, std::size_t b) {
    std::size_t product;
    return __builtin_mul_overflow(a, b, &product) ? kTooLarge : product;
}

// Writes a picture of at most `bound` bytes at the end of `out` and keeps what `write` wrote: it
// gets where to start and gives back where it ended. The string is made longer by some slack
// while it is written, so that cells may run over their end.
template <class Write>
inline void appendPicture(std::string& out, std::size_t bound, Write&& write) {
    const std::size_t start = out.size();
#ifdef __cpp_lib_string_resize_and_overwrite
    // Every byte that is kept is written: the new ones need not be zeroed first, which for a
    // large picture cost as much as writing it.
    out.resize_and_overwrite(addSizes(addSizes(start, bound), cells::kSlack),
                             [&](char* data, std::size_t) {
                                 return static_cast<std::size_t>(write(data + start) - data);
                             });
#else
    out.resize(addSizes(addSizes(start, bound), cells::kSlack));
    const char* end = write(out.data() + start);
    out.resize(static_cast<std::size_t>(end - out.data()));
#endif
}

}  // namespace convert
