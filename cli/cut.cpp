// Cutting a line of code-page-936 text into pieces that fit a width, a byte a unit of width.

#include "cut.h"

namespace cli {

std::vector<Piece> cutText(const text::Text& text, std::size_t maxBytes) {
    const std::string& bytes = text.bytes();
    return cutUnits(bytes.size(), maxBytes, [&](std::size_t at) {
        const std::size_t length = text.charLengthAt(at);
        return Unit{length, length, bytes[at] == ' '};
    });
}

}  // namespace cli
