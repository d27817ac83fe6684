// The panel's font: glyphs placed on first use and kept, from the faces or a glyph cache.

#include "font/panelfont.h"

// The code page tables come from glibc's iconv; a build for the web page has no glibc, and
// takes the tables a native build made (its cache key is never compared with a file's).
#if __has_include(<gnu/libc-version.h>)
#include <gnu/libc-version.h>
#else
static const char* gnu_get_libc_version() { return "none"; }
#endif

#include <cstdio>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>

#include "font/fontfiles.h"
#include "glyphcache.h"
#include "panelfaces.h"
#include "placement.h"
#include "text/text.h"

namespace font {

namespace {
constexpr std::size_t kPageGlyphs = 256;
}

// A glyph is written when it is first placed and read only once it is ready, so a page's glyphs
// start uninitialised (a short Chinese text touches some 15 pages of 8 KB).
static_assert(std::is_trivially_destructible_v<PanelGlyph>, "a page's glyphs are never destroyed");
struct PanelFont::Page {
    std::array<bool, kPageGlyphs> ready{};
    alignas(PanelGlyph) unsigned char glyphs[kPageGlyphs * sizeof(PanelGlyph)];
    void* at(std::size_t slot) { return glyphs + slot * sizeof(PanelGlyph); }
    const PanelGlyph& glyph(std::size_t slot) {
        return *std::launder(static_cast<const PanelGlyph*>(at(slot)));
    }
};

PanelFont::PanelFont(const std::string& singleBytePath, const std::string& doubleBytePath)
    : m_faces(std::make_unique<PanelFaces>(singleBytePath, doubleBytePath)),
      m_pages((kGlyphCount + kPageGlyphs - 1) / kPageGlyphs) {}

PanelFont::PanelFont(const std::string& singleBytePath, const std::string& doubleBytePath,
                     const std::string& cacheFile)
    : PanelFont(singleBytePath, doubleBytePath) {
    openCache(cacheFile);
}

void PanelFont::openCache(const std::string& cacheFile) {
    if (!cacheFile.empty()) m_cache = GlyphCache::open(cacheFile, cacheKey(), &m_unsafeCache);
}

PanelFont::~PanelFont() = default;

std::unique_ptr<PanelFont> PanelFont::installed(const std::string& cacheFile) {
    return installed(findFontFiles(), cacheFile);
}

std::unique_ptr<PanelFont> PanelFont::installed(const FoundFonts& files,
                                                const std::string& cacheFile) {
    auto font = std::make_unique<PanelFont>(files.single.path, files.dbl.path);
    // The key takes the files' size and time from the stat that found them.
    font->m_fileKeys = "single " + fontFileKey(files.single) + "double " + fontFileKey(files.dbl);
    font->openCache(cacheFile);
    // A file that is not this user's own is made anew in the user's folder; a folder that is
    // not is left alone.
    const bool foreignFolder = font->m_unsafeCache && font->m_unsafeCache->folder;
    if (!cacheFile.empty() && !font->glyphsFromCache() && !foreignFolder)
        font->writeCache(cacheFile);
    if (font->glyphsFromCache()) font->m_remakeCache = cacheFile;
    return font;
}

std::unique_ptr<PanelFont> PanelFont::fromCache(std::string_view contents) {
    auto font = std::make_unique<PanelFont>(std::string(), std::string());
    font->m_cache = GlyphCache::parse(contents);
    if (!font->m_cache) return nullptr;
    return font;
}

const PanelFont& PanelFont::standard() {
    static const std::unique_ptr<PanelFont> font = installed({});
    return *font;
}

std::optional<FontFailure> PanelFont::failure() const {
    if (m_faces->failure().path.empty()) return std::nullopt;
    return m_faces->failure();
}

bool PanelFont::hasSingleByteFace() const { return m_faces->single() != nullptr; }
bool PanelFont::hasDoubleByteFace() const { return m_faces->dbl() != nullptr; }

// What a cache file is made from: its format, the source of the glyph placement and the code
// page table it relies on, and each font file as it is now. Any change makes the file stale.
std::string PanelFont::cacheKey() const {
    return "format 3\nplacement " CHARPIC_GLYPH_PLACEMENT "\nglibc " +
           std::string(gnu_get_libc_version()) + "\nfreetype " + std::to_string(FREETYPE_MAJOR) +
           '.' + std::to_string(FREETYPE_MINOR) + '.' + std::to_string(FREETYPE_PATCH) + '\n' +
           (m_fileKeys.empty() ? "single " + fontFileKey(m_faces->singlePath()) + "double " +
                                     fontFileKey(m_faces->doublePath())
                               : m_fileKeys);
}

bool PanelFont::writeCache(const std::string& cacheFile) const {
    if (cacheFile.empty()) return false;
    // A face that could not be opened (a file missing, FreeType missing, or no file descriptor
    // left) would leave its glyphs empty in a file that later runs trust: such glyphs are not
    // written.
    return GlyphCache::write(
        cacheFile, cacheKey(), [this](std::size_t index) { return glyph(characterOf(index)); },
        [this] { return hasSingleByteFace() && hasDoubleByteFace(); }, &m_unsafeCache);
}

bool PanelFont::remakeDamagedCache() {
    if (!m_cacheDamaged || m_remakeCache.empty()) return false;
    m_cacheDamaged = false;
    return writeCache(std::exchange(m_remakeCache, {}));
}

const PanelGlyph& PanelFont::glyph(std::string_view character) const {
    static const PanelGlyph empty;
    if (character.empty() || character.size() > 2 ||
        (character.size() == 2 && text::Text::charLength(character, 0) != 2))
        return empty;
    const std::size_t index = glyphIndex(character);
    std::unique_ptr<Page>& page = m_pages[index / kPageGlyphs];
    if (!page) page.reset(new Page);  // default-initialised: the glyphs are left unset
    const std::size_t slot = index % kPageGlyphs;
    if (!page->ready[slot]) {
        std::optional<PanelGlyph> cached;
        if (m_cache) cached = m_cache->glyph(index);
        // A cache whose double-byte part is found damaged when first needed: FreeType places
        // the glyphs, and the file is made anew (once) for the runs after this one.
        if (m_cache && !cached) m_cacheDamaged = true;
        ::new (page->at(slot)) PanelGlyph(cached ? *cached : placeGlyph(*m_faces, character));
        page->ready[slot] = true;
    }
    return page->glyph(slot);
}

std::string unsafeCacheMessage(const UnsafeCache& unsafe, std::string_view path) {
    const std::string what =
        std::string("the glyph cache ") + (unsafe.folder ? "folder " : "file ") + std::string(path);
    if (unsafe.otherOwner)
        return what + " belongs to another user (uid " + std::to_string(unsafe.owner) +
               "), so its glyphs cannot be trusted; it is not used, and the fonts are read "
               "instead (set XDG_CACHE_HOME to a folder of your own)";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", unsafe.mode);
    return what + " may be written by other users (mode " + mode +
           "), so its glyphs cannot be trusted; it is not used, and the fonts are read instead "
           "(remove it, or take away their write permission with chmod go-w)";
}

}  // namespace font
