#pragma once

// Placing a character's glyph in its cell.

#include <string_view>

#include "font/panelfont.h"
#include "panelfaces.h"

namespace font {

/// The glyph of the one character in `character` (1 or 2 code-page-936 bytes) from the face
/// for its width, or the other face when that one lacks it, placed in its cell: baseline 10
/// rows below the cell's top, moved down when it would stand out above the cell, and centred
/// when its advance is narrower than the cell. Pixels outside the cell are dropped and counted.
PanelGlyph placeGlyph(PanelFaces& faces, std::string_view character);

}  // namespace font
