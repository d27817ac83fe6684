#pragma once

// The faces of a DesktopFont: the one asked for and, opened as they are first needed, the
// fallback faces fontconfig sorts after it; with their HarfBuzz fonts and rendered glyphs.

#include <fontconfig/fontconfig.h>
#include <hb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "font/desktopfont.h"

namespace font {

/// A glyph as FreeType's monochrome rendering draws it: bit 7 − (x mod 8) of byte
/// bits[y·pitch + x/8] is the pixel (x, y), counted from the bitmap's top left, which lies
/// `left` pixels right of the glyph's origin and `top` above its baseline.
struct GlyphBitmap {
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    int pitch = 0;
    std::vector<std::uint8_t> bits;
};

class Faces {
public:
    Faces() = default;
    ~Faces();
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;

    /// Opens the first face, by path or by fontconfig pattern, at `size` (see DesktopFont::open).
    bool open(std::string_view pattern, std::optional<int> size, OpenError& error,
              std::string& notice);

    int rows() const { return m_ascent + m_descent; }
    int ascent() const { return m_ascent; }
    std::string faceName() const;

    /// The index of the first face, in the order fontconfig sorts them, that has every one of
    /// these characters that is drawn at all; nullopt when none has them.
    std::optional<std::uint32_t> faceFor(const char32_t* chars, std::size_t count);

    hb_font_t* hbFont(std::uint32_t face) const { return m_faces[face].hb; }
    /// The glyph rendered once and kept.
    const GlyphBitmap& glyph(std::uint32_t face, std::uint32_t glyph);

private:
    struct Face {
        FT_Face ft = nullptr;
        hb_font_t* hb = nullptr;
        std::string file;
    };
    // A fallback face as fontconfig sorted it: unopened, open, or of no use here.
    struct Candidate {
        FcPattern* pattern = nullptr;
        enum class State { Unopened, Open, Unusable } state = State::Unopened;
        std::uint32_t face = 0;
    };

    bool startFreeType(OpenError& error);
    bool startFontconfig();
    // Opens a file's face at m_size; an error when it cannot be drawn so.
    std::optional<Face> openFace(const std::string& file, int index, bool first, OpenError& error);
    bool hasChars(FT_Face face, const char32_t* chars, std::size_t count) const;
    void sortFallbacks();

    FT_Library m_library = nullptr;
    bool m_fontconfigStarted = false;
    FcPattern* m_request = nullptr;
    FcFontSet* m_sorted = nullptr;
    bool m_sortTried = false;
    std::vector<Candidate> m_candidates;
    std::vector<Face> m_faces;
    int m_size = kDefaultSize;
    int m_ascent = 0;
    int m_descent = 0;
    std::unordered_map<std::uint64_t, GlyphBitmap> m_glyphs;
};

}  // namespace font
