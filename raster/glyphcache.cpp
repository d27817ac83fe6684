// The glyph cache file: its format, reading and writing.

#include "glyphcache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace raster {
namespace {

// Cache file: magic, cell count, key length, key, then one record per cell index.
constexpr char kCacheMagic[8] = {'c', 'h', 'a', 'r', 'p', 'i', 'c', 'G'};
constexpr std::size_t kCacheHeader = sizeof kCacheMagic + 2 * sizeof(std::uint32_t);
// A record: the 12 rows, then a flags word (bit 0: found) and the clipped pixel count.
constexpr std::size_t kRecordWords = kCellRows + 2;
// At 12 rows a record is 14 words, or 28 bytes, so the 24322 cells take 681016 bytes whatever the
// key is.
constexpr std::size_t kRecordSize = kRecordWords * sizeof(std::uint16_t);

std::string header(const std::string& key) {
    const std::uint32_t fields[2] = {static_cast<std::uint32_t>(kCellCount),
                                     static_cast<std::uint32_t>(key.size())};
    // The length is given because the magic is a bare array with no terminating zero.
    std::string out(kCacheMagic, sizeof kCacheMagic);
    out.append(reinterpret_cast<const char*>(fields), sizeof fields);
    return out + key;
}

void putRecord(std::string& out, const GlyphCell& cell) {
    std::uint16_t words[kRecordWords];
    std::copy(cell.rows.begin(), cell.rows.end(), words);
    words[kCellRows] = cell.found ? 1 : 0;
    // Clamped before the cast, which would otherwise wrap: 70000 is stored as 65535, not as 4464.
    words[kCellRows + 1] = static_cast<std::uint16_t>(std::clamp(cell.clippedPixels, 0, 0xFFFF));
    out.append(reinterpret_cast<const char*>(words), sizeof words);
}

// One write may take only part of the data, so the loop goes on from `done`; a write interrupted
// by a signal is repeated.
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

// `character` must not be empty, and a pair must lie in the lead and trail ranges: nothing here
// checks it. The bytes D6 D0 give 256 + 85 · 191 + 144 = 16635; characterOf splits 16635 − 256 =
// 16379 by 191 into 85 and 144 again.
std::size_t cellIndex(std::string_view character) {
    const auto b0 = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) return b0;
    const auto b1 = static_cast<unsigned char>(character[1]);
    return kSingleCells + (b0 - 0x81) * kTrailCount + (b1 - 0x40);
}

std::string characterOf(std::size_t index) {
    if (index < kSingleCells) return std::string(1, static_cast<char>(index));
    const std::size_t pair = index - kSingleCells;
    return {static_cast<char>(0x81 + pair / kTrailCount),
            static_cast<char>(0x40 + pair % kTrailCount)};
}

std::string fontFileKey(const std::string& path) {
    struct stat st {};
    // A file that cannot be examined still gets a key, so a cache made without the font no longer
    // matches once the font is there.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return path + " missing\n";
    const long long mtime =
        static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return path + ' ' + std::to_string(st.st_size) + ' ' + std::to_string(mtime) + '\n';
}

std::unique_ptr<GlyphCache> GlyphCache::open(const std::string& path, const std::string& key) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    const std::size_t expected = kCacheHeader + key.size() + kCellCount * kRecordSize;
    void* map = MAP_FAILED;
    // The size is compared before mapping, so that the header comparison and the record reads
    // below stay inside the mapping.
    if (::fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) == expected)
        map = ::mmap(nullptr, expected, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return nullptr;
    // From here the object owns the mapping, so returning null on a header mismatch also unmaps
    // it.
    auto cache =
        std::unique_ptr<GlyphCache>(new GlyphCache(static_cast<const char*>(map), expected));
    const std::string expectedHeader = header(key);
    if (std::memcmp(cache->m_data, expectedHeader.data(), expectedHeader.size()) != 0)
        return nullptr;
    return cache;
}

GlyphCache::GlyphCache(const char* data, std::size_t size)
    : m_data(data), m_size(size), m_records(data + size - kCellCount * kRecordSize) {}

GlyphCache::~GlyphCache() { ::munmap(const_cast<char*>(m_data), m_size); }

GlyphCell GlyphCache::cell(std::size_t index) const {
    std::uint16_t words[kRecordWords];
    // Copied out, not read through a cast pointer: a key of odd length puts the records at odd
    // addresses. `index` must be below kCellCount.
    std::memcpy(words, m_records + index * kRecordSize, sizeof words);
    GlyphCell cell;
    std::copy(words, words + kCellRows, cell.rows.begin());
    cell.found = (words[kCellRows] & 1) != 0;
    cell.clippedPixels = words[kCellRows + 1];
    return cell;
}

bool GlyphCache::write(const std::string& path, const std::string& key,
                       const std::function<GlyphCell(std::size_t)>& cellAt) {
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string temporary = path + ".XXXXXX";
    // The temporary file is made in the target's own folder because rename works only within one
    // file system. If the folder could not be created, mkstemp fails here, so `ec` needs no test
    // of its own.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;

    std::string data = header(key);
    data.reserve(data.size() + kCellCount * kRecordSize);
    for (std::size_t index = 0; index < kCellCount; ++index) putRecord(data, cellAt(index));

    const bool written = writeAll(fd, data);
    // The descriptor is closed even after a failed write, and an error from close counts as a
    // failed write, so only a complete file takes the final name.
    const bool closed = ::close(fd) == 0;
    if (written && closed && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace raster
