#pragma once

// Pictures as HTML: a page, or <pre> elements to paste into one, and the style of their cells
// for a page that writes the pictures itself.

#include <string>
#include <string_view>

#include "convert/picture.h"

namespace convert {

/// The CSS declarations of every cell of a picture but its width, which is as many `ch` as the
/// cell takes columns on a terminal: an inline block, top-aligned and as high as a line, with
/// what does not fit cut off, so that neither a glyph of another width than the monospace
/// font's (a CJK or emoji fallback) nor a taller one moves its neighbours.
inline constexpr std::string_view kHtmlCellStyle =
    "display:inline-block;vertical-align:top;height:1.2em;overflow:hidden;";

/// The CSS declarations of the <pre> of a picture, whose lines are as high as its cells.
inline constexpr std::string_view kHtmlPreStyle = "font-family:monospace;line-height:1.2;";

/// `s` with & < > " ' as character references, for text and attribute values alike.
std::string escapeHtml(std::string_view s);

/// What opens a cell's <span>: with `css`, its own declarations (empty: none, the page's head
/// styles it); and a whole cell of `text`, escaped.
std::string htmlCellOpen(std::string_view css);
std::string htmlCell(std::string_view text, std::string_view css);

/// The style that writes a picture as HTML whose columns hold whatever fonts the reader has:
/// every cell is an inline block in kHtmlCellStyle, `columns` ch wide. Cells, not runs of them:
/// a browser rounds every block's width to its layout unit, and only equal blocks in equal
/// numbers make lines of exactly equal width. The blocks add no characters: the text of each
/// <pre> is the text picture. `ink` and `blank` are UTF-8 and `columns` wide; `fragment`: each
/// <pre> carries its style inline, for pasting, instead of taking it from the page's head.
PictureStyle htmlStyle(std::string_view ink, std::string_view blank, int columns, bool fragment);

/// What a page of pictures in htmlStyle(…, columns, false) has before its first picture and
/// after its last.
std::string htmlPageStart(int columns);
std::string htmlPageEnd();

}  // namespace convert
