#pragma once

// Placing a character's glyph in its box.

#include <string_view>

#include "font/panelfont.h"
#include "panelfaces.h"

namespace font {

/// The glyph of the one character in `character` (1 or 2 code-page-936 bytes) from the face
/// for its width, or the other face when that one lacks it, placed in its box: baseline 10
/// rows below the box's top, moved down when it would stand out above the box, and centred
/// when its advance is narrower than the box. Pixels outside the box are dropped and counted.
PanelGlyph placeGlyph(PanelFaces& faces, std::string_view character);

}  // namespace font
