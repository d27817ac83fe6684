// Glyph rows into the raster: set bits become black pixels.

#include "ink.h"

#include "faces.h"

#include <algorithm>
#include <array>

namespace font {

namespace {

// The pixels i of a row drawn from column x that fall within the raster and the area's columns:
// from … to − 1.
struct Kept {
    int from;
    int to;
};
Kept keptOf(int width, int x, int count, const DrawArea& area) {
    const int left = std::max(area.left, 0);
    const int right = std::min(area.right, width);
    return {std::max(0, left - x), std::min(count, right - x)};
}

}  // namespace

void inkRow(raster::Raster& raster, int x, int y, const std::uint8_t* bits, int count,
            const DrawArea& area) {
    if (y < 0 || y >= raster.height()) return;
    const auto [from, to] = keptOf(raster.width(), x, count, area);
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

namespace {

// Each byte with its bits in the other order: a glyph's leftmost pixel is its byte's top bit,
// a BitRaster's its word's bottom bit.
constexpr std::array<std::uint8_t, 256> kReversed = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        unsigned r = 0;
        for (int i = 0; i < 8; ++i) r |= ((b >> i) & 1u) << (7 - i);
        table[b] = static_cast<std::uint8_t>(r);
    }
    return table;
}();

}  // namespace

void inkRow(raster::BitRaster& raster, int x, int y, const std::uint8_t* bits, int count,
            const DrawArea& area) {
    if (y < 0 || y >= raster.height()) return;
    const auto [from, to] = keptOf(raster.width(), x, count, area);
    std::uint64_t* row = raster.row(y);
    for (int byte = from >> 3; byte << 3 < to; ++byte) {
        std::uint64_t b = kReversed[bits[byte]];
        if (!b) continue;
        const int first = byte << 3;
        // The pixels of the byte outside from … to − 1 left out.
        if (first < from) b &= ~std::uint64_t{0} << (from - first);
        if (first + 8 > to) b &= (std::uint64_t{1} << (to - first)) - 1;
        // From here on the byte's pixels lie in the raster (x + first may be < 0 only for bits
        // already left out, which shift out below).
        const int at = x + first;
        if (at < 0) {
            b >>= -at;
            row[0] |= b;
            continue;
        }
        row[at >> 6] |= b << (at & 63);
        if ((at & 63) > 56) row[(at >> 6) + 1] |= b >> (64 - (at & 63));
    }
}

void inkGlyph(raster::BitRaster& raster, int left, int top, const GlyphBitmap& glyph,
              const DrawArea& area) {
    if (left < std::max(area.left, 0) ||
        left + glyph.width > std::min(area.right, raster.width())) {
        for (int r = 0; r < glyph.rows; ++r)
            inkRow(raster, left, top + r,
                   glyph.bits.data() + static_cast<std::size_t>(r) * glyph.pitch, glyph.width,
                   area);
        return;
    }
    const int from = std::max(0, -top);
    const int to = std::min(glyph.rows, raster.height() - top);
    if (from >= to) return;
    const int shift = left & 63;
    const std::size_t stride = raster.stride();
    const auto perRow = static_cast<std::size_t>(glyph.wordsPerRow);
    std::uint64_t* row = raster.row(top + from) + (left >> 6);
    const std::uint64_t* words = glyph.words.data() + static_cast<std::size_t>(from) * perRow;
    // Every row has a word of zeros after its last, so the carry always has a word to go in.
    if (perRow == 1) {
        // A glyph of 64 pixels or fewer (most are): each row into two words, with no branch
        // (the carry shifted in two steps, so that a shift of 0 carries nothing).
        for (int r = from; r < to; ++r, row += stride, ++words) {
            row[0] |= *words << shift;
            row[1] |= (*words >> 1) >> (63 - shift);
        }
        return;
    }
    for (int r = from; r < to; ++r, row += stride, words += perRow) {
        for (std::size_t w = 0; w < perRow; ++w) {
            if (!words[w]) continue;
            row[w] |= words[w] << shift;
            if (shift) row[w + 1] |= words[w] >> (64 - shift);
        }
    }
}

}  // namespace font
