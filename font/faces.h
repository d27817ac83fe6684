#pragma once

// The faces of a DesktopFont: the one asked for and, opened as they are first needed, the
// fallback faces that a Fallbacks gives for characters it lacks (fontconfig's, in finder.cpp);
// with their HarfBuzz fonts and rendered glyphs. Nothing here needs fontconfig.

#include <hb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>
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
    /// The same rows as a BitRaster holds them: bit x % 64 of word y·wordsPerRow + x / 64 is
    /// the pixel (x, y).
    int wordsPerRow = 0;
    std::vector<std::uint64_t> words;
};

/// Characters that are never drawn (joiners, selectors, direction marks), which a face needs
/// not have: HarfBuzz hides them. Unicode's Default_Ignorable_Code_Point.
bool ignorable(char32_t c);

class Faces;

/// Where the faces after the first come from.
class Fallbacks {
public:
    virtual ~Fallbacks() = default;
    /// The index in `faces` of a further face that has these characters (see Faces::faceFor),
    /// opened with Faces::addFace; nullopt when there is none.
    virtual std::optional<std::uint32_t> faceFor(Faces& faces, const char32_t* chars,
                                                 std::size_t count) = 0;
};

class Faces {
public:
    Faces() = default;
    ~Faces();
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;

    /// Opens the first face, by path or by fontconfig pattern, at `size`, with fontconfig's
    /// fallbacks (see DesktopFont::open; finder.cpp).
    bool open(std::string_view pattern, std::optional<int> size, OpenError& error,
              std::string& notice);
    /// Opens the first face from a font file at `size`; unset, a bitmap face's first strike,
    /// else kDefaultSize.
    bool openFile(const std::string& file, int index, std::optional<int> size, OpenError& error);
    /// The same from a font file's bytes; `name` says where they came from. Of a collection,
    /// the face whose PostScript name is `postscript`, or the first where it is empty.
    bool openMemory(std::vector<std::uint8_t> bytes, const std::string& name,
                    const std::string& postscript, std::optional<int> size, OpenError& error);
    /// Where further faces come from; none unless set.
    void setFallbacks(std::unique_ptr<Fallbacks> fallbacks) { m_fallbacks = std::move(fallbacks); }
    /// Opens a further face of a file at the first one's size: its index, or nullopt when it
    /// cannot be drawn so.
    std::optional<std::uint32_t> addFace(const std::string& file, int index);
    /// Whether face `face` has every one of these characters that is drawn at all.
    bool hasChars(std::uint32_t face, const char32_t* chars, std::size_t count) const;
    int size() const { return m_size; }
    /// The first face's family name, empty when it has none.
    std::string familyName() const;

    int rows() const { return m_ascent + m_descent; }
    int ascent() const { return m_ascent; }
    std::string faceName() const;

    /// The index of the first face, then of the fallbacks in their order, that has every one of
    /// these characters that is drawn at all; nullopt when none has them.
    std::optional<std::uint32_t> faceFor(const char32_t* chars, std::size_t count);

    hb_font_t* hbFont(std::uint32_t face) const { return m_faces[face].hb; }
    /// Whether HarfBuzz has nothing of face `face` to lay text out by beyond its character map
    /// and advances: no substitutions or positionings (OpenType or AAT), no kerning of any kind.
    bool plain(std::uint32_t face) const { return m_faces[face].plain; }
    /// The glyph rendered once and kept.
    const GlyphBitmap& glyph(std::uint32_t face, std::uint32_t glyph) {
        if (face < m_glyphAt.size() && glyph < m_glyphAt[face].size)
            if (const GlyphBitmap* kept = m_glyphAt[face].at[glyph]) return *kept;
        return render(face, glyph);
    }

private:
    struct Face {
        FT_Face ft = nullptr;
        hb_font_t* hb = nullptr;
        std::string file;
        bool plain = false;
    };
    bool startFreeType(OpenError& error);
    // Renders a glyph not yet kept (or one beyond the face's glyphs, each time).
    const GlyphBitmap& render(std::uint32_t face, std::uint32_t glyph);
    // Opens a file's face at m_size; an error when it cannot be drawn so.
    std::optional<Face> openFace(const std::string& file, int index, bool first, OpenError& error);
    // The same for a face FreeType has opened, which it takes.
    std::optional<Face> setUp(FT_Face ft, const std::string& file, bool first, OpenError& error);
    // m_size for the first face: `size`, else a bitmap face's first strike, else kDefaultSize.
    void chooseSize(FT_Face ft, std::optional<int> size);

    FT_Library m_library = nullptr;
    std::unique_ptr<Fallbacks> m_fallbacks;
    // The answers of faceFor for single characters (the same whenever asked: the faces are
    // tried in one order), by character modulo the size; a slot not yet used holds no character.
    struct FaceOfChar {
        char32_t c = 0xFFFFFFFF;
        std::optional<std::uint32_t> face;
    };
    std::array<FaceOfChar, 1024> m_faceOfChar;
    // The bytes of a face opened from memory, which FreeType reads as long as it is open.
    std::vector<std::uint8_t> m_bytes;
    std::vector<Face> m_faces;
    int m_size = kDefaultSize;
    int m_ascent = 0;
    int m_descent = 0;
    // The glyphs rendered (in a deque, which never moves them), and per face by glyph index
    // which one (null: none yet), so that finding one costs two loads. The table is calloc's:
    // for a face of 57,000 glyphs (Unifont) it is 0.5 MB, which the system gives as pages of
    // zeros when they are first touched, so a short run pays for the pages of its own glyphs
    // only, not for 0.5 MB written (112 page faults, a tenth of a run of 20 characters).
    struct FreeDeleter {
        void operator()(void* p) const { std::free(p); }
    };
    struct GlyphTable {
        std::unique_ptr<GlyphBitmap*[], FreeDeleter> at;
        std::size_t size = 0;
    };
    std::deque<GlyphBitmap> m_glyphs;
    std::vector<GlyphTable> m_glyphAt;
    // A glyph index beyond the face's count of glyphs, rendered anew each time as FreeType
    // gives it.
    GlyphBitmap m_beyond;
};

}  // namespace font
