#pragma once

// The width rule: how many cells of 6 columns each character of a text takes.

#include <cstdint>
#include <vector>

#include "text/text.h"

namespace convert {

/// The width of every character of `text` in text order, split as the panel draws it: 2 for a
/// double-byte character, 1 for every other byte.
std::vector<std::int32_t> characterWidths(const text::Text& text);

}  // namespace convert
