// Display widths from utf8proc's tables, which follow Unicode's East Asian Width.

#include "display.h"

#include <utf8proc.h>

#include <algorithm>

namespace cli {

std::optional<int> displayWidth(std::string_view utf8) {
    // Printable ASCII is a column a character, each its own cluster: a short run with such a D
    // does not touch utf8proc's tables (two pages to fault in).
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c < 0x7f; }))
        return static_cast<int>(utf8.size());
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(utf8.size());
    int total = 0;
    int cluster = 0;
    utf8proc_int32_t previous = -1;
    utf8proc_int32_t state = 0;
    while (left > 0) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(p, left, &c);
        if (n <= 0 || c < 0) return std::nullopt;
        if (utf8proc_category(c) == UTF8PROC_CATEGORY_CC) return std::nullopt;
        if (previous >= 0 && utf8proc_grapheme_break_stateful(previous, c, &state)) {
            total += cluster;
            cluster = 0;
        }
        cluster = std::max(cluster, utf8proc_charwidth(c));
        previous = c;
        p += n;
        left -= n;
    }
    return total + cluster;
}

}  // namespace cli
