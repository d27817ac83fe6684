#pragma once

// The glyph cache file: every glyph of the code page as placed by an earlier run, so that a
// short-lived process need not open the fonts.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checksum.h"
#include "font/fontfiles.h"
#include "font/panelfont.h"
#include "text/text.h"

namespace font {

/// Glyphs are numbered: the 256 single bytes, then every lead byte with every byte from the
/// first trail to the last (0x7F, no trail, among them).
inline constexpr std::size_t kSingleGlyphs = 256;
inline constexpr std::size_t kLeadCount = text::kLeadLast - text::kLeadFirst + 1;
inline constexpr std::size_t kTrailCount = text::kTrailLast - text::kTrailFirst + 1;
inline constexpr std::size_t kGlyphCount = kSingleGlyphs + kLeadCount * kTrailCount;

/// The number of the glyph of one character (1 byte, or a lead and a trail byte).
std::size_t glyphIndex(std::string_view character);
/// The character whose glyph has this number.
std::string characterOf(std::size_t index);

/// What the cache key says of a font file: its path, size and modification time, as its
/// lookup saw them, or as they are now.
std::string fontFileKey(const FoundFile& file);
std::string fontFileKey(const std::string& path);

/// A cache file read into memory and checked: later changes to the file do not reach it.
///
/// It is read in parts, each into memory of the process's own and checked against its checksum
/// before any of its glyphs is given: the header with the single-byte glyphs (8 KB) when it is
/// opened, and a row of double-byte glyphs (the 191 of one lead byte, 5 KB) when a glyph of it is
/// first asked for. The checksums of the rows are in the first part, so a row read later from
/// a file changed meanwhile is refused. Reading and checking all 700 KB at once cost a run of
/// Chinese text a third of its start-up; a text of 20 characters reads some 15 rows.
class GlyphCache {
public:
    /// The cache at `path` when it is a regular file of the size a file of `key` has, made under
    /// `key`, whose first part's checksum holds; null otherwise (missing, of another key,
    /// damaged, or not a file). Never waits on the path: a FIFO there is opened without blocking
    /// and refused. A folder or file that is not this user's own (see UnsafeCache) is not
    /// read, and said in `unsafe`; the checks are made on what was opened, so nothing put in
    /// its place meanwhile is read.
    static std::unique_ptr<GlyphCache> open(const std::string& path, const std::string& key,
                                            std::optional<UnsafeCache>* unsafe = nullptr);
    /// The same for the contents of a cache file, both parts checked at once.
    static std::unique_ptr<GlyphCache> parse(std::string_view contents, const std::string& key);
    /// The same under the key that the contents name themselves, for glyphs carried without
    /// the font files they were made from.
    static std::unique_ptr<GlyphCache> parse(std::string_view contents);
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    /// The glyph of this number; none when it is a double-byte glyph whose row, read now for the
    /// first glyph of it, is not the row of the file whose first part was read (changed,
    /// damaged or cut short).
    std::optional<PanelGlyph> glyph(std::size_t index) const;

    /// The contents of a cache file of every glyph, `glyphAt(index)`, under `key`.
    static std::string contents(const std::string& key,
                                const std::function<PanelGlyph(std::size_t)>& glyphAt);

    /// Writes every glyph under `key` to `path`, creating its folders for this user alone (mode
    /// 0700): first to a temporary file beside it named after this process, then renamed over
    /// it, so that a reader never sees half a file. Temporary files left by processes that are
    /// gone (or older than a minute) are removed first. Nothing is written unless the folder is
    /// this user's own (else it is said in `unsafe`) and writable, and then `complete()` holds
    /// (the glyphs cost milliseconds, and are not placed for a folder that cannot be written).
    /// A write that fails (a full disk, the file size limit with SIGXFSZ ignored) leaves no
    /// temporary file. Returns whether the file was written.
    static bool write(
        const std::string& path, const std::string& key,
        const std::function<PanelGlyph(std::size_t)>& glyphAt,
        const std::function<bool()>& complete = [] { return true; },
        std::optional<UnsafeCache>* unsafe = nullptr);

private:
    // A row of double-byte records: read and checked once, empty when it did not hold.
    struct Row {
        std::unique_ptr<char[]> records;
        bool tried = false;
    };

    GlyphCache(int fd, std::string key, std::unique_ptr<char[]> first);
    bool loadRow(std::size_t row) const;
    // Keeps `bytes`, a row of kRowSize bytes, when its checksum holds.
    bool takeRow(std::size_t row, std::unique_ptr<char[]> bytes) const;

    // The file, kept open for its rows (-1 for parsed contents): a file put in its place later
    // is not read, and no descriptor is needed once the process has run out of them.
    int m_fd;
    std::string m_key;
    // The header, the rows' checksums and the single-byte records as read and checked (read
    // straight into memory left unset, as are the rows).
    std::unique_ptr<char[]> m_first;
    mutable std::vector<Row> m_rows;
};

}  // namespace font
