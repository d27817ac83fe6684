// Cutting a line of code-page-936 text into pieces that fit a width, a byte a unit of width.

#include "convert/cut.h"

#include "font/panelfont.h"

namespace convert {

std::vector<Piece> cutText(const text::Text& text, std::size_t maxBytes) {
    const std::string& bytes = text.bytes();
    return cutUnits(bytes.size(), maxBytes, [&](std::size_t at) {
        const std::size_t length = text.charLengthAt(at);
        return Unit{length, length, bytes[at] == ' '};
    });
}

std::size_t horizontalBytesWithin(std::size_t columns, std::size_t cellColumns) {
    return columns / (std::size_t{font::kPixelsPerByte} * cellColumns);
}

}  // namespace convert
