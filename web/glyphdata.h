#pragma once

// The panel font's cells that the page carries: the glyph cache file that the native build made
// of the installed font files (web/glyphsgen.cpp).

#include <string_view>

namespace web {

extern const std::string_view kGlyphCache;

}  // namespace web
