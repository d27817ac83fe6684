// Cutting a line of text into pieces that fit a width, preferring the spaces.

#include "cut.h"

namespace cli {

std::vector<Piece> cutText(const raster::Text& text, std::size_t maxBytes) {
    const std::string& bytes = text.bytes();
    const std::size_t n = bytes.size();
    std::vector<Piece> pieces;
    std::size_t pos = 0;
    while (true) {
        if (!pieces.empty()) {
            while (pos < n && bytes[pos] == ' ') ++pos;
            if (pos == n) break;
        }
        if (n - pos <= maxBytes) {
            pieces.push_back({pos, n - pos});
            break;
        }
        // The longest run of whole characters in reach, and the last space that ends one
        // (the character just past the reach counts: a cut before it takes all in reach).
        std::size_t end = pos;
        std::size_t space = 0;
        while (end < n) {
            if (bytes[end] == ' ' && end > pos) space = end;
            const std::size_t length = text.charLengthAt(end);
            if (end + length - pos > maxBytes) break;
            end += length;
        }
        if (end == pos) {
            const std::size_t length = text.charLengthAt(pos);
            pieces.push_back({pos, length, true});
            pos += length;
            continue;
        }
        std::size_t cut = end;
        if (space > pos) {
            cut = space;
            while (cut > pos && bytes[cut - 1] == ' ') --cut;
            if (cut == pos) cut = end;  // nothing but spaces in reach
        }
        pieces.push_back({pos, cut - pos});
        pos = cut;
    }
    return pieces;
}

}  // namespace cli
