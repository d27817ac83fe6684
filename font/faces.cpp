// Opening the faces of a desktop font from files or memory, rendering their glyphs, and keeping
// what HarfBuzz asks of them.

#include "faces.h"

#include <fcntl.h>
#include <hb-aat.h>
#include <hb-ft.h>
#include <hb-ot.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include <ft2build.h>
#include FT_ADVANCES_H

#include "facerule.h"

namespace font {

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

namespace {

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The strikes of a bitmap face, as "9, 10, 12 px".
std::string strikesOf(FT_Face face) {
    std::string list;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        if (i) list += ", ";
        // y_ppem is in 64ths of a pixel; adding 32 before the shift rounds to the nearest: 620
        // gives 652 >> 6 = 10.
        list += std::to_string((face->available_sizes[i].y_ppem + 32) >> 6);
    }
    return list + " px";
}

// Why `file` cannot be read as a font file, or empty when it can: a FIFO, a device or a folder
// would have FreeType wait on it forever, or read what is no file. Opened without waiting.
std::string unreadable(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return "cannot open the font file " + file + ": " + std::strerror(errno);
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular) return "the font file " + file + " is no regular file";
    return {};
}

// Whether a glyph among the first characters that `face` maps moves the pen: in a face whose
// glyphs all have no advance, every picture would be no wider than nothing.
bool advances(FT_Face face) {
    FT_UInt glyph = 0;
    FT_ULong c = FT_Get_First_Char(face, &glyph);
    for (int i = 0; i < 256 && glyph != 0; ++i, c = FT_Get_Next_Char(face, c, &glyph)) {
        FT_Fixed advance = 0;
        if (FT_Get_Advance(face, glyph, FT_LOAD_TARGET_MONO, &advance) == 0 && advance > 0)
            return true;
    }
    return false;
}

// What HarfBuzz's FreeType font answers for a face, each answer asked for once and kept: the
// glyph of a character, and a glyph's advance. For each advance that font loads and hints the
// glyph, and it keeps only a few (over mixed lines, a quarter of all the work was loading glyphs
// again); each glyph of a character is a lookup in the face's character map.
class KeptAnswers {
public:
    explicit KeptAnswers(unsigned glyphs) : m_advancePages((glyphs + 255) / 256) {}

    // Put over `font` as a font of its own, whose every other function is the font's.
    static hb_font_t* over(hb_font_t* font) {
        hb_font_t* kept = hb_font_create_sub_font(font);
        hb_font_funcs_t* funcs = hb_font_funcs_create();
        hb_font_funcs_set_nominal_glyph_func(funcs, glyphOf, nullptr, nullptr);
        hb_font_funcs_set_glyph_h_advances_func(funcs, advances, nullptr, nullptr);
        hb_font_funcs_make_immutable(funcs);
        hb_font_set_funcs(kept, funcs,
                          new KeptAnswers(hb_face_get_glyph_count(hb_font_get_face(font))),
                          [](void* data) { delete static_cast<KeptAnswers*>(data); });
        hb_font_funcs_destroy(funcs);
        return kept;
    }

private:
    static constexpr hb_position_t kUnknown = std::numeric_limits<hb_position_t>::min();

    static hb_bool_t glyphOf(hb_font_t* font, void* data, hb_codepoint_t c, hb_codepoint_t* glyph,
                             void*) {
        // By character modulo the size; a slot not yet used holds no character.
        GlyphOfChar& known = static_cast<KeptAnswers*>(data)->m_glyphOfChar[c % kCharSlots];
        if (known.c != c) {
            hb_codepoint_t g = 0;
            known.found = hb_font_get_nominal_glyph(hb_font_get_parent(font), c, &g);
            known.glyph = g;
            known.c = c;
        }
        *glyph = known.glyph;
        return known.found;
    }

    static void advances(hb_font_t* font, void* data, unsigned count, const hb_codepoint_t* glyph,
                         unsigned glyphStride, hb_position_t* advance, unsigned advanceStride,
                         void*) {
        auto& pages = static_cast<KeptAnswers*>(data)->m_advancePages;
        for (unsigned i = 0; i < count; ++i) {
            const hb_codepoint_t g = *glyph;
            if (g / 256 < pages.size()) {
                auto& page = pages[g / 256];
                if (!page) {
                    page = std::make_unique<std::array<hb_position_t, 256>>();
                    page->fill(kUnknown);
                }
                hb_position_t& kept = (*page)[g % 256];
                if (kept == kUnknown)
                    kept = hb_font_get_glyph_h_advance(hb_font_get_parent(font), g);
                *advance = kept;
            } else {
                // No glyph of the face: asked for each time.
                *advance = hb_font_get_glyph_h_advance(hb_font_get_parent(font), g);
            }
            glyph = reinterpret_cast<const hb_codepoint_t*>(reinterpret_cast<const char*>(glyph) +
                                                            glyphStride);
            advance =
                reinterpret_cast<hb_position_t*>(reinterpret_cast<char*>(advance) + advanceStride);
        }
    }

    struct GlyphOfChar {
        hb_codepoint_t c = 0xFFFFFFFF;
        hb_codepoint_t glyph = 0;
        hb_bool_t found = false;
    };
    static constexpr std::size_t kCharSlots = 1024;
    std::array<GlyphOfChar, kCharSlots> m_glyphOfChar;
    // Pages of 256 glyphs, each made as a glyph of its own is first asked for.
    std::vector<std::unique_ptr<std::array<hb_position_t, 256>>> m_advancePages;
};

// Whether HarfBuzz finds nothing in a face to lay text out by beyond its character map and
// advances: no lookups in GSUB or GPOS, no AAT substitution, positioning or tracking, no 'kern'
// table and no kerning that FreeType would give it.
bool plainLayout(hb_face_t* face, FT_Face ft) {
    hb_blob_t* kern = hb_face_reference_table(face, HB_TAG('k', 'e', 'r', 'n'));
    const bool noKern = hb_blob_get_length(kern) == 0;
    hb_blob_destroy(kern);
    return noKern && !FT_HAS_KERNING(ft) &&
           hb_ot_layout_table_get_lookup_count(face, HB_OT_TAG_GSUB) == 0 &&
           hb_ot_layout_table_get_lookup_count(face, HB_OT_TAG_GPOS) == 0 &&
           !hb_aat_layout_has_substitution(face) && !hb_aat_layout_has_positioning(face) &&
           !hb_aat_layout_has_tracking(face);
}

// The largest line height, in ems, that a face may have: beyond it its metrics are broken.
constexpr int kMostRowsPerEm = 16;

}  // namespace

Faces::~Faces() {
    for (Face& face : m_faces) {
        hb_font_destroy(face.hb);
        FT_Done_Face(face.ft);
    }
    if (m_library) FT_Done_FreeType(m_library);
}

bool Faces::startFreeType(OpenError& error) {
    if (FT_Init_FreeType(&m_library) == 0) return true;
    m_library = nullptr;
    error = {"cannot start FreeType", OpenError::Kind::refused};
    return false;
}

std::optional<Faces::Face> Faces::openFace(const std::string& file, int index, bool first,
                                           OpenError& error) {
    if (std::string why = unreadable(file); !why.empty()) {
        error = {std::move(why), OpenError::Kind::notFound};
        return std::nullopt;
    }
    FT_Face ft = nullptr;
    if (FT_New_Face(m_library, file.c_str(), index, &ft) != 0) {
        error = {"the file " + file + " is no font that FreeType can read",
                 OpenError::Kind::refused};
        return std::nullopt;
    }
    return setUp(ft, file, first, error);
}

std::optional<Faces::Face> Faces::setUp(FT_Face ft, const std::string& file, bool first,
                                        OpenError& error) {
    const std::string name = quoted(ft->family_name ? ft->family_name : "?");
    if (const FaceKind kind = kindOf(ft); !drawsInInk(kind)) {
        error = {"the face " + name + " (" + file +
                     (kind.colour ? ") is a colour face, whose glyphs are pictures, not ink"
                                  : ") has neither outlines nor bitmap strikes") +
                     "; choose another face with --font",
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
    hb_font_t* freeType = hb_ft_font_create_referenced(ft);
    // Advances as the monochrome rendering hints them.
    hb_ft_font_set_load_flags(freeType, FT_LOAD_TARGET_MONO);
    face.hb = KeptAnswers::over(freeType);
    face.plain = plainLayout(hb_font_get_face(freeType), ft);
    hb_font_destroy(freeType);
    if (first) {
        const FT_Size_Metrics& metrics = ft->size->metrics;
        // A face that gives no line height at all is drawn an em high.
        std::int64_t ascent = (metrics.ascender + 63) >> 6;
        const std::int64_t descent = (-metrics.descender + 63) >> 6;
        if (ascent == 0 && descent == 0) ascent = m_size;
        std::string broken;
        if (ascent + descent <= 0 || ascent + descent > std::int64_t{kMostRowsPerEm} * m_size)
            broken = "its lines would be " + std::to_string(ascent + descent) +
                     " pixels high (ascent " + std::to_string(ascent) + ", descent " +
                     std::to_string(descent) + ")";
        else if (metrics.max_advance <= 0 || !advances(ft))
            broken = "none of its glyphs advances the pen";
        if (!broken.empty()) {
            error = {"the face " + name + " (" + file + ") has broken metrics at " +
                         std::to_string(m_size) + " px: " + broken +
                         "; choose another face with --font",
                     OpenError::Kind::refused};
            hb_font_destroy(face.hb);
            FT_Done_Face(ft);
            return std::nullopt;
        }
        m_ascent = static_cast<int>(ascent);
        m_descent = static_cast<int>(descent);
    }
    return face;
}

void Faces::chooseSize(FT_Face ft, std::optional<int> size) {
    if (size)
        m_size = *size;
    else if (!FT_IS_SCALABLE(ft) && ft->num_fixed_sizes > 0)
        m_size = static_cast<int>((ft->available_sizes[0].y_ppem + 32) >> 6);
}

bool Faces::openFile(const std::string& file, int index, std::optional<int> size,
                     OpenError& error) {
    if (!startFreeType(error)) return false;
    if (std::string why = unreadable(file); !why.empty()) {
        error = {std::move(why), OpenError::Kind::notFound};
        return false;
    }
    // Opened once: the size (a bitmap face's first strike, unless given) is read from the face
    // that is then set up.
    FT_Face ft = nullptr;
    if (FT_New_Face(m_library, file.c_str(), index, &ft) != 0) {
        error = {"the file " + file + " is no font that FreeType can read",
                 OpenError::Kind::refused};
        return false;
    }
    chooseSize(ft, size);
    std::optional<Face> face = setUp(ft, file, true, error);
    if (!face) return false;
    m_faces.push_back(*face);
    return true;
}

bool Faces::openMemory(std::vector<std::uint8_t> bytes, const std::string& name,
                       const std::string& postscript, std::optional<int> size, OpenError& error) {
    if (!startFreeType(error)) return false;
    m_bytes = std::move(bytes);
    FT_Face ft = nullptr;
    for (FT_Long index = 0; ft == nullptr || index < ft->num_faces; ++index) {
        if (ft) FT_Done_Face(ft);
        ft = nullptr;
        if (FT_New_Memory_Face(m_library, m_bytes.data(), static_cast<FT_Long>(m_bytes.size()),
                               index, &ft) != 0) {
            error = {"the file " + name + " is no font that FreeType can read",
                     OpenError::Kind::refused};
            return false;
        }
        const char* own = FT_Get_Postscript_Name(ft);
        if (postscript.empty() || (own && postscript == own)) break;
        if (index + 1 == ft->num_faces) {
            error = {"the file " + name + " has no face " + quoted(postscript),
                     OpenError::Kind::refused};
            FT_Done_Face(ft);
            return false;
        }
    }
    chooseSize(ft, size);
    std::optional<Face> face = setUp(ft, name, true, error);
    if (!face) return false;
    m_faces.push_back(*face);
    return true;
}

std::optional<std::uint32_t> Faces::addFace(const std::string& file, int index) {
    OpenError ignored;
    std::optional<Face> face = openFace(file, index, false, ignored);
    if (!face) return std::nullopt;
    m_faces.push_back(*face);
    return static_cast<std::uint32_t>(m_faces.size() - 1);
}

std::string Faces::familyName() const {
    const FT_Face ft = m_faces.front().ft;
    return ft->family_name ? ft->family_name : "";
}

// Needs a successful open, since it reads the first face.
std::string Faces::faceName() const {
    const FT_Face ft = m_faces.front().ft;
    return quoted(ft->family_name ? ft->family_name : "?") + " " +
           (ft->style_name ? ft->style_name : "") + " (" + m_faces.front().file + ")";
}

bool Faces::hasChars(std::uint32_t face, const char32_t* chars, std::size_t count) const {
    for (std::size_t i = 0; i < count; ++i)
        if (!ignorable(chars[i]) && FT_Get_Char_Index(m_faces[face].ft, chars[i]) == 0)
            return false;
    return true;
}

std::optional<std::uint32_t> Faces::faceFor(const char32_t* chars, std::size_t count) {
    // A grapheme of one character, as most are, is answered as it was the last time.
    FaceOfChar* known = nullptr;
    if (count == 1) {
        known = &m_faceOfChar[chars[0] % m_faceOfChar.size()];
        if (known->c == chars[0]) return known->face;
    }
    std::optional<std::uint32_t> face = hasChars(0, chars, count) ? 0
                                        : m_fallbacks ? m_fallbacks->faceFor(*this, chars, count)
                                                      : std::nullopt;
    if (known) *known = {chars[0], face};
    return face;
}

const GlyphBitmap& Faces::render(std::uint32_t face, std::uint32_t glyph) {
    if (m_glyphAt.size() <= face) m_glyphAt.resize(face + 1);
    GlyphTable& table = m_glyphAt[face];
    const FT_Face ft = m_faces[face].ft;
    if (!table.at) {
        const auto size = static_cast<std::size_t>(std::max<FT_Long>(ft->num_glyphs, 1));
        table.at.reset(static_cast<GlyphBitmap**>(std::calloc(size, sizeof(GlyphBitmap*))));
        if (!table.at) throw std::bad_alloc();
        table.size = size;
    }
    GlyphBitmap* kept = &m_beyond;
    if (glyph < table.size) {
        if (table.at[glyph]) return *table.at[glyph];
        kept = table.at[glyph] = &m_glyphs.emplace_back();
    } else {
        m_beyond = {};
    }
    GlyphBitmap& out = *kept;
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
    out.wordsPerRow = (out.width + 63) / 64;
    out.words.assign(static_cast<std::size_t>(out.wordsPerRow) * out.rows, 0);
    for (int y = 0; y < out.rows; ++y)
        for (int x = 0; x < out.width; ++x)
            if ((out.bits[static_cast<std::size_t>(y) * out.pitch + x / 8] >> (7 - x % 8)) & 1)
                out.words[static_cast<std::size_t>(y) * out.wordsPerRow + x / 64] |=
                    std::uint64_t{1} << (x % 64);
    return out;
}

}  // namespace font
