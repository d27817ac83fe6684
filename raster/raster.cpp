// The rasters: filling them, and drawing a cell of glyph rows on them.

#include "raster/raster.h"

#include <algorithm>
#include <cstring>

namespace raster {
namespace {

// Four pixels a store: a fill of the raster comes before every picture, and GCC does not
// vectorise std::fill at -O2 (it was 40% of charpic-cli's work on many short lines).
void fillPixels(Colour* pixels, std::size_t count, Colour colour) {
    using Lanes = std::uint32_t __attribute__((vector_size(16)));
    const Lanes four = Lanes{} + colour;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) std::memcpy(pixels + i, &four, sizeof four);
    for (; i < count; ++i) pixels[i] = colour;
}

// The part of a cell of `cellWidth` × `rows` at (left, top) that lies inside a raster of
// width × height: columns c0 … c1 − 1 and rows r0 … r1 − 1 of the cell; none when it is empty.
struct Clip {
    int c0, c1, r0, r1;
    bool empty() const { return c0 >= c1 || r0 >= r1; }
};
Clip clip(int left, int top, int cellWidth, int rows, int width, int height) {
    return {std::max(0, -left), std::min(cellWidth, width - left), std::max(0, -top),
            std::min(rows, height - top)};
}

}  // namespace

Raster::Raster(int width, int height, Colour fill)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height)) {
    this->fill(fill);
}

void Raster::fill(Colour colour) { fillPixels(m_pixels.data(), m_pixels.size(), colour); }

void Raster::drawGlyph(int left, int top, int cellWidth, GlyphRows rows, Colour ink) {
    const Clip c = clip(left, top, cellWidth, static_cast<int>(rows.size()), m_width, m_height);
    if (c.empty()) return;
    for (int r = c.r0; r < c.r1; ++r) {
        const unsigned bits = rows[static_cast<std::size_t>(r)];
        if (!bits) continue;
        Colour* row =
            m_pixels.data() + static_cast<std::size_t>(top + r) * static_cast<std::size_t>(m_width);
        for (int col = c.c0; col < c.c1; ++col)
            if (bits & (1u << col)) row[left + col] = ink;
    }
}

BitRaster::BitRaster(int width, int height) { reset(width, height); }

void BitRaster::clear() { std::fill(m_words.begin(), m_words.end(), 0); }

void BitRaster::reset(int width, int height) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_stride = static_cast<std::size_t>(m_width + 63) / 64 + 1;
    m_words.assign(m_stride * static_cast<std::size_t>(m_height), 0);
}

// A glyph row at a time: its bits, cut to the cell's columns inside the raster, shifted into
// the word they start in, and into the next one for a cell that runs over into it.
void BitRaster::drawGlyph(int left, int top, int cellWidth, GlyphRows rows) {
    const Clip c = clip(left, top, cellWidth, static_cast<int>(rows.size()), m_width, m_height);
    if (c.empty()) return;
    const std::uint64_t inside =
        ((std::uint64_t{1} << c.c1) - 1) & ~((std::uint64_t{1} << c.c0) - 1);
    const int x = left + c.c0;
    const int shift = x & 63;
    // In a local: the stores below could change a member, as far as the compiler knows.
    const std::size_t stride = m_stride;
    std::uint64_t* const first = m_words.data() + static_cast<std::size_t>(top + c.r0) * stride +
                                 (static_cast<std::size_t>(x) >> 6);
    std::uint64_t* row = first;
    for (int r = c.r0; r < c.r1; ++r, row += stride)
        *row |= ((rows[static_cast<std::size_t>(r)] & inside) >> c.c0) << shift;
    // Word by word, not both words of a row at once: a 16-byte store followed by a load of the
    // next cell's words, 8 bytes on, cannot be forwarded and stalls.
    if (shift + (c.c1 - c.c0) <= 64) return;
    row = first + 1;
    for (int r = c.r0; r < c.r1; ++r, row += stride)
        *row |= ((rows[static_cast<std::size_t>(r)] & inside) >> c.c0) >> (64 - shift);
}

}  // namespace raster
