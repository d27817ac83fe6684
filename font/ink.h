#pragma once

// The one place where the desktop fonts (font_desktop) write into a raster, so that the
// raster's form of a pixel can change without the rest of them; the panel's font draws its
// glyphs through raster::drawGlyph.

#include <cstdint>

#include "font/desktopfont.h"
#include "raster/raster.h"

namespace font {

/// Inks the pixels of row `y` of `raster` from column `x` on whose bits are set in `bits`:
/// pixel x + i for bit 7 − (i mod 8) of bits[i / 8], i < count. Pixels outside the raster, and
/// outside columns `area.left` … `area.right` − 1, are dropped (`area.top` is not read).
void inkRow(raster::Raster& raster, int x, int y, const std::uint8_t* bits, int count,
            const DrawArea& area);
/// The same on a BitRaster, a byte of eight pixels at a time.
void inkRow(raster::BitRaster& raster, int x, int y, const std::uint8_t* bits, int count,
            const DrawArea& area);

struct GlyphBitmap;
/// Inks a glyph's pixels on a BitRaster with its top left pixel at (left, top), as inkRow does
/// row by row; a glyph wholly within the area's columns a word at a time.
void inkGlyph(raster::BitRaster& raster, int left, int top, const GlyphBitmap& glyph,
              const DrawArea& area);

}  // namespace font
