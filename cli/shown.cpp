// Control characters and bytes that are no UTF-8, escaped for a message.

#include "shown.h"

#include <utf8proc.h>

namespace cli {
namespace {

// Calls f(bytes, utf8, control) for each character of `text` in turn; a byte that is no UTF-8
// comes alone, with `utf8` false.
template <typename F>
void forEachCharacter(std::string_view text, F&& f) {
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    for (std::size_t at = 0; at < text.size();) {
        utf8proc_int32_t c = -1;
        const utf8proc_ssize_t n =
            utf8proc_iterate(p + at, static_cast<utf8proc_ssize_t>(text.size() - at), &c);
        const std::size_t length = n > 0 ? static_cast<std::size_t>(n) : 1;
        f(text.substr(at, length), n > 0 && c >= 0,
          n > 0 && c >= 0 && utf8proc_category(c) == UTF8PROC_CATEGORY_CC);
        at += length;
    }
}

}  // namespace

std::string shown(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    forEachCharacter(text, [&out](std::string_view bytes, bool utf8, bool control) {
        if (utf8 && !control) {
            out += bytes;
            return;
        }
        for (const char b : bytes) {
            const auto byte = static_cast<unsigned char>(b);
            out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
        }
    });
    return out;
}

bool holdsControlCharacter(std::string_view text) {
    bool any = false;
    forEachCharacter(text, [&any](std::string_view, bool, bool control) { any = any || control; });
    return any;
}

}  // namespace cli
