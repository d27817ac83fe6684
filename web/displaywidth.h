#pragma once

// How wide a string is on the screen, by utf8proc's rule, from tables made of utf8proc at build
// time (web/unicodegen.cpp): the page runs where utf8proc is not.

#include <optional>
#include <string_view>

namespace web {

/// The columns that a UTF-8 string takes, as charpic-cli reckons them with utf8proc: by the
/// East Asian Width of its characters (wide and full-width 2, combining 0, others 1), a
/// grapheme cluster as wide as its widest character. Unset when the string is no valid UTF-8
/// or holds a control character.
std::optional<int> displayWidth(std::string_view utf8);

}  // namespace web
