#pragma once

// The one place where the desktop fonts (font_desktop) write into a raster, so that the
// raster's form of a pixel can change without the rest of them; the panel's font draws its
// glyphs through raster::drawGlyph.

#include <cstdint>

#include "raster/raster.h"

namespace font {

/// Inks the pixels of row `y` of `raster` from column `x` on whose bits are set in `bits`:
/// pixel x + i for bit 7 − (i mod 8) of bits[i / 8], i < count. Pixels outside are dropped.
void inkRow(raster::Raster& raster, int x, int y, const std::uint8_t* bits, int count);

}  // namespace font
