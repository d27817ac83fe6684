#include "convert/pictures.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace convert {
namespace {

// A picture is written into a buffer this much longer than the picture, so that cells may be
// stored as whole chunks that run over their end; the next cells, the line break or the final
// resize take care of the bytes beyond.
constexpr std::size_t kSlack = 64;

// Writing cells is most of a conversion. A writer for one D offers
//   cells(p, pixels, count): the cells of `count` pixels of one raster row;
//   ink(p, count): `count` cells of D, for columns outside the raster;
// both return the end of what they wrote and may write up to kSlack bytes beyond it.

// Which of four pixels are white, as bits 0 … 3.
inline int whiteMask4(const ui::Colour* pixels) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i white = _mm_set1_epi32(static_cast<int>(ui::kWhite));
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, white)));
#else
    return int{isWhiteCell(pixels[0])} | int{isWhiteCell(pixels[1])} << 1 |
           int{isWhiteCell(pixels[2])} << 2 | int{isWhiteCell(pixels[3])} << 3;
#endif
}

// D of up to 16 bytes: four cells at a time, looked up whole in a table of the 16 patterns of
// ink and blank that four cells can make, each padded to `Chunk` bytes (4·|D| rounded up to
// whole 16-byte moves).
template <std::size_t Chunk>
class GroupCells {
public:
    explicit GroupCells(const ui::Text& chars) : m_length(chars.length()) {
        // Each cell is stored as a whole 16-byte chunk; the patterns follow each other, so only
        // the last one runs over, into the padding.
        char cell[2][16] = {};
        std::memcpy(cell[0], chars.data(), m_length);
        std::memset(cell[1], ' ', sizeof cell[1]);
        for (std::size_t pattern = 0; pattern < 16; ++pattern)
            for (std::size_t k = 0; k < 4; ++k)
                std::memcpy(m_table + pattern * Chunk + k * m_length, cell[(pattern >> k) & 1], 16);
    }

    char* cells(char* p, const ui::Colour* pixels, int count) const {
        const std::size_t length = m_length;
        const std::size_t group = 4 * length;
        if (count < 4) {
            for (int x = 0; x < count; ++x) {
                std::memcpy(p, pattern(isWhiteCell(pixels[x]) ? 15 : 0), Chunk);
                p += length;
            }
            return p;
        }
        char* const end = p + count * length;
        int x = 0;
        for (; x + 8 <= count; x += 8) {
            const int a = whiteMask4(pixels + x);
            const int b = whiteMask4(pixels + x + 4);
            std::memcpy(p, pattern(a), Chunk);
            std::memcpy(p + group, pattern(b), Chunk);
            p += 2 * group;
        }
        if (x + 4 <= count) {
            std::memcpy(p, pattern(whiteMask4(pixels + x)), Chunk);
            x += 4;
        }
        // The last cells as the last four, again: those before them come out the same.
        if (x < count) std::memcpy(end - group, pattern(whiteMask4(pixels + count - 4)), Chunk);
        return end;
    }

    // The cells of exactly Count pixels (at least 4), for the blocks of the vertical picture.
    template <int Count>
    char* fixed(char* p, const ui::Colour* pixels) const {
        static_assert(Count >= 4);
        const std::size_t length = m_length;
        for (int x = 0; x + 4 <= Count; x += 4)
            std::memcpy(p + x * length, pattern(whiteMask4(pixels + x)), Chunk);
        if constexpr (Count % 4 != 0)
            std::memcpy(p + (Count - 4) * length, pattern(whiteMask4(pixels + Count - 4)), Chunk);
        return p + Count * length;
    }

    char* ink(char* p, std::int64_t count) const {
        char* const end = p + count * static_cast<std::int64_t>(m_length);
        for (std::int64_t x = 0; x < count; x += 4, p += 4 * m_length)
            std::memcpy(p, pattern(0), Chunk);
        return end;
    }

private:
    const char* pattern(int whiteCells) const { return m_table + whiteCells * Chunk; }

    std::size_t m_length;
    // The 16 patterns, Chunk bytes apart, and room for the last one's overrun.
    alignas(16) char m_table[16 * Chunk + 16];
};

// D of 4, 8, 12 or 16 bytes: a cell is K = |D|/4 pixels long, so the cells of four pixels are
// their whiteness masks, each spread over the K 32-bit lanes of its cell, laid over four D and
// four blanks: K vector moves, and no table to read.
template <int K>
class LaneCells {
public:
    explicit LaneCells(const ui::Text& chars) {
        char four[4 * 4 * K];
        for (int cell = 0; cell < 4; ++cell) std::memcpy(four + 4 * K * cell, chars.data(), 4 * K);
        std::memcpy(m_ink, four, sizeof m_ink);
        for (int v = 0; v < K; ++v) m_inkToBlank[v] = m_ink[v] ^ (Vector{} + 0x20202020u);
        std::uint32_t lineBreak = 0;
        std::memcpy(&lineBreak, kLineBreak.data(), kLineBreak.size());
        m_lineInk = Vector{m_ink[0][0], m_ink[0][0], lineBreak, 0};
        m_lineInkToBlank = Vector{m_inkToBlank[0][0], m_inkToBlank[0][0], 0, 0};
    }

    char* cells(char* p, const ui::Colour* pixels, int count) const {
        if (count < 4) {
            for (int x = 0; x < count; ++x) one(p + 4 * K * x, pixels[x]);
            return p + 4 * K * count;
        }
        int x = 0;
        for (; x + 8 <= count; x += 8) {
            four(p + 4 * K * x, pixels + x);
            four(p + 4 * K * (x + 4), pixels + x + 4);
        }
        if (x + 4 <= count) four(p + 4 * K * x, pixels + x), x += 4;
        // The last cells as the last four, again: those before them come out the same.
        if (x < count) four(p + 4 * K * (count - 4), pixels + count - 4);
        return p + 4 * K * count;
    }

    // The cells of exactly Count pixels (at least 4), for the blocks of the vertical picture.
    template <int Count>
    char* fixed(char* p, const ui::Colour* pixels) const {
        static_assert(Count >= 4);
        for (int x = 0; x + 4 <= Count; x += 4) four(p + 4 * K * x, pixels + x);
        if constexpr (Count % 4 != 0) four(p + 4 * K * (Count - 4), pixels + Count - 4);
        return p + 4 * K * Count;
    }

    // For a D of 4 bytes, the 6 cells of a half-width block's line and its line break in two
    // moves: the last two cells and the break are one vector.
    template <int Count>
    requires(K == 1 && Count == kPixelsPerByte) char* line(char* p,
                                                           const ui::Colour* pixels) const {
        four(p, pixels);
        Vector v;
        std::memcpy(&v, pixels + 2, sizeof v);
        const Vector lastTwo = __builtin_shufflevector(v, v, 2, 3, 0, 0);
        const Vector white = reinterpret_cast<Vector>(lastTwo == (Vector{} + ui::kWhite));
        const Vector cells = m_lineInk ^ (m_lineInkToBlank & white);
        std::memcpy(p + 16, &cells, sizeof cells);
        return p + 4 * Count + kLineBreak.size();
    }

    char* ink(char* p, std::int64_t count) const {
        char* const end = p + 4 * K * count;
        for (std::int64_t x = 0; x < count; x += 4, p += sizeof m_ink)
            std::memcpy(p, m_ink, sizeof m_ink);
        return end;
    }

private:
    using Vector = std::uint32_t __attribute__((vector_size(16)));

    // Lanes 4·V … 4·V + 3 of four cells take the masks of the cells they belong to.
    template <int V>
    static Vector spread(Vector white) {
        return __builtin_shufflevector(white, white, (4 * V) / K, (4 * V + 1) / K, (4 * V + 2) / K,
                                       (4 * V + 3) / K);
    }
    template <int V>
    void store(char* p, Vector white) const {
        const Vector cells = m_ink[V] ^ (m_inkToBlank[V] & spread<V>(white));
        std::memcpy(p + 16 * V, &cells, sizeof cells);
    }

    void four(char* p, const ui::Colour* pixels) const {
        Vector v;
        std::memcpy(&v, pixels, sizeof v);
        const Vector white = reinterpret_cast<Vector>(v == (Vector{} + ui::kWhite));
        [&]<int... V>(std::integer_sequence<int, V...>) { (store<V>(p, white), ...); }
        (std::make_integer_sequence<int, K>{});
    }

    // One cell, as the first 16 bytes of four.
    void one(char* p, ui::Colour pixel) const {
        const Vector white = Vector{} - static_cast<std::uint32_t>(isWhiteCell(pixel));
        const Vector cells = m_ink[0] ^ (m_inkToBlank[0] & white);
        std::memcpy(p, &cells, sizeof cells);
    }

    // Four cells of D, and how they differ from four blanks.
    Vector m_ink[K];
    Vector m_inkToBlank[K];
    // Two cells of a 4-byte D and a line break.
    Vector m_lineInk;
    Vector m_lineInkToBlank;
};

// D of 17 to 32 bytes: one cell at a time, as a whole 32-byte chunk.
class ChunkCells {
public:
    explicit ChunkCells(const ui::Text& chars) : m_length(chars.length()) {
        std::memcpy(m_chunks[0], chars.data(), m_length);
        std::memset(m_chunks[1], ' ', sizeof m_chunks[1]);
    }

    char* cells(char* p, const ui::Colour* pixels, int count) const {
        const std::size_t length = m_length;
        for (int x = 0; x < count; ++x) {
            std::memcpy(p, m_chunks[isWhiteCell(pixels[x])], sizeof m_chunks[0]);
            p += length;
        }
        return p;
    }

    char* ink(char* p, std::int64_t count) const {
        const std::size_t length = m_length;
        for (std::int64_t x = 0; x < count; ++x) {
            std::memcpy(p, m_chunks[0], sizeof m_chunks[0]);
            p += length;
        }
        return p;
    }

    template <int Count>
    char* fixed(char* p, const ui::Colour* pixels) const {
        return cells(p, pixels, Count);
    }

private:
    std::size_t m_length;
    // D and its blank, indexed by whether the pixel is white.
    char m_chunks[2][32] = {};
};

// Longer D: memcpy, one cell at a time.
class LongCells {
public:
    explicit LongCells(const ui::Text& chars) : m_chars(chars), m_blank(chars.length(), ' ') {}

    char* cells(char* p, const ui::Colour* pixels, int count) const {
        for (int x = 0; x < count; ++x) {
            std::memcpy(p, isWhiteCell(pixels[x]) ? m_blank.data() : m_chars.data(),
                        m_blank.size());
            p += m_blank.size();
        }
        return p;
    }

    char* ink(char* p, std::int64_t count) const {
        for (std::int64_t x = 0; x < count; ++x) {
            std::memcpy(p, m_chars.data(), m_blank.size());
            p += m_blank.size();
        }
        return p;
    }

    template <int Count>
    char* fixed(char* p, const ui::Colour* pixels) const {
        return cells(p, pixels, Count);
    }

private:
    const ui::Text& m_chars;
    std::string m_blank;
};

// An empty D: every line is just its line break.
struct NoCells {
    explicit NoCells(const ui::Text&) {}
    char* cells(char* p, const ui::Colour*, int) const { return p; }
    char* ink(char* p, std::int64_t) const { return p; }
    template <int Count>
    char* fixed(char* p, const ui::Colour*) const {
        return p;
    }
};

// Writes the cells of columns first … last of row y at p, then CR LF, and returns the end.
// Columns and rows outside the raster read as kNoColour, so their cells are D.
template <class Cells>
inline __attribute__((always_inline)) char* writeRow(char* p, const Cells& cells,
                                                     const ui::Raster& raster, std::int64_t first,
                                                     std::int64_t last, int y) {
    if (first <= last) {
        const bool rowInside = y >= 0 && y < raster.height();
        const std::int64_t inFirst = rowInside ? std::max<std::int64_t>(first, 0) : last + 1;
        const std::int64_t inLast =
            rowInside ? std::min<std::int64_t>(last, raster.width() - 1) : last;
        if (inFirst <= inLast) {
            p = cells.ink(p, inFirst - first);
            const ui::Colour* row = raster.pixels() + static_cast<std::size_t>(y) * raster.width();
            p = cells.cells(p, row + inFirst, static_cast<int>(inLast - inFirst + 1));
            p = cells.ink(p, last - inLast);
        } else {
            p = cells.ink(p, last - first + 1);
        }
    }
    std::memcpy(p, kLineBreak.data(), kLineBreak.size());
    return p + kLineBreak.size();
}

template <class Cells>
void writeHorizontal(char* p, const Cells& cells, const ui::Raster& raster, std::int64_t columns) {
    for (int y = 1; y <= kGlyphRows; ++y) p = writeRow(p, cells, raster, 1, columns, y);
}

// The 12 lines of a block of Count columns that lies wholly inside the raster, its first pixel
// at `pixels`.
template <int Count, class Cells>
char* writeBlock(char* p, const Cells& cells, const ui::Colour* pixels, int stride) {
    for (int y = 1; y <= kGlyphRows; ++y, pixels += stride) {
        if constexpr (requires { cells.template line<Count>(p, pixels); }) {
            p = cells.template line<Count>(p, pixels);
        } else {
            p = cells.template fixed<Count>(p, pixels);
            std::memcpy(p, kLineBreak.data(), kLineBreak.size());
            p += kLineBreak.size();
        }
    }
    return p;
}

template <class Cells>
void writeVertical(char* p, const Cells& cells, const ui::Raster& raster,
                   std::span<const std::int32_t> widths) {
    const bool rowsInside = raster.height() > kGlyphRows;
    std::int64_t x0 = 0;
    for (const std::int32_t w : widths) {
        const std::int64_t columns = std::int64_t{kPixelsPerByte} * w;
        const bool inside = rowsInside && x0 + columns < raster.width();
        // Row 1, column x0 + 1: only made where the block lies inside the raster.
        const auto first = [&] { return raster.pixels() + raster.width() + x0 + 1; };
        if (inside && w == 1) {
            p = writeBlock<kPixelsPerByte>(p, cells, first(), raster.width());
        } else if (inside && w == 2) {
            p = writeBlock<2 * kPixelsPerByte>(p, cells, first(), raster.width());
        } else {
            for (int y = 1; y <= kGlyphRows; ++y)
                p = writeRow(p, cells, raster, x0 + 1, x0 + columns, y);
        }
        if (w == 2) {
            std::memcpy(p, kLineBreak.data(), kLineBreak.size());
            p += kLineBreak.size();
        }
        x0 += columns;
    }
}

// Calls `write` with the writer that fits D.
template <class Write>
void withCells(const ui::Text& chars, Write&& write) {
    const std::size_t length = chars.length();
    if (length == 0) return write(NoCells(chars));
    switch (length) {
        case 4:
            return write(LaneCells<1>(chars));
        case 8:
            return write(LaneCells<2>(chars));
        case 12:
            return write(LaneCells<3>(chars));
        case 16:
            return write(LaneCells<4>(chars));
    }
    if (length <= 4) return write(GroupCells<16>(chars));
    if (length <= 8) return write(GroupCells<32>(chars));
    if (length <= 12) return write(GroupCells<48>(chars));
    if (length <= 16) return write(GroupCells<64>(chars));
    if (length <= 32) return write(ChunkCells(chars));
    return write(LongCells(chars));
}

// Makes room for `size` more bytes at the end of `out`, with the slack, and gives where they
// start; `finish` drops the slack again.
char* openPicture(std::string& out, std::size_t size) {
    const std::size_t start = out.size();
    out.resize(start + size + kSlack);
    return out.data() + start;
}
void finish(std::string& out) { out.resize(out.size() - kSlack); }

// Sizes that do not fit in a size_t come out as its largest value, so that no text is too long
// to be measured against a limit.
constexpr std::size_t kTooLarge = std::numeric_limits<std::size_t>::max();
std::size_t times(std::size_t a, std::size_t b) {
    std::size_t product;
    return __builtin_mul_overflow(a, b, &product) ? kTooLarge : product;
}
std::size_t add(std::size_t a, std::size_t b) {
    std::size_t sum;
    return __builtin_add_overflow(a, b, &sum) ? kTooLarge : sum;
}

// Any other style: one cell at a time, ink and blank of any lengths. A line takes at most
// `lineBound` bytes; the picture is cut to what was written.
char* writeStyledRow(char* p, const ui::Raster& raster, std::int64_t first, std::int64_t last,
                     int y, const PictureStyle& style) {
    for (std::int64_t x = first; x <= last; ++x) {
        const std::string_view cell =
            isWhiteCell(raster.pixelAt(static_cast<int>(x), y)) ? style.blank : style.ink;
        std::memcpy(p, cell.data(), cell.size());
        p += cell.size();
    }
    std::memcpy(p, style.lineBreak.data(), style.lineBreak.size());
    return p + style.lineBreak.size();
}

std::size_t lineBound(std::size_t columns, const PictureStyle& style) {
    return columns * std::max(style.ink.size(), style.blank.size()) + style.lineBreak.size();
}

// Whether `style` writes what the window writes for D = style.ink: |D| spaces for white and
// CR LF, so that the fast writers serve it.
bool isWindowStyle(const PictureStyle& style) {
    return style.lineBreak == kLineBreak && style.blank.size() == style.ink.size() &&
           style.blank.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

std::size_t horizontalPictureSize(std::size_t textLength, std::size_t charsLength) {
    const std::size_t line =
        add(times(times(kPixelsPerByte, textLength), charsLength), kLineBreak.size());
    return times(kGlyphRows, line);
}

void appendHorizontalPicture(std::string& out, const ui::Raster& raster, std::size_t textLength,
                             const ui::Text& chars) {
    char* p = openPicture(out, horizontalPictureSize(textLength, chars.length()));
    const auto columns = static_cast<std::int64_t>(kPixelsPerByte * textLength);
    withCells(chars, [&](const auto& cells) { writeHorizontal(p, cells, raster, columns); });
    finish(out);
}

void appendHorizontalPicture(std::string& out, const ui::Raster& raster, std::size_t textLength,
                             const PictureStyle& style) {
    if (isWindowStyle(style))
        return appendHorizontalPicture(out, raster, textLength, ui::Text(style.ink));
    const std::size_t start = out.size();
    const auto columns = static_cast<std::int64_t>(kPixelsPerByte * textLength);
    out.resize(start + kGlyphRows * lineBound(static_cast<std::size_t>(columns), style));
    char* p = out.data() + start;
    for (int y = 1; y <= kGlyphRows; ++y) p = writeStyledRow(p, raster, 1, columns, y, style);
    out.resize(static_cast<std::size_t>(p - out.data()));
}

std::size_t verticalPictureSize(std::span<const std::int32_t> widths, std::size_t charsLength) {
    std::size_t size = 0;
    for (const std::int32_t w : widths) {
        const std::size_t cells = times(kPixelsPerByte, static_cast<std::size_t>(w));
        size = add(size, times(kGlyphRows, add(times(cells, charsLength), kLineBreak.size())));
        if (w == 2) size = add(size, kLineBreak.size());
    }
    return size;
}

void appendVerticalPicture(std::string& out, const ui::Raster& raster,
                           std::span<const std::int32_t> widths, const ui::Text& chars) {
    char* p = openPicture(out, verticalPictureSize(widths, chars.length()));
    withCells(chars, [&](const auto& cells) { writeVertical(p, cells, raster, widths); });
    finish(out);
}

void appendVerticalPicture(std::string& out, const ui::Raster& raster,
                           std::span<const std::int32_t> widths, const PictureStyle& style) {
    if (isWindowStyle(style))
        return appendVerticalPicture(out, raster, widths, ui::Text(style.ink));
    const std::size_t start = out.size();
    std::size_t bound = 0;
    for (const std::int32_t w : widths)
        bound += kGlyphRows * lineBound(kPixelsPerByte * static_cast<std::size_t>(w), style) +
                 (w == 2 ? style.lineBreak.size() : 0);
    out.resize(start + bound);
    char* p = out.data() + start;
    std::int64_t x0 = 0;
    for (const std::int32_t w : widths) {
        const std::int64_t columns = std::int64_t{kPixelsPerByte} * w;
        for (int y = 1; y <= kGlyphRows; ++y)
            p = writeStyledRow(p, raster, x0 + 1, x0 + columns, y, style);
        if (w == 2) {
            std::memcpy(p, style.lineBreak.data(), style.lineBreak.size());
            p += style.lineBreak.size();
        }
        x0 += columns;
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

std::vector<std::int32_t> characterWidths(const ui::Text& text) {
    std::vector<std::int32_t> widths;
    for (std::size_t i = 0; i < text.length();) {
        const std::size_t len = text.charLengthAt(i);
        widths.push_back(static_cast<std::int32_t>(len));
        i += len;
    }
    return widths;
}

}  // namespace convert
