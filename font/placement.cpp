// Placing a glyph in its box.

#include "placement.h"

#include <algorithm>

#include "text/codepage.h"

namespace font {
namespace {
// Rows from a box's top to the baseline: the ascent of the 6x12 face.
constexpr int kBaseline = 10;
}  // namespace

PanelGlyph placeGlyph(PanelFaces& faces, std::string_view character) {
    PanelGlyph placed;
    const long codePoint = text::codePointOf(character);
    if (codePoint < 0) return placed;

    const int boxWidth = kPixelsPerByte * static_cast<int>(character.size());
    // The face for the character's width first; the other one only when that face lacks it.
    FT_Face face = nullptr;
    FT_UInt glyph = 0;
    for (const bool single : {character.size() == 1, character.size() != 1}) {
        FT_Face f = single ? faces.single() : faces.dbl();
        if (f && (glyph = faces.charIndex(f, static_cast<FT_ULong>(codePoint))) != 0) {
            face = f;
            break;
        }
    }
    if (!face || faces.loadGlyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) return placed;

    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int advance = static_cast<int>(slot->advance.x >> 6);
    const int originX = advance < boxWidth ? (boxWidth - advance) / 2 : 0;
    // Baseline 10 rows down; a glyph that would rise above the box moves down into it.
    const int top = std::max(0, kBaseline - slot->bitmap_top);
    placed.found = true;
    for (unsigned r = 0; r < bitmap.rows; ++r) {
        const unsigned char* row = bitmap.buffer + static_cast<long>(r) * bitmap.pitch;
        for (unsigned c = 0; c < bitmap.width; ++c) {
            const bool ink = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                 ? (row[c >> 3] & (0x80 >> (c & 7))) != 0
                                 : row[c] >= 128;
            if (!ink) continue;
            const int x = originX + slot->bitmap_left + static_cast<int>(c);
            const int y = top + static_cast<int>(r);
            if (x < 0 || x >= boxWidth || y < 0 || y >= kGlyphRows) {
                ++placed.clippedPixels;
                continue;
            }
            placed.rows[static_cast<std::size_t>(y)] |= static_cast<std::uint16_t>(1u << x);
        }
    }
    return placed;
}

}  // namespace font
