#pragma once

// The panel's font: its two faces, their glyphs placed in their boxes, from FreeType or the cache.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "font/fontfiles.h"

namespace font {

class PanelFaces;
class GlyphCache;

/// Rows of a character's box in the panel's font; a box is 6 pixels wide per byte of its
/// character. (A cell is a pixel of a picture, written as D or its blank.)
inline constexpr int kGlyphRows = 12;
inline constexpr int kPixelsPerByte = 6;

/// A character's glyph, already placed in its box. Bit c of rows[r] is the pixel in column c,
/// row r of the box, counted from its top-left corner.
struct PanelGlyph {
    std::array<std::uint16_t, kGlyphRows> rows{};
    /// Pixels of the glyph bitmap that fell outside the box and were dropped.
    int clippedPixels = 0;
    /// Whether a face had a glyph for the character.
    bool found = false;
};

/// A glyph cache folder or file that is there but is not used, because someone other than this
/// user may have written it: it belongs to another user (neither this one nor root), or its
/// group or others may write to it. Its glyphs could be anything, checksums and all.
/// A font file that could not be opened when one of its glyphs was first needed (its glyphs
/// then come out blank), with errno then; `freeTypeMissing` when the reason is that FreeType
/// itself could not be loaded (kFreeTypeLibrary of fontfiles.h).
struct FontFailure {
    std::string path;
    int error = 0;
    bool freeTypeMissing = false;
};

struct UnsafeCache {
    std::string path;
    bool folder = false;
    /// Whether it belongs to another user (else it is writable by others), its owner's user id,
    /// and its permission bits.
    bool otherOwner = false;
    unsigned owner = 0;
    unsigned mode = 0;
};

/// How a program tells that it passes over `unsafe`, after its name and ": warning: ", with the
/// way out; `path` is its path as the program shows it.
std::string unsafeCacheMessage(const UnsafeCache& unsafe, std::string_view path);

/// The panel's font: the single-byte face ("Fixed" 6x12) and the double-byte face ("WenQuanYi
/// Bitmap Song" 12 px), opened with FreeType when a glyph of theirs is first needed. Glyphs are
/// placed in their boxes once, on first use, and kept. For the GUI thread (or any one thread)
/// only.
///
/// A short-lived process can take the placed glyphs from a glyph cache file instead, made by an
/// earlier run from the same font files: opening the 2 MB double-byte face costs milliseconds,
/// mapping the cache microseconds. A cache glyph is the very glyph FreeType would give.
class PanelFont {
public:
    /// Opens the two faces from these files; a path that cannot be opened leaves that face out.
    PanelFont(const std::string& singleBytePath, const std::string& doubleBytePath);
    /// As above, with the glyphs read from `cacheFile` when that file was made from these same
    /// font files (paths, sizes, modification times) by this build's glyph placement. A missing,
    /// stale or damaged file is passed over and the glyphs come from FreeType, and so is one
    /// that is not this user's own (see unsafeCache).
    PanelFont(const std::string& singleBytePath, const std::string& doubleBytePath,
              const std::string& cacheFile);
    ~PanelFont();
    PanelFont(const PanelFont&) = delete;
    PanelFont& operator=(const PanelFont&) = delete;

    /// The font made of the installed font files, opened on first use. A missing file leaves its
    /// face out; a program asks missingFontFiles() first and reports them.
    static const PanelFont& standard();

    /// A font of no faces whose glyphs all come from `contents`, a glyph cache file that a
    /// build made from the installed font files, for a program that carries the glyphs instead
    /// of the files (the web page). The file is checked as any other, but against the key it
    /// names itself, as there are no font files to compare it with. Null when it is damaged.
    static std::unique_ptr<PanelFont> fromCache(std::string_view contents);

    /// The installed font as standard() makes it, but with its glyphs from `cacheFile`; when that
    /// file is missing, stale or not this user's own it is made anew (see writeCache), unless
    /// its folder is not this user's own. An empty name means no cache.
    static std::unique_ptr<PanelFont> installed(const std::string& cacheFile);
    /// The same for the font files as a lookup found them (see findFontFiles).
    static std::unique_ptr<PanelFont> installed(const FoundFonts& files,
                                                const std::string& cacheFile);

    bool hasSingleByteFace() const;
    bool hasDoubleByteFace() const;

    /// The first face that failed to open so far; unset when every face needed so far opened.
    /// Drawing gives it back (font::drawText), for the caller to check before it trusts the
    /// picture.
    std::optional<FontFailure> failure() const;

    /// The glyph of the one character in `character` (1 or 2 code-page-936 bytes). Bytes that
    /// form no character give an empty glyph.
    const PanelGlyph& glyph(std::string_view character) const;

    /// Whether the glyphs come from a glyph cache file.
    bool glyphsFromCache() const { return m_cache != nullptr; }

    /// The first cache folder or file found not to be this user's own, and so neither read nor
    /// written; unset when there was none.
    const std::optional<UnsafeCache>& unsafeCache() const { return m_unsafeCache; }

    /// Makes the cache file of installed() anew where a glyph, when first needed, found its
    /// double-byte part damaged; for when the run's drawing is done. Returns whether it wrote one.
    bool remakeDamagedCache();

    /// Places every glyph and writes them all to `cacheFile`, creating its folder: first to a
    /// temporary file beside it, then renamed over it, so that a reader never sees half a file.
    /// Returns whether the file was written; nothing is placed when the folder is not writable
    /// or not this user's own.
    bool writeCache(const std::string& cacheFile) const;

private:
    struct Page;
    std::string cacheKey() const;
    void openCache(const std::string& cacheFile);

    std::unique_ptr<PanelFaces> m_faces;
    std::unique_ptr<GlyphCache> m_cache;
    // installed(): the cache file to make anew if its double-byte part turns out damaged, and
    // whether a glyph found it so.
    std::string m_remakeCache;
    // installed(): what the cache key says of the font files, from their lookup.
    std::string m_fileKeys;
    mutable bool m_cacheDamaged = false;
    mutable std::optional<UnsafeCache> m_unsafeCache;
    // Placed glyphs in pages of 256, made when first touched: making all 24,000 up front would
    // cost a short run more than it draws.
    mutable std::vector<std::unique_ptr<Page>> m_pages;
};

}  // namespace font
