#pragma once

// How wide a string is on a terminal's screen.

#include <optional>
#include <string_view>

namespace cli {

/// The terminal columns that a UTF-8 string takes, by the East Asian Width of its characters
/// (utf8proc): wide and full-width 2, combining 0, others 1; a grapheme cluster (an emoji with
/// its modifier, a letter with its accents) takes the width of its widest character. Unset when
/// the string is no valid UTF-8 or holds a control character, whose width no terminal agrees on.
std::optional<int> displayWidth(std::string_view utf8);

}  // namespace cli
