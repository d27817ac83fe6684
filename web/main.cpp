// The page's entry points for its script (web/page.js): the faces it opened from font files'
// bytes, and the picture of the controls' state, made here and read back in parts from the
// module's memory.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "font/panelfont.h"
#include "glyphdata.h"
#include "page.h"

namespace {

web::Picture g_picture;
// Why the last face could not be opened.
std::string g_faceError;
int g_faceErrorStatus = 0;

std::map<int, std::unique_ptr<web::Face>> g_faces;
int g_lastFace = 0;

const font::PanelFont* panelFont() {
    static const std::unique_ptr<font::PanelFont> cells =
        font::PanelFont::fromCache(web::kGlyphCache);
    return cells.get();
}

}  // namespace

extern "C" {

/// Opens the face of a font file's `length` bytes at pixel size `size`; `name` (UTF-8) says
/// where they came from; of a collection, the face of PostScript name `postscript` (empty: the
/// first); `size` 0 is a bitmap face's first strike. Returns the face's number for
/// charpic_make, or 0 with the reason in charpic_face_error and charpic_face_error_status (2: a
/// size the face cannot be drawn at).
EMSCRIPTEN_KEEPALIVE int charpic_face_open(const std::uint8_t* bytes, int length, const char* name,
                                           int nameLength, const char* postscript,
                                           int postscriptLength, int size) {
    font::OpenError error;
    auto font = font::DesktopFont::fromMemory(
        std::vector<std::uint8_t>(bytes, bytes + length),
        std::string(name, static_cast<std::size_t>(nameLength)),
        size > 0 ? std::optional<int>(size) : std::nullopt, error,
        std::string(postscript, static_cast<std::size_t>(postscriptLength)));
    if (!font) {
        g_faceError = error.message;
        // 2 where the face is not drawn at that size, as charpic-cli's status says.
        g_faceErrorStatus = error.kind == font::OpenError::Kind::noSuchSize ? 2 : 1;
        return 0;
    }
    g_faces[++g_lastFace] = std::make_unique<web::Face>(std::move(font));
    return g_lastFace;
}

EMSCRIPTEN_KEEPALIVE void charpic_face_close(int face) { g_faces.erase(face); }
EMSCRIPTEN_KEEPALIVE int charpic_face_size(int face) {
    const auto it = g_faces.find(face);
    return it == g_faces.end() ? 0 : it->second->font->size();
}
EMSCRIPTEN_KEEPALIVE int charpic_face_error_status() { return g_faceErrorStatus; }
EMSCRIPTEN_KEEPALIVE const char* charpic_face_error() { return g_faceError.data(); }
EMSCRIPTEN_KEEPALIVE int charpic_face_error_length() {
    return static_cast<int>(g_faceError.size());
}

/// Makes the picture of `text` in `chars` (UTF-8, with their lengths in bytes), vertical when
/// `vertical` is not 0, cut to `width` columns when it is above 0, trimmed when `trim` is not
/// 0, a white cell `blank` (UTF-8) when `blankLength` is not negative, in the panel font when
/// `face` is 0, else in that open face. `look` holds the rest: [0] the cell shape (0 pixels, 1
/// half, 2 quadrant, 3 braille), [1] the place within the width (0 left, where a picture stands
/// anyway, 1 center, 2 right), [2] 1 for a gradient from top to bottom, [3] 1 for the HTML to paste
/// elsewhere; `ink` and `gradient` are the colour boxes' UTF-8. Returns 0 when the page's cells are
/// damaged or there is no such face, and no picture can be made.
EMSCRIPTEN_KEEPALIVE int charpic_make(const char* text, int textLength, const char* chars,
                                      int charsLength, int vertical, int width, int trim,
                                      const char* blank, int blankLength, int face, const int* look,
                                      const char* ink, int inkLength, const char* gradient,
                                      int gradientLength) {
    const std::string_view line(text, static_cast<std::size_t>(textLength));
    const std::string_view cells(chars, static_cast<std::size_t>(charsLength));
    web::PictureOptions options;
    options.layout = vertical ? convert::Layout::Vertical : convert::Layout::Horizontal;
    options.width = width;
    options.trim = trim != 0;
    if (blankLength >= 0) options.blank.emplace(blank, static_cast<std::size_t>(blankLength));
    constexpr convert::CellShape kShapes[] = {convert::CellShape::Pixels, convert::CellShape::Half,
                                              convert::CellShape::Quadrant,
                                              convert::CellShape::Braille};
    constexpr convert::Align kAligns[] = {convert::Align::Center, convert::Align::Right};
    if (look[0] > 0 && look[0] < 4) options.shape = kShapes[look[0]];
    if (look[1] > 0 && look[1] < 3) options.align = kAligns[look[1] - 1];
    options.fragment = look[3] != 0;
    std::string colourNote;
    const std::optional<convert::Colouring> colouring = web::colouringOf(
        std::string_view(ink, static_cast<std::size_t>(inkLength)),
        std::string_view(gradient, static_cast<std::size_t>(gradientLength)),
        look[2] ? convert::GradientAxis::Lines : convert::GradientAxis::Columns, colourNote);
    if (colouring) options.colouring = *colouring;
    if (face) {
        const auto it = g_faces.find(face);
        if (it == g_faces.end()) return 0;
        g_picture = web::makeFacePicture(*it->second, line, cells, options);
    } else {
        const font::PanelFont* panel = panelFont();
        if (!panel) return 0;
        g_picture = web::makePicture(*panel, line, cells, options);
    }
    if (!colourNote.empty())
        g_picture.note = colourNote + (g_picture.note.empty() ? "" : " ") + g_picture.note;
    return 1;
}

EMSCRIPTEN_KEEPALIVE const char* charpic_text() { return g_picture.text.data(); }
EMSCRIPTEN_KEEPALIVE int charpic_text_length() { return static_cast<int>(g_picture.text.size()); }
EMSCRIPTEN_KEEPALIVE const char* charpic_cells() { return g_picture.cells.data(); }
EMSCRIPTEN_KEEPALIVE int charpic_cells_length() { return static_cast<int>(g_picture.cells.size()); }
EMSCRIPTEN_KEEPALIVE const char* charpic_note() { return g_picture.note.data(); }
EMSCRIPTEN_KEEPALIVE int charpic_note_length() { return static_cast<int>(g_picture.note.size()); }
EMSCRIPTEN_KEEPALIVE int charpic_columns() { return g_picture.columns; }
EMSCRIPTEN_KEEPALIVE const char* charpic_html() { return g_picture.html.data(); }
EMSCRIPTEN_KEEPALIVE int charpic_html_length() { return static_cast<int>(g_picture.html.size()); }
EMSCRIPTEN_KEEPALIVE int charpic_html_cells() { return static_cast<int>(g_picture.htmlCells); }
}
