// Glyph rows into the raster: set bits become black pixels.

#include "ink.h"

#include <algorithm>

namespace font {

void inkRow(raster::Raster& raster, int x, int y, const std::uint8_t* bits, int count) {
    if (y < 0 || y >= raster.height()) return;
    const int from = std::max(0, -x);
    const int to = std::min(count, raster.width() - x);
    raster::Colour* row = raster.pixels() + static_cast<std::size_t>(y) * raster.width();
    // A byte of eight pixels at a time; most bytes of a glyph row are blank.
    for (int byte = from >> 3; byte << 3 < to; ++byte) {
        unsigned b = bits[byte];
        while (b) {
            const int bit = __builtin_clz(b) - 24;  // the leftmost ink of the byte
            b &= ~(0x80u >> bit);
            const int i = (byte << 3) + bit;
            if (i >= from && i < to) row[x + i] = raster::kBlack;
        }
    }
}

}  // namespace font
