#pragma once

// What the fronts' first picture is made of: the text and the display characters that the
// window and the web page start with, and that charpic-cli draws in when -c is not given.

#include <string_view>

namespace convert {

/// The display characters of an inked pixel, UTF-8.
inline constexpr std::string_view kDefaultChars = "Ruvo";

/// The text to convert, UTF-8.
inline constexpr std::string_view kStartText = "Ruvo工作室http://www.ruvo.example";

}  // namespace convert
