#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "raster/colour.h"

namespace raster {

/// The rows of a cell's bits, top row first: bit c of a row is the cell's column c, set for ink.
using GlyphRows = std::span<const std::uint16_t>;

/// The pixels of the drawing panel's client area, in logical pixels, (0, 0) at the top left.
/// Ink is drawn a cell at a time (font::drawText gives the cells of a text): only the cell's set
/// bits change, and nothing is drawn outside the raster; a point outside it reads as kNoColour.
class Raster {
public:
    Raster() = default;
    Raster(int width, int height, Colour fill = kWhite);

    int width() const { return m_width; }
    int height() const { return m_height; }

    void fill(Colour colour);

    /// The colour at (x, y), or kNoColour outside the raster.
    std::uint32_t pixelAt(int x, int y) const {
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(m_width) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(m_height))
            return kNoColour;
        return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                        static_cast<std::size_t>(x)];
    }

    /// Draws a cell of `cellWidth` columns and rows.size() rows with its top-left corner at
    /// (left, top): its set bits in `ink`, the part inside the raster only.
    void drawGlyph(int left, int top, int cellWidth, GlyphRows rows, Colour ink);

    Colour* pixels() { return m_pixels.data(); }
    const Colour* pixels() const { return m_pixels.data(); }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<Colour> m_pixels;
};

/// The same drawing as a Raster's, black on white, held as one bit a pixel: what charpic-cli
/// draws on, since a picture reads only whether each pixel is white. Bits run from the left,
/// 64 to a word: bit x % 64 of word x / 64 of a row is pixel x, set where ink was drawn; every
/// row ends in a word of zeros, so that 64 bits may be read from any pixel of it.
class BitRaster {
public:
    BitRaster() = default;
    /// A white raster.
    BitRaster(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }

    /// Makes every pixel white.
    void clear();
    /// A white raster of this size, in the memory it has where that is enough.
    void reset(int width, int height);

    /// kBlack, kWhite, or kNoColour outside the raster, as a Raster drawn alike reads.
    std::uint32_t pixelAt(int x, int y) const {
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(m_width) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(m_height))
            return kNoColour;
        return (row(y)[x >> 6] >> (x & 63)) & 1 ? kBlack : kWhite;
    }

    /// Draws a cell as Raster::drawGlyph does, its ink as set bits.
    void drawGlyph(int left, int top, int cellWidth, GlyphRows rows);

    /// The words of row y (0 ≤ y < height).
    const std::uint64_t* row(int y) const {
        return m_words.data() + static_cast<std::size_t>(y) * m_stride;
    }
    std::uint64_t* row(int y) { return m_words.data() + static_cast<std::size_t>(y) * m_stride; }
    std::size_t stride() const { return m_stride; }

private:
    int m_width = 0;
    int m_height = 0;
    std::size_t m_stride = 0;
    std::vector<std::uint64_t> m_words;
};

}  // namespace raster
