#pragma once

// One line of text to its picture.

#include <cstddef>
#include <string>
#include <string_view>

#include "convert/picture.h"
#include "options.h"
#include "raster/panelfont.h"
#include "raster/text.h"

namespace cli {

/// What came of one line.
struct LineReport {
    /// Whether its picture was appended; it is not when it would exceed kPictureSizeLimit.
    bool made = false;
    /// The size of its picture as the window makes it (code page 936, separator included with
    /// --exact), reckoned before anything was drawn.
    std::size_t pictureSize = 0;
    /// Characters drawn as "?", and how many of those were bytes that are no UTF-8.
    std::size_t replaced = 0;
    std::size_t invalid = 0;
    /// With --exact, a vertical line of more characters than the window's width table holds:
    /// only the first ones are in the picture.
    bool cut = false;
    std::size_t characters = 0;
};

/// Makes the pictures of lines of text as the window does, with its raster, its font and its
/// picture functions, and writes them in the form the options ask for.
class Converter {
public:
    Converter(const Options& options, const raster::PanelFont& font);
    ~Converter();
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    /// Appends the picture of one line of UTF-8 text, which holds no line break, to `out`; with
    /// --exact the window's separator comes first. A picture is appended whole or not at all.
    LineReport appendPicture(std::string_view utf8Line, std::string& out);

    /// The display characters as drawn (code page 936), and how many of their characters
    /// became "?" and were no UTF-8.
    const raster::Text& chars() const { return m_chars; }
    std::size_t charsReplaced() const { return m_charsReplaced; }
    std::size_t charsInvalid() const { return m_charsInvalid; }

private:
    const Options m_options;
    const raster::PanelFont& m_font;
    std::size_t m_charsReplaced = 0;
    std::size_t m_charsInvalid = 0;
    raster::Text m_chars;
    std::string m_ink;
    std::string m_blank;
    convert::PictureStyle m_style;
    // The window's style, for the size limit.
    convert::PictureStyle m_windowStyle;
};

}  // namespace cli
