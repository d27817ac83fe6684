#include "ui/panelfont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "ui/codepage.h"

namespace ui {

namespace {

// Rows from a cell's top to the baseline: the ascent of the 6x12 face.
constexpr int kBaseline = 10;

constexpr std::size_t kSingleCells = 256;
constexpr std::size_t kLeadCount = 0xFE - 0x81 + 1;
constexpr std::size_t kTrailCount = 0xFE - 0x40 + 1;

std::size_t cellIndex(std::string_view character) {
    const auto b0 = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) return b0;
    const auto b1 = static_cast<unsigned char>(character[1]);
    return kSingleCells + (b0 - 0x81) * kTrailCount + (b1 - 0x40);
}

std::string findInDataDirs(const char* fileName) {
    std::vector<std::filesystem::path> roots;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home)
        roots.emplace_back(home);
    else if (const char* h = std::getenv("HOME"); h && *h)
        roots.emplace_back(std::filesystem::path(h) / ".local/share");
    std::string dirs = "/usr/local/share:/usr/share";
    if (const char* d = std::getenv("XDG_DATA_DIRS"); d && *d) dirs = d;
    std::stringstream ss(dirs);
    for (std::string dir; std::getline(ss, dir, ':');)
        if (!dir.empty()) roots.emplace_back(dir);
    for (const auto& root : roots) {
        std::error_code ec;
        const auto fonts = root / "fonts";
        if (!std::filesystem::is_directory(fonts, ec)) continue;
        for (std::filesystem::recursive_directory_iterator it(fonts, ec), end; !ec && it != end;
             it.increment(ec))
            if (it->path().filename() == fileName) return it->path().string();
    }
    return {};
}

std::string findFont(const char* builtIn, const char* fileName) {
    std::error_code ec;
    if (builtIn && *builtIn && std::filesystem::exists(builtIn, ec)) return builtIn;
    return findInDataDirs(fileName);
}

}  // namespace

struct PanelFont::Faces {
    FT_Library library = nullptr;
    FT_Face single = nullptr;
    FT_Face dbl = nullptr;

    ~Faces() {
        if (single) FT_Done_Face(single);
        if (dbl) FT_Done_Face(dbl);
        if (library) FT_Done_FreeType(library);
    }

    FT_Face open(const std::string& path) const {
        FT_Face face = nullptr;
        if (path.empty() || FT_New_Face(library, path.c_str(), 0, &face)) return nullptr;
        if (face->num_fixed_sizes > 0) FT_Select_Size(face, 0);
        return face;
    }
};

PanelFont::PanelFont(const std::string& singleBytePath, const std::string& doubleBytePath)
    : m_faces(std::make_unique<Faces>()),
      m_cells(kSingleCells + kLeadCount * kTrailCount),
      m_ready(m_cells.size(), 0) {
    if (FT_Init_FreeType(&m_faces->library)) return;
    m_faces->single = m_faces->open(singleBytePath);
    m_faces->dbl = m_faces->open(doubleBytePath);
}

PanelFont::~PanelFont() = default;

std::string PanelFont::findSingleByteFile() { return findFont(CHARPIC_FONT_SINGLE, "6x12.pcf.gz"); }

std::string PanelFont::findDoubleByteFile() {
    return findFont(CHARPIC_FONT_DOUBLE, "wenquanyi_9pt.pcf");
}

const PanelFont& PanelFont::standard() {
    static const PanelFont font = [] {
        const std::string single = findSingleByteFile();
        const std::string dbl = findDoubleByteFile();
        if (single.empty())
            std::fputs("charpic: font 6x12.pcf.gz not found; install the package xfonts-base\n",
                       stderr);
        if (dbl.empty())
            std::fputs("charpic: font wenquanyi_9pt.pcf not found; install the package xfonts-wqy\n",
                       stderr);
        return PanelFont(single, dbl);
    }();
    return font;
}

bool PanelFont::hasSingleByteFace() const { return m_faces->single != nullptr; }
bool PanelFont::hasDoubleByteFace() const { return m_faces->dbl != nullptr; }

const GlyphCell& PanelFont::cell(std::string_view character) const {
    static const GlyphCell empty;
    if (character.empty() || character.size() > 2 ||
        (character.size() == 2 && Text::charLength(character, 0) != 2))
        return empty;
    const std::size_t index = cellIndex(character);
    if (!m_ready[index]) {
        m_cells[index] = render(character);
        m_ready[index] = 1;
    }
    return m_cells[index];
}

GlyphCell PanelFont::render(std::string_view character) const {
    GlyphCell cell;
    const long codePoint = codePointOf(character);
    if (codePoint < 0) return cell;

    const int cellWidth = kCellPixelsPerByte * static_cast<int>(character.size());
    FT_Face preferred = character.size() == 1 ? m_faces->single : m_faces->dbl;
    FT_Face other = character.size() == 1 ? m_faces->dbl : m_faces->single;
    FT_Face face = nullptr;
    FT_UInt glyph = 0;
    for (FT_Face f : {preferred, other}) {
        if (f && (glyph = FT_Get_Char_Index(f, static_cast<FT_ULong>(codePoint))) != 0) {
            face = f;
            break;
        }
    }
    if (!face || FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) return cell;

    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int advance = static_cast<int>(slot->advance.x >> 6);
    const int originX = advance < cellWidth ? (cellWidth - advance) / 2 : 0;
    // Baseline 10 rows down; a glyph that would rise above the cell moves down into it.
    const int top = std::max(0, kBaseline - slot->bitmap_top);
    cell.found = true;
    for (unsigned r = 0; r < bitmap.rows; ++r) {
        const unsigned char* row = bitmap.buffer + static_cast<long>(r) * bitmap.pitch;
        for (unsigned c = 0; c < bitmap.width; ++c) {
            const bool ink = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                 ? (row[c >> 3] & (0x80 >> (c & 7))) != 0
                                 : row[c] >= 128;
            if (!ink) continue;
            const int x = originX + slot->bitmap_left + static_cast<int>(c);
            const int y = top + static_cast<int>(r);
            if (x < 0 || x >= cellWidth || y < 0 || y >= kCellRows) {
                ++cell.clippedPixels;
                continue;
            }
            cell.rows[static_cast<std::size_t>(y)] |= static_cast<std::uint16_t>(1u << x);
        }
    }
    return cell;
}

}  // namespace ui
