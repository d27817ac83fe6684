#pragma once

// Text drawn in the panel's font on a raster.

#include <optional>

#include "font/panelfont.h"
#include "raster/raster.h"
#include "text/text.h"

namespace font {

/// Height of a drawn line of text, and the gap below it before the next line.
inline constexpr int kLineHeight = kGlyphRows;
inline constexpr int kLineGap = 2;

/// Draws `text` with the top-left corner of its first box at (x, y), glyph pixels in `ink`.
///
/// The pixel rule: text is drawn one character to a box, never a whole run at once. The
/// character that starts at byte k of a line has its box at x + 6·(k−1), top y, 6 pixels wide
/// per byte, 12 high; the next line starts 14 rows lower. A glyph lies wholly inside its box
/// (see PanelFont), and only glyph pixels change. Lines break at CR LF, CR or LF; a break at the
/// very end adds no line.
///
/// Returns the font's failure where a face it needed could not be opened (PanelFont::failure):
/// those glyphs came out blank, and a picture of the drawing would lie.
[[nodiscard]] std::optional<FontFailure> drawText(raster::Raster& raster, int x, int y,
                                                  const text::Text& text, const PanelFont& font,
                                                  raster::Colour ink);
/// The same drawing on a raster of bits, its ink as set bits.
[[nodiscard]] std::optional<FontFailure> drawText(raster::BitRaster& raster, int x, int y,
                                                  const text::Text& text, const PanelFont& font);

}  // namespace font
