// Text drawn in the panel's font: one walk over the text, a cell a character, for both rasters.

#include "font/drawing.h"

#include <string_view>

namespace font {
namespace {

// The one walk over a text that both rasters draw by: calls draw(left, top, cellWidth, rows)
// for every character that has a glyph, each in its own cell, lines 14 rows apart.
template <class Draw>
void forEachGlyph(int x, int y, const text::Text& text, const PanelFont& font, Draw&& draw) {
    const std::string_view bytes = text.bytes();
    std::size_t i = 0;
    int top = y;
    while (i < bytes.size()) {
        // One line, up to its break.
        int left = x;
        while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') {
            const std::size_t len = text::Text::charLength(bytes, i);
            const int cellWidth = kPixelsPerByte * static_cast<int>(len);
            const PanelGlyph& cell = font.glyph(bytes.substr(i, len));
            if (cell.found) draw(left, top, cellWidth, raster::GlyphRows(cell.rows));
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

}  // namespace

void drawText(raster::Raster& raster, int x, int y, const text::Text& text, const PanelFont& font,
              raster::Colour ink) {
    forEachGlyph(x, y, text, font, [&](int left, int top, int cellWidth, raster::GlyphRows rows) {
        raster.drawGlyph(left, top, cellWidth, rows, ink);
    });
}

void drawText(raster::BitRaster& raster, int x, int y, const text::Text& text,
              const PanelFont& font) {
    forEachGlyph(x, y, text, font, [&](int left, int top, int cellWidth, raster::GlyphRows rows) {
        raster.drawGlyph(left, top, cellWidth, rows);
    });
}

}  // namespace font
