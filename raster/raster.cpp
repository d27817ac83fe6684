// The raster of the drawing panel: filling it, and drawing text one cell at a time.

#include "raster/raster.h"

#include <algorithm>
#include <cstring>
#include <string_view>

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

}  // namespace

Raster::Raster(int width, int height, Colour fill)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height)) {
    this->fill(fill);
}

void Raster::fill(Colour colour) { fillPixels(m_pixels.data(), m_pixels.size(), colour); }

void Raster::drawText(int x, int y, const Text& text, const PanelFont& font, Colour ink) {
    const std::string_view bytes = text.bytes();
    std::size_t i = 0;
    int top = y;
    while (i < bytes.size()) {
        // One line, up to its break.
        int left = x;
        while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') {
            const std::size_t len = Text::charLength(bytes, i);
            const int cellWidth = kCellPixelsPerByte * static_cast<int>(len);
            const GlyphCell& cell = font.cell(bytes.substr(i, len));
            if (cell.found) drawCell(left, top, cellWidth, cell, ink);
            left += cellWidth;
            i += len;
        }
        if (i < bytes.size()) {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            ++i;
        }
        // An empty line is as high as "W", which in this font is a whole cell too.
        top += kLineHeight + kLineGap;
    }
}

void Raster::drawCell(int left, int top, int cellWidth, const GlyphCell& cell, Colour ink) {
    if (left >= m_width || top >= m_height || left + cellWidth <= 0 || top + kCellRows <= 0) return;
    const int c0 = std::max(0, -left);
    const int c1 = std::min(cellWidth, m_width - left);
    const int r0 = std::max(0, -top);
    const int r1 = std::min(kCellRows, m_height - top);
    for (int r = r0; r < r1; ++r) {
        const unsigned bits = cell.rows[static_cast<std::size_t>(r)];
        if (!bits) continue;
        Colour* row = m_pixels.data() + static_cast<std::size_t>(top + r) * m_width;
        for (int c = c0; c < c1; ++c)
            if (bits & (1u << c)) row[left + c] = ink;
    }
}

}  // namespace raster
