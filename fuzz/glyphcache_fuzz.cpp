// libFuzzer target: glyph cache files made at random or spoilt from a true one, through the
// reader. A cache is either refused, or every cell it gives is the cell FreeType places.
//
// Input: byte 0 picks how the file is made: 0, the rest of the input is the file; 1, the rest
// is patches of a true file, each a 3-byte offset, a length byte and that many bytes; 2, a true
// file cut to (or grown by zeros to) the size in the next 3 bytes, then patched as with 1.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "font/panelfont.h"
#include "glyphcache.h"

namespace {

[[noreturn]] void fail(const char* what, std::size_t index) {
    std::fprintf(stderr, "invariant broken: %s (cell %zu)\n", what, index);
    std::abort();
}

const std::string kKey = "format fuzz\nsingle 6x12\ndouble wenquanyi\n";

// FreeType's cell for every index, and a true file of them.
struct Truth {
    std::vector<font::PanelGlyph> cells;
    std::string file;
    Truth() {
        const font::PanelFont& font = font::PanelFont::standard();
        for (std::size_t i = 0; i < font::kGlyphCount; ++i)
            cells.push_back(font.glyph(font::characterOf(i)));
        file = font::GlyphCache::contents(kKey, [this](std::size_t i) { return cells[i]; });
    }
};
const Truth& truth() {
    static const Truth t;
    return t;
}

bool same(const font::PanelGlyph& a, const font::PanelGlyph& b) {
    return a.rows == b.rows && a.found == b.found && a.clippedPixels == b.clippedPixels;
}

std::size_t threeBytes(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16; }

// Checks every cell a cache gives; a double-byte one may be refused on its own.
void checkCells(const font::GlyphCache& cache, bool mayRefuseDouble) {
    for (std::size_t i = 0; i < font::kGlyphCount; ++i) {
        const std::optional<font::PanelGlyph> cell = cache.glyph(i);
        if (!cell) {
            if (i < font::kSingleGlyphs || !mayRefuseDouble) fail("cell refused", i);
            continue;
        }
        if (!same(*cell, truth().cells[i])) fail("cell other than FreeType's", i);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Truth& t = truth();
    std::string file;
    std::size_t at = 1;
    switch (data[0] % 3) {
        case 0:
            file.assign(reinterpret_cast<const char*>(data + 1), size - 1);
            at = size;
            break;
        case 1:
            file = t.file;
            break;
        default:
            if (size < 4) return 0;
            file = t.file;
            file.resize(threeBytes(data + 1) % (t.file.size() + 64));
            at = 4;
    }
    while (at + 4 <= size && !file.empty()) {
        const std::size_t offset = threeBytes(data + at) % file.size();
        const std::size_t length = data[at + 3];
        at += 4;
        for (std::size_t i = 0; i < length && at < size && offset + i < file.size(); ++i, ++at)
            file[offset + i] = static_cast<char>(data[at]);
    }

    // From memory: both parts checked at once.
    if (const auto cache = font::GlyphCache::parse(file, kKey)) checkCells(*cache, false);

    // From a file, which the reader opens twice: once for its first part, and again for the
    // whole when a double-byte cell is first asked for.
    const int fd = ::memfd_create("glyphs", MFD_CLOEXEC);
    if (fd < 0) return 0;
    // A memfd may be written by anyone (0777), and such a cache is refused unread.
    ::fchmod(fd, 0600);
    if (::write(fd, file.data(), file.size()) == static_cast<ssize_t>(file.size())) {
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        if (const auto cache = font::GlyphCache::open(path, kKey)) checkCells(*cache, true);
    }
    ::close(fd);
    return 0;
}
