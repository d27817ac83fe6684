// Text drawn in the panel's font: one walk over the text, a box a character, for both rasters.

#include "font/drawing.h"

#include <string_view>

namespace font {
namespace {

// The one walk over a text that both rasters draw by: calls draw(left, top, width, rows) for
// every character that has a glyph, each in its own box, lines 14 rows apart.
template <class Draw>
void forEachGlyph(int x, int y, const text::Text& text, const PanelFont& font, Draw&& draw) {
    int top = y;
    text::forEachLine(text.bytes(), [&](std::string_view line) {
        int left = x;
        for (std::size_t i = 0; i < line.size();) {
            const std::size_t len = text::Text::charLength(line, i);
            const int boxWidth = kPixelsPerByte * static_cast<int>(len);
            const PanelGlyph& glyph = font.glyph(line.substr(i, len));
            if (glyph.found) draw(left, top, boxWidth, raster::GlyphRows(glyph.rows));
            left += boxWidth;
            i += len;
        }
        // An empty line is as high as "W", which in this font is a whole box too.
        top += kLineHeight + kLineGap;
    });
}

}  // namespace

std::optional<FontFailure> drawText(raster::Raster& raster, int x, int y, const text::Text& text,
                                    const PanelFont& font, raster::Colour ink) {
    forEachGlyph(x, y, text, font, [&](int left, int top, int boxWidth, raster::GlyphRows rows) {
        raster.drawGlyph(left, top, boxWidth, rows, ink);
    });
    return font.failure();
}

std::optional<FontFailure> drawText(raster::BitRaster& raster, int x, int y, const text::Text& text,
                                    const PanelFont& font) {
    forEachGlyph(x, y, text, font, [&](int left, int top, int boxWidth, raster::GlyphRows rows) {
        raster.drawGlyph(left, top, boxWidth, rows);
    });
    return font.failure();
}

}  // namespace font
