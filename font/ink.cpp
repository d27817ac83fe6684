// Glyph rows into the raster: set bits become black pixels.

#include "ink.h"

#include <algorithm>

namespace font {

void inkRow(raster::Raster& raster, int x, int y, const std::uint8_t* bits, int count) {
    if (y < 0 || y >= raster.height()) return;
    const int from = std::max(0, -x);
    const int to = std::min(count, raster.width() - x);
    raster::Colour* row = raster.pixels() + static_cast<std::size_t>(y) * raster.width();
    for (int i = from; i < to; ++i)
        if (bits[i >> 3] & (0x80 >> (i & 7))) row[x + i] = raster::kBlack;
}

}  // namespace font
