#pragma once

// Pictures as HTML: a page, or <pre> elements to paste into one.

#include <string>
#include <string_view>

#include "convert/picture.h"

namespace cli {

/// The style that writes a picture as HTML whose columns hold whatever fonts the reader has:
/// every cell is an inline block exactly as many `ch` wide as it takes columns on a terminal,
/// so a glyph of another width than the monospace font's (a CJK or emoji fallback) cannot shift
/// the cells after it. Cells, not runs of them: a browser rounds every block's width to its
/// layout unit, and only equal blocks in equal numbers make lines of exactly equal width. The
/// blocks add no characters: the text of each <pre> is the text picture. `ink` and `blank` are
/// UTF-8 and `columns` wide; `fragment`: each <pre> carries its style inline, for pasting,
/// instead of taking it from the page's head.
convert::PictureStyle htmlStyle(std::string_view ink, std::string_view blank, int columns,
                                bool fragment);

/// What a page of pictures in htmlStyle(…, columns, false) has before its first picture and
/// after its last.
std::string htmlPageStart(int columns);
std::string htmlPageEnd();

}  // namespace cli
