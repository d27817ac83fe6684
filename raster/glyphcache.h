#pragma once

// The glyph cache file: every cell of the code page as placed by an earlier run, so that a
// short-lived process need not open the fonts.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "raster/panelfont.h"

namespace raster {

/// Cells are numbered: the 256 single bytes, then every lead 0x81–0xFE with every trail
/// 0x40–0xFE.
inline constexpr std::size_t kSingleCells = 256;
inline constexpr std::size_t kLeadCount = 0xFE - 0x81 + 1;
inline constexpr std::size_t kTrailCount = 0xFE - 0x40 + 1;
inline constexpr std::size_t kCellCount = kSingleCells + kLeadCount * kTrailCount;

/// The number of the cell of one character (1 byte, or a lead and a trail byte).
std::size_t cellIndex(std::string_view character);
/// The character whose cell has this number.
std::string characterOf(std::size_t index);

/// What the cache key says of a font file: its path, size and modification time.
std::string fontFileKey(const std::string& path);

/// The 64-bit checksum a cache file keeps of what it covers.
std::uint64_t cacheChecksum(std::string_view bytes);

/// A cache file read into memory and checked: later changes to the file do not reach it.
///
/// It is read in two parts, each whole and each checked against a checksum of its own before
/// any of its cells is given: the header with the single-byte cells (7 KB) when it is opened,
/// and the whole file, double-byte cells and all (700 KB), when a double-byte cell is first
/// asked for. A run of Latin text reads only the first: memory of its own for the second costs a
/// start-up of charpic-cli a third more.
class GlyphCache {
public:
    /// The cache at `path` when it is a regular file of the size a file of `key` has, made under
    /// `key`, whose first part's checksum holds; null otherwise (missing, of another key,
    /// damaged, or not a file). Never waits on the path: a FIFO there is opened without blocking
    /// and refused.
    static std::unique_ptr<GlyphCache> open(const std::string& path, const std::string& key);
    /// The same for the contents of a cache file, both parts checked at once.
    static std::unique_ptr<GlyphCache> parse(std::string_view contents, const std::string& key);
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    /// The cell of this number; none when it is a double-byte cell and the whole file, read
    /// now for the first one, is no longer the file of this key whose first part was read
    /// (changed, damaged, cut short or gone).
    std::optional<GlyphCell> cell(std::size_t index) const;

    /// The contents of a cache file of every cell, `cellAt(index)`, under `key`.
    static std::string contents(const std::string& key,
                                const std::function<GlyphCell(std::size_t)>& cellAt);

    /// Writes every cell under `key` to `path`, creating its folder: first to a temporary file
    /// beside it named after this process, then renamed over it, so that a reader never sees
    /// half a file. Temporary files left by processes that are gone (or older than a minute)
    /// are removed first. Nothing is written unless the folder is writable and then `complete()`
    /// holds (the cells cost milliseconds, and are not placed for a folder that cannot be
    /// written). Returns whether the file was written.
    static bool write(
        const std::string& path, const std::string& key,
        const std::function<GlyphCell(std::size_t)>& cellAt,
        const std::function<bool()>& complete = [] { return true; });

private:
    GlyphCache(std::string path, std::string key, std::string first);
    bool loadWhole() const;
    bool takeWhole(char* contents) const;

    std::string m_path;
    std::string m_key;
    // The header and the single-byte records as read and checked.
    std::string m_first;
    // The whole file, in memory of the process's own (mapped anonymously), once read.
    mutable char* m_whole = nullptr;
    mutable bool m_wholeTried = false;
};

}  // namespace raster
