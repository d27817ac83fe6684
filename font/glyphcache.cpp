// The glyph cache file: its format, its checksum, reading and writing.

#include "glyphcache.h"

#include "cachefolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

namespace font {
namespace {

// Cache file: magic, the checksum of its first part, cell count, key length, key, the checksum
// of each row of double-byte records, then one record per cell index. The first part is all
// from the cell count to the end of the single-byte records; a row is the records of one lead
// byte, 0x81 … 0xFE, each with its 191 trail bytes.
constexpr char kCacheMagic[8] = {'c', 'h', 'a', 'r', 'p', 'i', 'c', 'G'};
constexpr std::size_t kFirstSumAt = sizeof kCacheMagic;
constexpr std::size_t kChecked = kFirstSumAt + sizeof(std::uint64_t);
constexpr std::size_t kCacheHeader = kChecked + 2 * sizeof(std::uint32_t);
constexpr std::size_t kRowSums = kLeadCount * sizeof(std::uint64_t);
// A record: the 12 rows, then a flags word (bit 0: found) and the clipped pixel count.
constexpr std::size_t kRecordWords = kGlyphRows + 2;
constexpr std::size_t kRecordSize = kRecordWords * sizeof(std::uint16_t);

std::size_t recordsAt(const std::string& key) { return kCacheHeader + key.size() + kRowSums; }
std::size_t firstSize(const std::string& key) {
    return recordsAt(key) + kSingleGlyphs * kRecordSize;
}
std::size_t fileSize(const std::string& key) { return recordsAt(key) + kGlyphCount * kRecordSize; }
constexpr std::size_t kRowSize = kTrailCount * kRecordSize;
// Where row `row` of double-byte records begins in the file.
std::size_t rowAt(const std::string& key, std::size_t row) {
    return firstSize(key) + row * kRowSize;
}

// The header, its checksum fields zeros until the rest is known.
std::string header(const std::string& key) {
    const std::uint32_t fields[2] = {static_cast<std::uint32_t>(kGlyphCount),
                                     static_cast<std::uint32_t>(key.size())};
    std::string out(kCacheMagic, sizeof kCacheMagic);
    out.append(sizeof(std::uint64_t), '\0');
    out.append(reinterpret_cast<const char*>(fields), sizeof fields);
    return out + key + std::string(kRowSums, '\0');
}

void putRecord(std::string& out, const PanelGlyph& cell) {
    std::uint16_t words[kRecordWords];
    std::copy(cell.rows.begin(), cell.rows.end(), words);
    words[kGlyphRows] = cell.found ? 1 : 0;
    words[kGlyphRows + 1] = static_cast<std::uint16_t>(std::clamp(cell.clippedPixels, 0, 0xFFFF));
    out.append(reinterpret_cast<const char*>(words), sizeof words);
}

// Opens `path` for reading when it is a regular file of `size` bytes, this user's own, in a
// folder of this user's own; -1 otherwise.
int openCacheFile(const std::string& path, std::size_t size, std::optional<UnsafeCache>* unsafe) {
    const int folder = openFolder(path, unsafe);
    if (folder < 0) return -1;
    // O_NONBLOCK: a FIFO put at the path must not hold the program up until a writer comes.
    // A link is followed: only this user can have put one in the folder, and what it leads to
    // is checked as the file itself is.
    const int fd =
        ::openat(folder, folderAndName(path).second.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    ::close(folder);
    if (fd < 0) return -1;
    struct stat st {};
    if (ownOnly(fd, path, false, unsafe, st) && S_ISREG(st.st_mode) &&
        static_cast<std::uint64_t>(st.st_size) == size)
        return fd;
    ::close(fd);
    return -1;
}

std::uint64_t sumAt(const char* contents, std::size_t at) {
    std::uint64_t sum;
    std::memcpy(&sum, contents + at, sizeof sum);
    return sum;
}

// Whether `first` is the first part of a file of `key`: its header, and its checksum.
bool firstPartHolds(std::string_view first, const std::string& key) {
    const std::string expected = header(key);
    const std::size_t fixed = expected.size() - kRowSums;  // the row sums follow the key
    return first.size() == firstSize(key) &&
           std::memcmp(first.data(), expected.data(), kFirstSumAt) == 0 &&
           std::memcmp(first.data() + kChecked, expected.data() + kChecked, fixed - kChecked) ==
               0 &&
           sumAt(first.data(), kFirstSumAt) == cacheChecksum(first.substr(kChecked));
}

PanelGlyph recordAt(const char* records, std::size_t index) {
    std::uint16_t words[kRecordWords];
    std::memcpy(words, records + index * kRecordSize, sizeof words);
    PanelGlyph cell;
    std::copy(words, words + kGlyphRows, cell.rows.begin());
    cell.found = (words[kGlyphRows] & 1) != 0;
    cell.clippedPixels = words[kGlyphRows + 1];
    return cell;
}

// Memory for `size` bytes that are about to be written (new char[] leaves them unset; Emscripten's
// library has no make_unique_for_overwrite).
std::unique_ptr<char[]> unsetBytes(std::size_t size) {
    return std::unique_ptr<char[]>(new char[size]);
}

// A copy of `bytes` in memory of its own.
std::unique_ptr<char[]> copied(std::string_view bytes) {
    auto out = unsetBytes(bytes.size());
    std::memcpy(out.get(), bytes.data(), bytes.size());
    return out;
}

std::uint64_t rotl(std::uint64_t v, int s) { return (v << s) | (v >> (64 - s)); }

}  // namespace

std::size_t glyphIndex(std::string_view character) {
    const auto b0 = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) return b0;
    const auto b1 = static_cast<unsigned char>(character[1]);
    return kSingleGlyphs + (b0 - text::kLeadFirst) * kTrailCount + (b1 - text::kTrailFirst);
}

std::string characterOf(std::size_t index) {
    if (index < kSingleGlyphs) return std::string(1, static_cast<char>(index));
    const std::size_t pair = index - kSingleGlyphs;
    return {static_cast<char>(text::kLeadFirst + pair / kTrailCount),
            static_cast<char>(text::kTrailFirst + pair % kTrailCount)};
}

std::string fontFileKey(const FoundFile& file) {
    if (!file.exists) return file.path + " missing\n";
    return file.path + ' ' + std::to_string(file.size) + ' ' + std::to_string(file.mtime) + '\n';
}

std::string fontFileKey(const std::string& path) { return fontFileKey(fontFileAt(path)); }

// Eight lanes of 8-byte words: each word is xored in, rotated and multiplied by an odd number,
// a step that cannot map two states to one, so any change of one word changes its lane; then
// the lanes and the tail are folded together and mixed. One multiply a word, in eight
// independent chains, keeps pace with reading the file, which the start-up of charpic-cli
// does whole.
std::uint64_t cacheChecksum(std::string_view bytes) {
    constexpr std::uint64_t p1 = 0x9E3779B185EBCA87ULL, p2 = 0xC2B2AE3D27D4EB4FULL;
    constexpr std::size_t kLanes = 8;
    const auto word = [&bytes](std::size_t at) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + at, sizeof w);
        return w;
    };
    const auto step = [](std::uint64_t acc, std::uint64_t w) { return rotl(acc ^ w, 29) * p1; };
    std::uint64_t lanes[kLanes];
    for (std::size_t i = 0; i < kLanes; ++i) lanes[i] = p2 * (i + 1);
    std::size_t at = 0;
    for (; at + 8 * kLanes <= bytes.size(); at += 8 * kLanes)
        for (std::size_t i = 0; i < kLanes; ++i) lanes[i] = step(lanes[i], word(at + 8 * i));
    std::uint64_t h = bytes.size() * p2;
    for (const std::uint64_t lane : lanes) h = step(h, lane);
    for (; at + 8 <= bytes.size(); at += 8) h = step(h, word(at));
    for (; at < bytes.size(); ++at) h = step(h, static_cast<unsigned char>(bytes[at]));
    h ^= h >> 33;
    h *= p2;
    h ^= h >> 29;
    h *= p1;
    return h ^ (h >> 32);
}

std::unique_ptr<GlyphCache> GlyphCache::open(const std::string& path, const std::string& key,
                                             std::optional<UnsafeCache>* unsafe) {
    const int fd = openCacheFile(path, fileSize(key), unsafe);
    if (fd < 0) return nullptr;
    auto first = unsetBytes(firstSize(key));
    if (!readExactly(fd, first.get(), firstSize(key), 0) ||
        !firstPartHolds({first.get(), firstSize(key)}, key)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<GlyphCache>(new GlyphCache(fd, key, std::move(first)));
}

std::unique_ptr<GlyphCache> GlyphCache::parse(std::string_view contents, const std::string& key) {
    if (contents.size() != fileSize(key)) return nullptr;
    const std::string_view first = contents.substr(0, firstSize(key));
    if (!firstPartHolds(first, key)) return nullptr;
    std::unique_ptr<GlyphCache> cache(new GlyphCache(-1, key, copied(first)));
    for (std::size_t row = 0; row < kLeadCount; ++row)
        if (!cache->takeRow(row, copied(contents.substr(rowAt(key, row), kRowSize))))
            return nullptr;
    return cache;
}

std::unique_ptr<GlyphCache> GlyphCache::parse(std::string_view contents) {
    if (contents.size() < kCacheHeader) return nullptr;
    std::uint32_t keyLength;
    std::memcpy(&keyLength, contents.data() + kChecked + sizeof(std::uint32_t), sizeof keyLength);
    if (keyLength > contents.size() - kCacheHeader) return nullptr;
    return parse(contents, std::string(contents.substr(kCacheHeader, keyLength)));
}

GlyphCache::GlyphCache(int fd, std::string key, std::unique_ptr<char[]> first)
    : m_fd(fd), m_key(std::move(key)), m_first(std::move(first)), m_rows(kLeadCount) {}

GlyphCache::~GlyphCache() {
    if (m_fd >= 0) ::close(m_fd);
}

bool GlyphCache::takeRow(std::size_t row, std::unique_ptr<char[]> bytes) const {
    Row& r = m_rows[row];
    r.tried = true;
    const std::uint64_t expected = sumAt(m_first.get(), kCacheHeader + m_key.size() + row * 8);
    if (cacheChecksum({bytes.get(), kRowSize}) != expected) return false;
    r.records = std::move(bytes);
    return true;
}

bool GlyphCache::loadRow(std::size_t row) const {
    auto bytes = unsetBytes(kRowSize);
    if (m_fd < 0 || !readExactly(m_fd, bytes.get(), kRowSize, rowAt(m_key, row))) {
        m_rows[row].tried = true;
        return false;
    }
    return takeRow(row, std::move(bytes));
}

std::optional<PanelGlyph> GlyphCache::glyph(std::size_t index) const {
    if (index < kSingleGlyphs) return recordAt(m_first.get() + recordsAt(m_key), index);
    const std::size_t row = (index - kSingleGlyphs) / kTrailCount;
    if (!m_rows[row].tried) loadRow(row);
    if (!m_rows[row].records) return std::nullopt;
    return recordAt(m_rows[row].records.get(), (index - kSingleGlyphs) % kTrailCount);
}

std::string GlyphCache::contents(const std::string& key,
                                 const std::function<PanelGlyph(std::size_t)>& cellAt) {
    std::string data = header(key);
    data.reserve(fileSize(key));
    for (std::size_t index = 0; index < kGlyphCount; ++index) putRecord(data, cellAt(index));
    const std::string_view all(data);
    // Each row's checksum first, then the first part's, which covers them.
    for (std::size_t row = 0; row < kLeadCount; ++row) {
        const std::uint64_t sum = cacheChecksum(all.substr(rowAt(key, row), kRowSize));
        std::memcpy(data.data() + kCacheHeader + key.size() + row * 8, &sum, sizeof sum);
    }
    const std::uint64_t first = cacheChecksum(all.substr(kChecked, firstSize(key) - kChecked));
    std::memcpy(data.data() + kFirstSumAt, &first, sizeof first);
    return data;
}

bool GlyphCache::write(const std::string& path, const std::string& key,
                       const std::function<PanelGlyph(std::size_t)>& cellAt,
                       const std::function<bool()>& complete, std::optional<UnsafeCache>* unsafe) {
    if (path.empty()) return false;
    makeFolders(path);
    const std::string name = folderAndName(path).second;
    int folder = openFolder(path, unsafe);
    if (folder < 0) return false;
    removeStaleTemporaries(folder, name);
    const bool writable = ::faccessat(folder, ".", W_OK, 0) == 0;
    // The folder is let go while the cells are placed, which may open the faces: a descriptor
    // it held could be the one a face needs. A folder that cannot be written costs no face.
    ::close(folder);
    if (!writable || !complete()) return false;
    folder = openFolder(path, unsafe);
    if (folder < 0) return false;
    const bool done = replaceFile(folder, name, contents(key, cellAt));
    ::close(folder);
    return done;
}

}  // namespace font
