/*
 * Finds two bitmap font files, renders characters into fixed cells, and serves those cells by
 * index. A request goes from the character's bytes to a cell index, then to a lazily allocated
 * page; an unfilled slot is copied from the mapped cache file if one was accepted, and is
 * otherwise rendered with FreeType. The cache is accepted only if its size and key match the
 * current fonts and libraries. Writing a cache runs every index through the same lookup, so the
 * record order in the file and the index arithmetic must stay in step.
 */
#include "ui/panelfont.h"

#include <fcntl.h>
#include <gnu/libc-version.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "ui/codepage.h"

namespace ui {

namespace {

// Rows from a cell's top to the baseline: the ascent of the 6x12 face.
constexpr int kBaseline = 10;

constexpr std::size_t kSingleCells = 256;
// Lead bytes 0x81 to 0xFE give 126 values and trail bytes 0x40 to 0xFE give 191, so with the 256
// single bytes there are 24322 cells.
constexpr std::size_t kLeadCount = 0xFE - 0x81 + 1;
constexpr std::size_t kTrailCount = 0xFE - 0x40 + 1;
constexpr std::size_t kCellCount = kSingleCells + kLeadCount * kTrailCount;
constexpr std::size_t kPageCells = 256;

// Needs one byte, or a pair with lead at least 0x81 and trail at least 0x40; callers check first.
// The pair B0 A1 gives 256 + 47 * 191 + 97 = 9330.
std::size_t cellIndex(std::string_view character) {
    const auto b0 = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) return b0;
    const auto b1 = static_cast<unsigned char>(character[1]);
    return kSingleCells + (b0 - 0x81) * kTrailCount + (b1 - 0x40);
}

// The character whose cell has this index (the inverse of cellIndex).
std::string characterOf(std::size_t index) {
    if (index < kSingleCells) return std::string(1, static_cast<char>(index));
    const std::size_t pair = index - kSingleCells;
    return {static_cast<char>(0x81 + pair / kTrailCount),
            static_cast<char>(0x40 + pair % kTrailCount)};
}

// Searches the user's data folder before the system ones and returns the first file with this
// exact name, or an empty string.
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
        // The error code overloads keep an unreadable folder from throwing; an error ends the walk
        // of this root and the search goes on with the next.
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

// What a cache file is made from: its format, the source of the cell placement and the code
// page table it relies on, and each font file as it is now. Any change makes the file stale.
std::string fileKey(const std::string& path) {
    // Size and nanosecond modification time stand for the contents, which are not read. A missing
    // file gets its own text, so installing it later also changes the key.
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return path + " missing\n";
    const long long mtime =
        static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return path + ' ' + std::to_string(st.st_size) + ' ' + std::to_string(mtime) + '\n';
}

// Cache file: magic, cell count, key length, key, then one record per cell index.
constexpr char kCacheMagic[8] = {'c', 'h', 'a', 'r', 'p', 'i', 'c', 'G'};
constexpr std::size_t kCacheHeader = sizeof kCacheMagic + 2 * sizeof(std::uint32_t);
// A record: the 12 rows, then a flags word (bit 0: found) and the clipped pixel count.
constexpr std::size_t kRecordWords = kCellRows + 2;
// Fourteen 16-bit words make 28 bytes. The words are stored in the machine's own byte order, and
// both putRecord and Cache::cell depend on this layout.
constexpr std::size_t kRecordSize = kRecordWords * sizeof(std::uint16_t);

void putRecord(std::string& out, const GlyphCell& cell) {
    std::uint16_t words[kRecordWords];
    std::copy(cell.rows.begin(), cell.rows.end(), words);
    words[kCellRows] = cell.found ? 1 : 0;
    // The count is limited to 16 bits so that a large value saturates instead of wrapping to a
    // small one.
    words[kCellRows + 1] = static_cast<std::uint16_t>(std::clamp(cell.clippedPixels, 0, 0xFFFF));
    out.append(reinterpret_cast<const char*>(words), sizeof words);
}

// A write may take only part of the data or be interrupted by a signal, so the loop continues from
// what was accepted and retries on EINTR.
bool writeAll(int fd, const std::string& data) {
    for (std::size_t done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// Owns the FreeType handles and opens them on demand, so a font served wholly from the cache needs
// no face. The tried flags make a failed opening final instead of repeating it for each character.
struct PanelFont::Faces {
    std::string singlePath;
    std::string doublePath;
    FT_Library library = nullptr;
    FT_Face single = nullptr;
    FT_Face dbl = nullptr;
    bool libraryTried = false;
    bool singleTried = false;
    bool doubleTried = false;

    // Faces belong to the library, so they are released before it.
    ~Faces() {
        if (single) FT_Done_Face(single);
        if (dbl) FT_Done_Face(dbl);
        if (library) FT_Done_FreeType(library);
    }

    FT_Face singleFace() {
        if (!singleTried) single = open(singlePath), singleTried = true;
        return single;
    }
    FT_Face doubleFace() {
        if (!doubleTried) dbl = open(doublePath), doubleTried = true;
        return dbl;
    }

    FT_Face open(const std::string& path) {
        if (path.empty()) return nullptr;
        if (!libraryTried && FT_Init_FreeType(&library)) library = nullptr;
        libraryTried = true;
        FT_Face face = nullptr;
        if (!library || FT_New_Face(library, path.c_str(), 0, &face)) return nullptr;
        // A bitmap face needs one of its fixed sizes selected before glyphs can be loaded; the
        // first is used.
        if (face->num_fixed_sizes > 0) FT_Select_Size(face, 0);
        return face;
    }
};

// A cache file mapped read-only; its records are read where they lie.
class PanelFont::Cache {
public:
    // Returns null for a file that is absent, of the wrong size or made from another key; the
    // caller then renders instead.
    static std::unique_ptr<Cache> open(const std::string& path, const std::string& key) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat st {};
        const std::size_t expected = kCacheHeader + key.size() + kCellCount * kRecordSize;
        void* map = MAP_FAILED;
        // The exact size is checked before mapping, so the header comparison and each record read
        // stay inside the file. The mapping outlives the descriptor, which is closed straight
        // after.
        if (::fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) == expected)
            map = ::mmap(nullptr, expected, PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (map == MAP_FAILED) return nullptr;
        auto cache = std::unique_ptr<Cache>(new Cache(static_cast<const char*>(map), expected));
        // On a mismatch the unique_ptr destroys the object, and its destructor removes the
        // mapping.
        if (!cache->holds(key)) return nullptr;
        return cache;
    }

    ~Cache() { ::munmap(const_cast<char*>(m_data), m_size); }
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    GlyphCell cell(std::size_t index) const {
        std::uint16_t words[kRecordWords];
        // The key's length varies, so records can start at an odd address; memcpy avoids a
        // misaligned 16-bit read.
        std::memcpy(words, m_records + index * kRecordSize, sizeof words);
        GlyphCell cell;
        std::copy(words, words + kCellRows, cell.rows.begin());
        cell.found = (words[kCellRows] & 1) != 0;
        cell.clippedPixels = words[kCellRows + 1];
        return cell;
    }

    static std::string header(const std::string& key) {
        const std::uint32_t fields[2] = {static_cast<std::uint32_t>(kCellCount),
                                         static_cast<std::uint32_t>(key.size())};
        std::string out(kCacheMagic, sizeof kCacheMagic);
        out.append(reinterpret_cast<const char*>(fields), sizeof fields);
        return out + key;
    }

private:
    Cache(const char* data, std::size_t size)
        : m_data(data), m_size(size), m_records(data + size - kCellCount * kRecordSize) {}

    bool holds(const std::string& key) const {
        const std::string expected = header(key);
        return std::memcmp(m_data, expected.data(), expected.size()) == 0;
    }

    const char* m_data;
    std::size_t m_size;
    const char* m_records;
};

// A block of 256 cells, allocated when one of them is first asked for. The ready flag is separate
// from GlyphCell::found, so a character without a glyph is also looked up just once.
struct PanelFont::Page {
    std::array<GlyphCell, kPageCells> cells{};
    std::array<bool, kPageCells> ready{};
};

// The page count is rounded up: 24322 cells need 96 pages, the last one partly used.
PanelFont::PanelFont(const std::string& singleBytePath, const std::string& doubleBytePath)
    : m_faces(std::make_unique<Faces>()), m_pages((kCellCount + kPageCells - 1) / kPageCells) {
    m_faces->singlePath = singleBytePath;
    m_faces->doublePath = doubleBytePath;
}

PanelFont::PanelFont(const std::string& singleBytePath, const std::string& doubleBytePath,
                     const std::string& cacheFile)
    : PanelFont(singleBytePath, doubleBytePath) {
    // The key is built from the paths in m_faces, so the delegated constructor must have stored
    // them already.
    if (!cacheFile.empty()) m_cache = Cache::open(cacheFile, cacheKey());
}

PanelFont::~PanelFont() = default;

std::string PanelFont::findSingleByteFile() { return findFont(CHARPIC_FONT_SINGLE, "6x12.pcf.gz"); }

std::string PanelFont::findDoubleByteFile() {
    return findFont(CHARPIC_FONT_DOUBLE, "wenquanyi_9pt.pcf");
}

std::string PanelFont::defaultCacheFile() {
    std::filesystem::path root;
    if (const char* c = std::getenv("XDG_CACHE_HOME"); c && *c == '/')
        root = c;
    else if (const char* h = std::getenv("HOME"); h && *h == '/')
        root = std::filesystem::path(h) / ".cache";
    else
        return {};
    return (root / "charpic" / "glyphs.bin").string();
}

// A missing font is reported but still yields a usable object. When the cache was not accepted, it
// is written now for later runs; a failed write is ignored, since the cells can be rendered
// anyway.
std::unique_ptr<PanelFont> PanelFont::installed(const std::string& cacheFile) {
    const std::string single = findSingleByteFile();
    const std::string dbl = findDoubleByteFile();
    if (single.empty())
        std::fputs("charpic: font 6x12.pcf.gz not found; install the package xfonts-base\n",
                   stderr);
    if (dbl.empty())
        std::fputs("charpic: font wenquanyi_9pt.pcf not found; install the package xfonts-wqy\n",
                   stderr);
    auto font = std::make_unique<PanelFont>(single, dbl, cacheFile);
    if (!cacheFile.empty() && !font->cellsFromCache()) font->writeCache(cacheFile);
    return font;
}

const PanelFont& PanelFont::standard() {
    static const std::unique_ptr<PanelFont> font = installed({});
    return *font;
}

bool PanelFont::hasSingleByteFace() const { return m_faces->singleFace() != nullptr; }
bool PanelFont::hasDoubleByteFace() const { return m_faces->doubleFace() != nullptr; }

// Lists whatever can alter a rendered cell, so a change in any of them makes an old file fail the
// comparison in Cache::holds. The FreeType numbers are those of the headers compiled against, the
// glibc one that of the running library.
std::string PanelFont::cacheKey() const {
    return "format 1\nplacement " CHARPIC_CELL_PLACEMENT "\nglibc " +
           std::string(gnu_get_libc_version()) + "\nfreetype " + std::to_string(FREETYPE_MAJOR) +
           '.' + std::to_string(FREETYPE_MINOR) + '.' + std::to_string(FREETYPE_PATCH) +
           "\nsingle " + fileKey(m_faces->singlePath) + "double " + fileKey(m_faces->doublePath);
}

// Renders every cell not yet filled, which also leaves all pages of this font populated.
bool PanelFont::writeCache(const std::string& cacheFile) const {
    if (cacheFile.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(cacheFile).parent_path(), ec);
    std::string temporary = cacheFile + ".XXXXXX";
    // The temporary file lies in the target's folder so that rename can replace the target in one
    // step; a reader sees the old file or the complete new one. mkstemp writes the unique name
    // into the string.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;

    std::string data = Cache::header(cacheKey());
    data.reserve(data.size() + kCellCount * kRecordSize);
    // Records carry no index; position alone identifies them. Byte pairs that form no character
    // still get an empty record, which keeps the arithmetic uniform.
    for (std::size_t index = 0; index < kCellCount; ++index)
        putRecord(data, cell(characterOf(index)));

    const bool written = writeAll(fd, data);
    // Some write errors surface only at close, so its result counts before the file is put in
    // place.
    const bool closed = ::close(fd) == 0;
    if (written && closed && ::rename(temporary.c_str(), cacheFile.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

// The returned reference stays valid for the font's lifetime, because pages are held by pointer
// and a filled slot is not written again.
const GlyphCell& PanelFont::cell(std::string_view character) const {
    static const GlyphCell empty;
    if (character.empty() || character.size() > 2 ||
        (character.size() == 2 && Text::charLength(character, 0) != 2))
        return empty;
    const std::size_t index = cellIndex(character);
    std::unique_ptr<Page>& page = m_pages[index / kPageCells];
    if (!page) page = std::make_unique<Page>();
    const std::size_t slot = index % kPageCells;
    if (!page->ready[slot]) {
        page->cells[slot] = m_cache ? m_cache->cell(index) : render(character);
        page->ready[slot] = true;
    }
    return page->cells[slot];
}

GlyphCell PanelFont::render(std::string_view character) const {
    GlyphCell cell;
    const long codePoint = codePointOf(character);
    if (codePoint < 0) return cell;

    const int cellWidth = kCellPixelsPerByte * static_cast<int>(character.size());
    // The face for the character's width first; the other one only when that face lacks it.
    FT_Face face = nullptr;
    FT_UInt glyph = 0;
    // One byte tries single then double, two bytes the reverse. Glyph index 0 is FreeType's
    // missing glyph, so it counts as not found.
    for (const bool single : {character.size() == 1, character.size() != 1}) {
        FT_Face f = single ? m_faces->singleFace() : m_faces->doubleFace();
        if (f && (glyph = FT_Get_Char_Index(f, static_cast<FT_ULong>(codePoint))) != 0) {
            face = f;
            break;
        }
    }
    if (!face || FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) return cell;

    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int advance = static_cast<int>(slot->advance.x >> 6);
    // FreeType gives the advance in 1/64 pixel. A narrower glyph is centred: an advance of 6 in a
    // 12 pixel cell starts at column 3. A wider one starts at column 0 and may be clipped.
    const int originX = advance < cellWidth ? (cellWidth - advance) / 2 : 0;
    // Baseline 10 rows down; a glyph that would rise above the cell moves down into it.
    const int top = std::max(0, kBaseline - slot->bitmap_top);
    cell.found = true;
    for (unsigned r = 0; r < bitmap.rows; ++r) {
        const unsigned char* row = bitmap.buffer + static_cast<long>(r) * bitmap.pitch;
        for (unsigned c = 0; c < bitmap.width; ++c) {
            // Monochrome rows are packed with the leftmost pixel in the high bit: column 10 is
            // mask 0x20 of byte 1. Other modes are read as one byte per pixel, with ink from 128
            // up.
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
            // The cell's bit order is the reverse of FreeType's: column 0 is the lowest bit. At
            // most 12 columns are used, so 16 bits suffice.
            cell.rows[static_cast<std::size_t>(y)] |= static_cast<std::uint16_t>(1u << x);
        }
    }
    return cell;
}

}  // namespace ui
