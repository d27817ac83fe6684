#pragma once

// The glyph cache file: every cell of the code page as placed by an earlier run, so that a
// short-lived process need not open the fonts.

#include <cstddef>
#include <functional>
#include <memory>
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

/// A cache file opened for reading.
class GlyphCache {
public:
    /// The cache at `path` when it was made under `key`; null when it is missing, of another
    /// key, or damaged.
    static std::unique_ptr<GlyphCache> open(const std::string& path, const std::string& key);
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    GlyphCell cell(std::size_t index) const;

    /// Writes every cell, `cellAt(index)`, under `key` to `path`, creating its folder: first to
    /// a temporary file beside it, then renamed over it, so that a reader never sees half a
    /// file. Returns whether the file was written.
    static bool write(const std::string& path, const std::string& key,
                      const std::function<GlyphCell(std::size_t)>& cellAt);

private:
    GlyphCache(const char* data, std::size_t size);

    const char* m_data;
    std::size_t m_size;
    const char* m_records;
};

}  // namespace raster
