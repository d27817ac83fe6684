// The page's entry points for its script (web/page.js): the picture of the controls' state,
// made here and read back in parts from the module's memory.

#include <emscripten/emscripten.h>

#include <memory>
#include <string_view>

#include "font/panelfont.h"
#include "glyphdata.h"
#include "page.h"

namespace {

web::Picture g_picture;

const font::PanelFont* panelFont() {
    static const std::unique_ptr<font::PanelFont> cells =
        font::PanelFont::fromCache(web::kGlyphCache);
    return cells.get();
}

}  // namespace

extern "C" {

/// Makes the picture of `text` in `chars` (UTF-8, with their lengths in bytes), vertical when
/// `vertical` is not 0, cut to `width` columns when it is above 0, trimmed when `trim` is not
/// 0, a white cell `blank` (UTF-8) when `blankLength` is not negative. Returns 0 when the
/// page's cells are damaged and no picture can be made.
EMSCRIPTEN_KEEPALIVE int charpic_make(const char* text, int textLength, const char* chars,
                                      int charsLength, int vertical, int width, int trim,
                                      const char* blank, int blankLength) {
    const font::PanelFont* cells = panelFont();
    if (!cells) return 0;
    web::PictureOptions options;
    options.layout = vertical ? convert::Layout::Vertical : convert::Layout::Horizontal;
    options.width = width;
    options.trim = trim != 0;
    if (blankLength >= 0) options.blank.emplace(blank, static_cast<std::size_t>(blankLength));
    g_picture =
        web::makePicture(*cells, std::string_view(text, static_cast<std::size_t>(textLength)),
                         std::string_view(chars, static_cast<std::size_t>(charsLength)), options);
    return 1;
}

EMSCRIPTEN_KEEPALIVE const char* charpic_text() { return g_picture.text.data(); }
EMSCRIPTEN_KEEPALIVE int charpic_text_length() { return static_cast<int>(g_picture.text.size()); }
EMSCRIPTEN_KEEPALIVE const char* charpic_cells() { return g_picture.cells.data(); }
EMSCRIPTEN_KEEPALIVE int charpic_cells_length() { return static_cast<int>(g_picture.cells.size()); }
EMSCRIPTEN_KEEPALIVE const char* charpic_note() { return g_picture.note.data(); }
EMSCRIPTEN_KEEPALIVE int charpic_note_length() { return static_cast<int>(g_picture.note.size()); }
EMSCRIPTEN_KEEPALIVE int charpic_columns() { return g_picture.columns; }
}
