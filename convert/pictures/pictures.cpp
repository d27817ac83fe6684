#include "convert/pictures.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>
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

// Writing cells is most of a conversion. A writer for one style's ink and blank offers
//   cells(p, pixels, count): the cells of `count` pixels of one raster row;
//   ink(p, count): `count` inked cells, for columns outside the raster;
//   fixed<Count>(p, pixels): the cells of exactly Count pixels, for the vertical blocks;
// each returns the end of what it wrote and may write up to kSlack bytes beyond it. All but the
// last take an ink and a blank of the same length, the window's D and |D| spaces among them.

// The end of a line, stored as one chunk like the cells where it is short enough. Its length
// N is part of the type for the usual ones (LF, CR LF), so that the place of the next line
// does not wait on a load; N = 0 stands for any other.
template <std::size_t N>
class LineEnd {
public:
    explicit LineEnd(std::string_view lineBreak) : m_text(lineBreak) {
        std::memcpy(m_chunk, lineBreak.data(), std::min(lineBreak.size(), sizeof m_chunk));
    }
    std::size_t length() const {
        if constexpr (N != 0) return N;
        return m_text.size();
    }
    char* write(char* p) const {
        if constexpr (N != 0) {
            std::memcpy(p, m_chunk, N);
            return p + N;
        }
        if (m_text.size() <= sizeof m_chunk)
            std::memcpy(p, m_chunk, sizeof m_chunk);
        else
            std::memcpy(p, m_text.data(), m_text.size());
        return p + m_text.size();
    }

private:
    std::string_view m_text;
    char m_chunk[16] = {};
};

// Calls `write` with the type of the line end that fits `lineBreak`.
template <class Write>
char* withLineEnd(std::string_view lineBreak, Write&& write) {
    switch (lineBreak.size()) {
        case 1:
            return write(std::type_identity<LineEnd<1>>{});
        case 2:
            return write(std::type_identity<LineEnd<2>>{});
        default:
            return write(std::type_identity<LineEnd<0>>{});
    }
}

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
    explicit GroupCells(const PictureStyle& style) : m_length(style.ink.size()) {
        // Each cell is stored as a whole 16-byte chunk; the patterns follow each other, so only
        // the last one runs over, into the padding.
        char cell[2][16] = {};
        std::memcpy(cell[0], style.ink.data(), m_length);
        std::memcpy(cell[1], style.blank.data(), m_length);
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
    explicit LaneCells(const PictureStyle& style) {
        const std::string_view lineBreak = style.lineBreak;
        char ink[4 * 4 * K], blank[4 * 4 * K];
        for (int cell = 0; cell < 4; ++cell) {
            std::memcpy(ink + 4 * K * cell, style.ink.data(), 4 * K);
            std::memcpy(blank + 4 * K * cell, style.blank.data(), 4 * K);
        }
        std::memcpy(m_ink, ink, sizeof m_ink);
        std::memcpy(m_inkToBlank, blank, sizeof m_inkToBlank);
        for (int v = 0; v < K; ++v) m_inkToBlank[v] ^= m_ink[v];
        // Two cells and a line break of up to 4 bytes make one vector.
        m_lineBreakFitsVector = lineBreak.size() <= 4;
        std::uint32_t lineWord = 0;
        std::memcpy(&lineWord, lineBreak.data(), std::min<std::size_t>(lineBreak.size(), 4));
        m_lineInk = Vector{m_ink[0][0], m_ink[0][0], lineWord, 0};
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
    static constexpr bool kHasHalfWidthLine = K == 1;
    bool lineBreakFitsVector() const { return m_lineBreakFitsVector; }
    template <class End>
    char* halfWidthLine(char* p, const ui::Colour* pixels, const End& end) const {
        four(p, pixels);
        Vector v;
        std::memcpy(&v, pixels + 2, sizeof v);
        const Vector lastTwo = __builtin_shufflevector(v, v, 2, 3, 0, 0);
        const Vector white = reinterpret_cast<Vector>(lastTwo == (Vector{} + ui::kWhite));
        const Vector cells = m_lineInk ^ (m_lineInkToBlank & white);
        std::memcpy(p + 16, &cells, sizeof cells);
        return p + 4 * kPixelsPerByte + end.length();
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
    bool m_lineBreakFitsVector;
    Vector m_lineInk;
    Vector m_lineInkToBlank;
};

// D of 17 to 32 bytes: one cell at a time, as a whole 32-byte chunk.
class ChunkCells {
public:
    explicit ChunkCells(const PictureStyle& style) : m_length(style.ink.size()) {
        std::memcpy(m_chunks[0], style.ink.data(), m_length);
        std::memcpy(m_chunks[1], style.blank.data(), m_length);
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
    // The ink and the blank, indexed by whether the pixel is white.
    char m_chunks[2][32] = {};
};

// An ink and a blank of different lengths (a terminal's UTF-8 D against its code-page-936
// width in spaces), or of more than 32 bytes: each cell as a chunk of its own length, or by
// memcpy when longer.
class UnevenCells {
public:
    explicit UnevenCells(const PictureStyle& style) : m_ink(style.ink), m_blank(style.blank) {
        m_chunked = m_ink.size() <= sizeof m_chunks[0] && m_blank.size() <= sizeof m_chunks[0];
        if (m_chunked) {
            std::memcpy(m_chunks[0], m_ink.data(), m_ink.size());
            std::memcpy(m_chunks[1], m_blank.data(), m_blank.size());
        }
        m_lengths[0] = m_ink.size();
        m_lengths[1] = m_blank.size();
    }

    char* cells(char* p, const ui::Colour* pixels, int count) const {
        for (int x = 0; x < count; ++x) {
            const bool white = isWhiteCell(pixels[x]);
            if (m_chunked)
                std::memcpy(p, m_chunks[white], sizeof m_chunks[0]);
            else
                std::memcpy(p, white ? m_blank.data() : m_ink.data(), m_lengths[white]);
            p += m_lengths[white];
        }
        return p;
    }

    char* ink(char* p, std::int64_t count) const {
        for (std::int64_t x = 0; x < count; ++x) {
            if (m_chunked)
                std::memcpy(p, m_chunks[0], sizeof m_chunks[0]);
            else
                std::memcpy(p, m_ink.data(), m_ink.size());
            p += m_ink.size();
        }
        return p;
    }

    template <int Count>
    char* fixed(char* p, const ui::Colour* pixels) const {
        return cells(p, pixels, Count);
    }

private:
    std::string_view m_ink;
    std::string_view m_blank;
    bool m_chunked;
    std::size_t m_lengths[2];
    char m_chunks[2][32] = {};
};

// An empty ink and blank: every line is just its line break.
struct NoCells {
    explicit NoCells(const PictureStyle&) {}
    char* cells(char* p, const ui::Colour*, int) const { return p; }
    char* ink(char* p, std::int64_t) const { return p; }
    template <int Count>
    char* fixed(char* p, const ui::Colour*) const {
        return p;
    }
};

// Writes the cells of columns first … last of row y at p, then the line's end, and returns the
// end. Columns and rows outside the raster read as kNoColour, so their cells are ink.
template <class Cells, class End>
inline __attribute__((always_inline)) char* writeRow(char* p, const Cells& cells, const End& end,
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
    return end.write(p);
}

template <class Cells, class End>
inline __attribute__((always_inline)) char* writeHorizontal(char* p, const Cells& cells,
                                                            const End& end,
                                                            const ui::Raster& raster,
                                                            std::int64_t columns) {
    for (int y = 1; y <= kGlyphRows; ++y) p = writeRow(p, cells, end, raster, 1, columns, y);
    return p;
}

// The 12 lines of a block of Count columns that lies wholly inside the raster, its first pixel
// at `pixels`.
template <int Count, class Cells, class End>
char* writeBlock(char* p, const Cells& cells, const End& end, const ui::Colour* pixels,
                 int stride) {
    if constexpr (requires { Cells::kHasHalfWidthLine; }) {
        if constexpr (Cells::kHasHalfWidthLine && Count == kPixelsPerByte) {
            if (cells.lineBreakFitsVector()) {
                for (int y = 1; y <= kGlyphRows; ++y, pixels += stride)
                    p = cells.halfWidthLine(p, pixels, end);
                return p;
            }
        }
    }
    for (int y = 1; y <= kGlyphRows; ++y, pixels += stride)
        p = end.write(cells.template fixed<Count>(p, pixels));
    return p;
}

template <class Cells, class End>
inline __attribute__((always_inline)) char* writeVertical(char* p, const Cells& cells,
                                                          const End& end, const ui::Raster& raster,
                                                          std::span<const std::int32_t> widths) {
    const bool rowsInside = raster.height() > kGlyphRows;
    std::int64_t x0 = 0;
    for (const std::int32_t w : widths) {
        const std::int64_t columns = std::int64_t{kPixelsPerByte} * w;
        const bool inside = rowsInside && x0 + columns < raster.width();
        // Row 1, column x0 + 1: only made where the block lies inside the raster.
        const auto first = [&] { return raster.pixels() + raster.width() + x0 + 1; };
        if (inside && w == 1) {
            p = writeBlock<kPixelsPerByte>(p, cells, end, first(), raster.width());
        } else if (inside && w == 2) {
            p = writeBlock<2 * kPixelsPerByte>(p, cells, end, first(), raster.width());
        } else {
            for (int y = 1; y <= kGlyphRows; ++y)
                p = writeRow(p, cells, end, raster, x0 + 1, x0 + columns, y);
        }
        if (w == 2) p = end.write(p);
        x0 += columns;
    }
    return p;
}

// Calls `write` with the type of the writer that fits the style's ink and blank. The writer is
// made where it is used, as a local object, so that the cells' stores cannot touch it and its
// patterns stay in registers.
template <class Write>
char* withCells(const PictureStyle& style, Write&& write) {
    if (style.ink.size() != style.blank.size()) return write(std::type_identity<UnevenCells>{});
    switch (style.ink.size()) {
        case 0:
            return write(std::type_identity<NoCells>{});
        case 4:
            return write(std::type_identity<LaneCells<1>>{});
        case 8:
            return write(std::type_identity<LaneCells<2>>{});
        case 12:
            return write(std::type_identity<LaneCells<3>>{});
        case 16:
            return write(std::type_identity<LaneCells<4>>{});
    }
    const std::size_t length = style.ink.size();
    if (length <= 4) return write(std::type_identity<GroupCells<16>>{});
    if (length <= 8) return write(std::type_identity<GroupCells<32>>{});
    if (length <= 12) return write(std::type_identity<GroupCells<48>>{});
    if (length <= 16) return write(std::type_identity<GroupCells<64>>{});
    if (length <= 32) return write(std::type_identity<ChunkCells>{});
    return write(std::type_identity<UnevenCells>{});
}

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

// The bytes of 12 lines of `cells` cells each, with cells and line ends of these lengths.
std::size_t blockSize(std::size_t cells, std::size_t cellLength, std::size_t lineBreakLength) {
    return times(kGlyphRows, add(times(cells, cellLength), lineBreakLength));
}

// Bytes of the vertical picture, with cells and line ends of these lengths.
std::size_t verticalSize(std::span<const std::int32_t> widths, std::size_t cellLength,
                         std::size_t lineBreakLength) {
    std::size_t size = 0;
    for (const std::int32_t w : widths) {
        const std::size_t cells = times(kPixelsPerByte, static_cast<std::size_t>(w));
        size = add(size, blockSize(cells, cellLength, lineBreakLength));
        if (w == 2) size = add(size, lineBreakLength);
    }
    return size;
}

// Writes a picture of at most `bound` bytes at the end of `out` and keeps what `write` wrote: it
// gets where to start and gives back where it ended. The string is made longer by some slack
// while it is written, so that cells may run over their end.
template <class Write>
void appendPicture(std::string& out, std::size_t bound, Write&& write) {
    const std::size_t start = out.size();
    out.resize(add(add(start, bound), kSlack));
    const char* end = write(out.data() + start);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace

std::size_t horizontalPictureSize(std::size_t textLength, std::size_t charsLength) {
    return blockSize(times(kPixelsPerByte, textLength), charsLength, kLineBreak.size());
}

void appendHorizontalPicture(std::string& out, const ui::Raster& raster, std::size_t textLength,
                             const ui::Text& chars) {
    const std::string blank(chars.length(), ' ');
    appendHorizontalPicture(out, raster, textLength, PictureStyle{chars.bytes(), blank});
}

void appendHorizontalPicture(std::string& out, const ui::Raster& raster, std::size_t textLength,
                             const PictureStyle& style) {
    const std::size_t cellLength = std::max(style.ink.size(), style.blank.size());
    const std::size_t columns = times(kPixelsPerByte, textLength);
    appendPicture(out, blockSize(columns, cellLength, style.lineBreak.size()), [&](char* p) {
        return withCells(style, [&]<class Cells>(std::type_identity<Cells>) {
            return withLineEnd(style.lineBreak, [&]<class End>(std::type_identity<End>) {
                const Cells cells(style);
                const End end(style.lineBreak);
                return writeHorizontal(p, cells, end, raster, static_cast<std::int64_t>(columns));
            });
        });
    });
}

std::size_t verticalPictureSize(std::span<const std::int32_t> widths, std::size_t charsLength) {
    return verticalSize(widths, charsLength, kLineBreak.size());
}

void appendVerticalPicture(std::string& out, const ui::Raster& raster,
                           std::span<const std::int32_t> widths, const ui::Text& chars) {
    const std::string blank(chars.length(), ' ');
    appendVerticalPicture(out, raster, widths, PictureStyle{chars.bytes(), blank});
}

void appendVerticalPicture(std::string& out, const ui::Raster& raster,
                           std::span<const std::int32_t> widths, const PictureStyle& style) {
    const std::size_t cellLength = std::max(style.ink.size(), style.blank.size());
    appendPicture(out, verticalSize(widths, cellLength, style.lineBreak.size()), [&](char* p) {
        return withCells(style, [&]<class Cells>(std::type_identity<Cells>) {
            return withLineEnd(style.lineBreak, [&]<class End>(std::type_identity<End>) {
                const Cells cells(style);
                const End end(style.lineBreak);
                return writeVertical(p, cells, end, raster, widths);
            });
        });
    });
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
