#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace text {

/// UTF-8 to code page 936. A character the code page cannot encode, and every byte that is not
/// valid UTF-8, becomes "?"; nothing else is dropped or changed. `replaced`, if given, receives
/// the number of such characters, and `invalid` how many of them were not valid UTF-8.
Text toCp936(std::string_view utf8, std::size_t* replaced = nullptr,
             std::size_t* invalid = nullptr);

/// The characters of `utf8` that code page 936 lacks, which toCp936 makes "?": each once, in
/// the order they first come, at most `most` of them. Bytes that are no UTF-8 are not among them.
std::vector<char32_t> lackedCharacters(std::string_view utf8, std::size_t most);

/// Code page 936 to UTF-8. A byte that does not form a character becomes U+FFFD.
std::string fromCp936(const Text& text);

/// The Unicode code point of the single character in `bytes` (one or two bytes), or -1 when
/// those bytes are no character of the code page.
long codePointOf(std::string_view bytes);

}  // namespace text
