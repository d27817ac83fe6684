#pragma once

// Cutting a line of text into pieces that fit a width.

#include <cstddef>
#include <vector>

#include "raster/text.h"

namespace cli {

/// A piece of a text, in bytes of code page 936.
struct Piece {
    std::size_t offset = 0;
    std::size_t length = 0;
    /// A single character longer than the pieces may be, which stands alone.
    bool tooWide = false;
};

/// Cuts `text` at whole characters into pieces of at most `maxBytes` bytes, each as long as it
/// can be: a piece ends before the last space within reach, where there is one, and the spaces
/// at a cut are left out (a space draws no ink, and it would only widen a margin). A character
/// longer than `maxBytes` is a piece of its own. An empty text is one empty piece.
std::vector<Piece> cutText(const raster::Text& text, std::size_t maxBytes);

}  // namespace cli
