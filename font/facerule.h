#pragma once

// Which faces a DesktopFont draws: the one rule that opening a face and listing the families
// both apply.

#include <ft2build.h>
#include FT_FREETYPE_H

namespace font {

/// What the rule looks at, as FreeType opens a face or as fontconfig lists it (fcfacekind.h).
struct FaceKind {
    bool colour = false;
    bool scalable = false;
    bool strikes = false;
};

/// Whether a face of this kind can be drawn in ink: an outline, which FreeType renders one bit
/// a pixel, or a bitmap strike. A colour face's glyphs are pictures, not ink.
inline bool drawsInInk(const FaceKind& kind) {
    return !kind.colour && (kind.scalable || kind.strikes);
}

inline FaceKind kindOf(FT_Face face) {
    return {FT_HAS_COLOR(face) != 0, FT_IS_SCALABLE(face) != 0, face->num_fixed_sizes > 0};
}

}  // namespace font
