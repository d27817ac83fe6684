// Finding and opening the faces of a desktop font, their fallbacks, and rendering their glyphs.

#include "faces.h"

#include <hb-ft.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace font {
namespace {

// Characters that are never drawn (joiners, selectors, direction marks), which a face needs
// not have: HarfBuzz hides them. Unicode's Default_Ignorable_Code_Point.
bool ignorable(char32_t c) {
    return c == 0x00AD || c == 0x034F || c == 0x061C || c == 0x115F || c == 0x1160 || c == 0x17B4 ||
           c == 0x17B5 || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 ||
           (c >= 0xFFF0 && c <= 0xFFF8) || (c >= 0x1BCA0 && c <= 0x1BCA3) ||
           (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

// Family names as fontconfig compares them: blanks and ASCII case left out.
bool sameFamily(std::string_view a, std::string_view b) {
    std::size_t i = 0, k = 0;
    while (true) {
        while (i < a.size() && a[i] == ' ') ++i;
        while (k < b.size() && b[k] == ' ') ++k;
        if (i == a.size() || k == b.size()) return i == a.size() && k == b.size();
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i++]) != lower(b[k++])) return false;
    }
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string stringOf(FcPattern* pattern, const char* object, int n = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

// The strikes of a bitmap face, as "9, 10, 12 px".
std::string strikesOf(FT_Face face) {
    std::string list;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        if (i) list += ", ";
        list += std::to_string((face->available_sizes[i].y_ppem + 32) >> 6);
    }
    return list + " px";
}

}  // namespace

Faces::~Faces() {
    for (Face& face : m_faces) {
        hb_font_destroy(face.hb);
        FT_Done_Face(face.ft);
    }
    if (m_library) FT_Done_FreeType(m_library);
    if (m_sorted) FcFontSetDestroy(m_sorted);
    if (m_request) FcPatternDestroy(m_request);
}

bool Faces::startFreeType(OpenError& error) {
    if (FT_Init_FreeType(&m_library) == 0) return true;
    m_library = nullptr;
    error = {"cannot start FreeType", OpenError::Kind::refused};
    return false;
}

bool Faces::startFontconfig() {
    if (!m_fontconfigStarted) m_fontconfigStarted = FcInit() == FcTrue;
    return m_fontconfigStarted;
}

std::optional<Faces::Face> Faces::openFace(const std::string& file, int index, bool first,
                                           OpenError& error) {
    FT_Face ft = nullptr;
    if (const FT_Error e = FT_New_Face(m_library, file.c_str(), index, &ft); e != 0) {
        if (FILE* f = std::fopen(file.c_str(), "rb")) {
            std::fclose(f);
            error = {"the file " + file + " is no font that FreeType can read",
                     OpenError::Kind::refused};
        } else {
            error = {"cannot open the font file " + file + ": " + std::strerror(errno),
                     OpenError::Kind::notFound};
        }
        return std::nullopt;
    }
    const std::string name = quoted(ft->family_name ? ft->family_name : "?");
    if (FT_HAS_COLOR(ft)) {
        error = {"the face " + name + " (" + file +
                     ") is a colour face, whose glyphs are pictures, not ink; choose another "
                     "face with --font",
                 OpenError::Kind::refused};
        FT_Done_Face(ft);
        return std::nullopt;
    }
    if (!FT_IS_SCALABLE(ft)) {
        // A bitmap face is drawn only at a size it has a strike of, as that strike is.
        int strike = -1;
        for (int i = 0; i < ft->num_fixed_sizes && strike < 0; ++i) {
            const FT_Bitmap_Size& s = ft->available_sizes[i];
            if (((s.y_ppem + 32) >> 6) == m_size || s.height == m_size) strike = i;
        }
        if (strike < 0 || FT_Select_Size(ft, strike) != 0) {
            error = {
                "the bitmap face " + name + " (" + file + ") has no strike of " +
                    std::to_string(m_size) + " px; it has " + strikesOf(ft) + ", e.g. --size " +
                    std::to_string((ft->num_fixed_sizes ? ft->available_sizes[0].y_ppem + 32 : 0) >>
                                   6),
                OpenError::Kind::noSuchSize};
            FT_Done_Face(ft);
            return std::nullopt;
        }
    } else if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(m_size)) != 0) {
        error = {"the face " + name + " (" + file + ") cannot be drawn at " +
                     std::to_string(m_size) + " px",
                 OpenError::Kind::noSuchSize};
        FT_Done_Face(ft);
        return std::nullopt;
    }
    Face face;
    face.ft = ft;
    face.file = file;
    face.hb = hb_ft_font_create_referenced(ft);
    // Advances as the monochrome rendering hints them.
    hb_ft_font_set_load_flags(face.hb, FT_LOAD_TARGET_MONO);
    if (first) {
        m_ascent = static_cast<int>((ft->size->metrics.ascender + 63) >> 6);
        m_descent = static_cast<int>((-ft->size->metrics.descender + 63) >> 6);
        if (m_ascent + m_descent <= 0) m_ascent = m_size;
    }
    return face;
}

bool Faces::open(std::string_view pattern, std::optional<int> size, OpenError& error,
                 std::string& notice) {
    if (!startFreeType(error)) return false;
    std::string file(pattern);
    int index = 0;
    std::optional<int> strikeSize;
    if (pattern.find('/') == std::string_view::npos) {
        if (!startFontconfig()) {
            error = {"cannot start fontconfig to find " + quoted(pattern),
                     OpenError::Kind::refused};
            return false;
        }
        const std::string text(pattern);
        m_request = FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str()));
        if (!m_request) {
            error = {quoted(pattern) + " is no fontconfig pattern; e.g. --font 'DejaVu Sans:bold'",
                     OpenError::Kind::badPattern};
            return false;
        }
        if (size) {
            FcPatternDel(m_request, FC_PIXEL_SIZE);
            FcPatternAddDouble(m_request, FC_PIXEL_SIZE, *size);
        }
        FcPattern* request = FcPatternDuplicate(m_request);
        FcConfigSubstitute(nullptr, request, FcMatchPattern);
        FcDefaultSubstitute(request);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, request, &result);
        FcPatternDestroy(request);
        if (!match) {
            error = {"fontconfig finds no face for " + quoted(pattern), OpenError::Kind::notFound};
            return false;
        }
        file = stringOf(match, FC_FILE);
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        double pixels = 0;
        FcBool scalable = FcTrue;
        FcPatternGetBool(match, FC_SCALABLE, 0, &scalable);
        if (!scalable && FcPatternGetDouble(match, FC_PIXEL_SIZE, 0, &pixels) == FcResultMatch)
            strikeSize = static_cast<int>(pixels + 0.5);
        // Named a family, found another: say which face draws.
        bool asked = false, found = false;
        for (int i = 0; !found; ++i) {
            FcChar8* want = nullptr;
            if (FcPatternGetString(m_request, FC_FAMILY, i, &want) != FcResultMatch) break;
            asked = true;
            FcChar8* have = nullptr;
            for (int k = 0;
                 !found && FcPatternGetString(match, FC_FAMILY, k, &have) == FcResultMatch; ++k)
                found = sameFamily(reinterpret_cast<const char*>(want),
                                   reinterpret_cast<const char*>(have));
        }
        if (asked && !found)
            notice = "no face of " + quoted(stringOf(m_request, FC_FAMILY)) +
                     " is installed; drawing in " + quoted(stringOf(match, FC_FAMILY)) + " " +
                     stringOf(match, FC_STYLE) + " (" + file + ")";
        FcPatternDestroy(match);
    }
    if (size) {
        m_size = *size;
    } else if (strikeSize) {
        m_size = *strikeSize;
    } else {
        // A bitmap face by path: its first strike.
        FT_Face probe = nullptr;
        if (FT_New_Face(m_library, file.c_str(), index, &probe) == 0) {
            if (!FT_IS_SCALABLE(probe) && probe->num_fixed_sizes > 0)
                m_size = static_cast<int>((probe->available_sizes[0].y_ppem + 32) >> 6);
            FT_Done_Face(probe);
        }
    }
    std::optional<Face> face = openFace(file, index, true, error);
    if (!face) return false;
    m_faces.push_back(*face);
    return true;
}

std::string Faces::faceName() const {
    const FT_Face ft = m_faces.front().ft;
    return quoted(ft->family_name ? ft->family_name : "?") + " " +
           (ft->style_name ? ft->style_name : "") + " (" + m_faces.front().file + ")";
}

bool Faces::hasChars(FT_Face face, const char32_t* chars, std::size_t count) const {
    for (std::size_t i = 0; i < count; ++i)
        if (!ignorable(chars[i]) && FT_Get_Char_Index(face, chars[i]) == 0) return false;
    return true;
}

void Faces::sortFallbacks() {
    m_sortTried = true;
    if (!startFontconfig()) return;
    FcPattern* request = m_request ? FcPatternDuplicate(m_request) : FcPatternCreate();
    if (!m_request) {
        const FT_Face ft = m_faces.front().ft;
        if (ft->family_name)
            FcPatternAddString(request, FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(ft->family_name));
        FcPatternAddDouble(request, FC_PIXEL_SIZE, m_size);
    }
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result = FcResultNoMatch;
    m_sorted = FcFontSort(nullptr, request, FcTrue, nullptr, &result);
    FcPatternDestroy(request);
    if (!m_sorted) return;
    for (int i = 0; i < m_sorted->nfont; ++i) m_candidates.push_back({m_sorted->fonts[i]});
}

std::optional<std::uint32_t> Faces::faceFor(const char32_t* chars, std::size_t count) {
    if (hasChars(m_faces.front().ft, chars, count)) return 0;
    if (!m_sortTried) sortFallbacks();
    for (Candidate& c : m_candidates) {
        if (c.state == Candidate::State::Unusable) continue;
        if (c.state == Candidate::State::Unopened) {
            FcCharSet* charset = nullptr;
            if (FcPatternGetCharSet(c.pattern, FC_CHARSET, 0, &charset) != FcResultMatch) {
                c.state = Candidate::State::Unusable;
                continue;
            }
            bool covers = true;
            for (std::size_t i = 0; i < count && covers; ++i)
                covers = ignorable(chars[i]) || FcCharSetHasChar(charset, chars[i]);
            if (!covers) continue;
            FcBool colour = FcFalse;
            FcPatternGetBool(c.pattern, FC_COLOR, 0, &colour);
            int index = 0;
            FcPatternGetInteger(c.pattern, FC_INDEX, 0, &index);
            OpenError ignored;
            std::optional<Face> face =
                colour ? std::nullopt
                       : openFace(stringOf(c.pattern, FC_FILE), index, false, ignored);
            if (!face) {
                c.state = Candidate::State::Unusable;
                continue;
            }
            c.state = Candidate::State::Open;
            c.face = static_cast<std::uint32_t>(m_faces.size());
            m_faces.push_back(*face);
        }
        if (hasChars(m_faces[c.face].ft, chars, count)) return c.face;
    }
    return std::nullopt;
}

const GlyphBitmap& Faces::glyph(std::uint32_t face, std::uint32_t glyph) {
    const std::uint64_t key = (std::uint64_t{face} << 32) | glyph;
    if (const auto it = m_glyphs.find(key); it != m_glyphs.end()) return it->second;
    GlyphBitmap& out = m_glyphs[key];
    const FT_Face ft = m_faces[face].ft;
    if (FT_Load_Glyph(ft, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
        return out;
    const FT_GlyphSlot slot = ft->glyph;
    const FT_Bitmap& b = slot->bitmap;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(b.width);
    out.rows = static_cast<int>(b.rows);
    out.pitch = (out.width + 7) / 8;
    out.bits.assign(static_cast<std::size_t>(out.pitch) * out.rows, 0);
    for (int y = 0; y < out.rows; ++y) {
        const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
        std::uint8_t* to = out.bits.data() + static_cast<std::size_t>(y) * out.pitch;
        if (b.pixel_mode == FT_PIXEL_MODE_MONO) {
            std::memcpy(to, row, static_cast<std::size_t>(out.pitch));
        } else if (b.pixel_mode == FT_PIXEL_MODE_GRAY) {
            // An embedded grey strike: a pixel at least half dark is ink.
            for (int x = 0; x < out.width; ++x)
                if (row[x] >= 128) to[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    return out;
}

}  // namespace font
