// The width rule.

#include "convert/widths.h"

namespace convert {

// Gives one entry per character, its length in bytes, in text order: lengths 1, 3, 1 give {1, 3,
// 1}.
std::vector<std::int32_t> characterWidths(const text::Text& text) {
    std::vector<std::int32_t> widths;
    for (std::size_t i = 0; i < text.length();) {
        const std::size_t len = text.charLengthAt(i);
        widths.push_back(static_cast<std::int32_t>(len));
        i += len;
    }
    return widths;
}

}  // namespace convert
