// Display widths over utf8proc's tables, walked as utf8proc walks a string.

#include "displaywidth.h"

#include <algorithm>
#include <cstdint>

namespace web {
namespace {

#include "unicode_tables.inc"

unsigned propertyOf(char32_t c) {
    return kProperties[static_cast<std::size_t>(kBlockOf[c >> kBlockBits]) << kBlockBits |
                       (c & ((1u << kBlockBits) - 1))];
}

// The code point of the well-formed UTF-8 sequence at the start of `s` and its length, as
// utf8proc_iterate takes it (no overlong form, no surrogate, nothing above U+10FFFF); a
// length of 0 when there is none.
std::size_t decode(std::string_view s, char32_t& c) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto cont = [&](std::size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
        return i < s.size() && at(i) >= lo && at(i) <= hi;
    };
    const unsigned b = at(0);
    std::size_t n = 0;
    if (b < 0x80)
        n = 1;
    else if (b >= 0xC2 && b <= 0xDF && cont(1))
        n = 2;
    else if (b == 0xE0   ? cont(1, 0xA0) && cont(2)
             : b == 0xED ? cont(1, 0x80, 0x9F) && cont(2)
                         : b >= 0xE1 && b <= 0xEF && cont(1) && cont(2))
        n = 3;
    else if (b == 0xF0   ? cont(1, 0x90) && cont(2) && cont(3)
             : b == 0xF4 ? cont(1, 0x80, 0x8F) && cont(2) && cont(3)
                         : b >= 0xF1 && b <= 0xF3 && cont(1) && cont(2) && cont(3))
        n = 4;
    if (n == 0) return 0;
    c = n == 1 ? b : b & (0xFFu >> (n + 1));
    for (std::size_t i = 1; i < n; ++i) c = (c << 6) | (at(i) & 0x3F);
    return n;
}

}  // namespace

std::optional<int> displayWidth(std::string_view utf8) {
    int total = 0;
    int cluster = 0;
    int previous = -1;  // boundary class of the character before
    unsigned state = 0;
    while (!utf8.empty()) {
        char32_t c = 0;
        const std::size_t n = decode(utf8, c);
        if (n == 0) return std::nullopt;
        const unsigned property = propertyOf(c);
        if (property & 4) return std::nullopt;
        const int cls = static_cast<int>(property >> 3);
        if (previous >= 0) {
            const unsigned rule =
                kBreaks[(static_cast<std::size_t>(state) * kClasses + previous) * kClasses + cls];
            state = rule & 0x7F;
            if (rule & 0x80) {
                total += cluster;
                cluster = 0;
            }
        }
        cluster = std::max(cluster, static_cast<int>(property & 3));
        previous = cls;
        utf8.remove_prefix(n);
    }
    return total + cluster;
}

}  // namespace web
