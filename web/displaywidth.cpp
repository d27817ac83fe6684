// Display widths over utf8proc's tables, walked as utf8proc walks a string.

#include "displaywidth.h"

#include <algorithm>
#include <cstdint>

#include "text/utf8.h"

namespace web {
namespace {

#include "unicode_tables.inc"

unsigned propertyOf(char32_t c) {
    return kProperties[static_cast<std::size_t>(kBlockOf[c >> kBlockBits]) << kBlockBits |
                       (c & ((1u << kBlockBits) - 1))];
}

}  // namespace

std::optional<int> displayWidth(std::string_view utf8) {
    int total = 0;
    int cluster = 0;
    int previous = -1;  // boundary class of the character before
    unsigned state = 0;
    while (!utf8.empty()) {
        // As utf8proc_iterate takes it: no overlong form, no surrogate, nothing above U+10FFFF.
        const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
        if (!text::wellFormedUtf8(s, utf8.size())) return std::nullopt;
        const std::size_t n = text::utf8Length(s, utf8.size());
        const char32_t c = text::decodeUtf8(s, n);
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
