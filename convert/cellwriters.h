#pragma once

// The cell writers: each writes the cells of one style's ink and blank, the way that is fastest
// for their length, from a row of either raster (ColourRow, BitRow). Writing cells is most of a
// conversion. Every writer meets CellWriter, and PlainCells meets it for every style, which the
// others are checked against (fuzz target) and measured against (bench/pictures_bench, "plain"
// rows).

#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include "convert/cellrule.h"
#include "convert/picture.h"
#include "raster/colour.h"

namespace convert::cells {

// A picture is written into a buffer this much longer than the picture, so that cells may be
// stored as whole chunks that run over their end; the next cells, the line break or the final
// resize take care of the bytes beyond.
inline constexpr std::size_t kSlack = 64;

// Four pixels as one vector; two 64-bit words as one.
using Lanes = std::uint32_t __attribute__((vector_size(16)));
using Words = std::uint64_t __attribute__((vector_size(16)));

// A row of a Raster, from its first pixel, read by the cell rule.
class ColourRow {
public:
    explicit ColourRow(const raster::Colour* pixels) : m_pixels(pixels) {}
    // Whether a writer may read pixels past those it was given.
    static constexpr bool kReadsPast = false;

    bool white(std::int64_t x) const { return isWhiteCell(m_pixels[x]); }
    // Pixels x … x + 3, each lane all ones where the pixel is white.
    Lanes whiteLanes(std::int64_t x) const {
        Lanes v;
        std::memcpy(&v, m_pixels + x, sizeof v);
        return reinterpret_cast<Lanes>(v == (Lanes{} + raster::kWhite));
    }
    // Which of pixels x … x + 3 are white, as bits 0 … 3.
    unsigned white4(std::int64_t x) const {
        const Lanes bits = whiteLanes(x) & Lanes{1, 2, 4, 8};
        return bits[0] | bits[1] | bits[2] | bits[3];
    }
    // The same for pixels x … x + 7, as bits 0 … 7, and x … x + 15.
    unsigned white8(std::int64_t x) const { return white4(x) | white4(x + 4) << 4; }
    unsigned white16(std::int64_t x) const { return white8(x) | white8(x + 8) << 8; }

private:
    const raster::Colour* m_pixels;
};

// A row of a BitRaster: a pixel is white where its bit is clear. A read from a pixel of the row
// may run past its last pixel, into its word of zeros; a read must start inside the row.
class BitRow {
public:
    explicit BitRow(const std::uint64_t* words) : m_words(words) {}
    static constexpr bool kReadsPast = true;

    bool white(std::int64_t x) const { return !((m_words[x >> 6] >> (x & 63)) & 1); }
    // Pixels x … x + 63 as bits 0 … 63, set where inked.
    std::uint64_t ink64(std::int64_t x) const { return run(x).next(); }
    // Pixels x … x + 63, x + 64 … x + 127 and so on, 64 a call as ink64 gives them, the word
    // and the shifts worked out once.
    class Run {
    public:
        Run(const std::uint64_t* words, int shift) : m_word(words), m_shift(shift) {}
        std::uint64_t next() {
            const std::uint64_t ink = (m_word[0] >> m_shift) | ((m_word[1] << 1) << (63 - m_shift));
            ++m_word;
            return ink;
        }

    private:
        const std::uint64_t* m_word;
        int m_shift;
    };
    Run run(std::int64_t x) const { return Run(m_words + (x >> 6), static_cast<int>(x & 63)); }

    unsigned white4(std::int64_t x) const { return static_cast<unsigned>(~ink64(x) & 15); }
    unsigned white8(std::int64_t x) const { return static_cast<unsigned>(~ink64(x) & 255); }
    unsigned white16(std::int64_t x) const { return static_cast<unsigned>(~ink64(x) & 0xFFFF); }
    Lanes whiteLanes(std::int64_t x) const {
        const Lanes bit = (Lanes{} + white4(x)) & Lanes{1, 2, 4, 8};
        return reinterpret_cast<Lanes>(bit != 0);
    }

private:
    const std::uint64_t* m_words;
};

/// What a writer offers, for the rows of one raster; each call returns the end of what it wrote
/// and may write up to kSlack bytes beyond it.
template <class W, class Row>
concept CellWriterOf = std::constructible_from<W, const PictureStyle&> &&
    requires(const W w, char* p, const Row row, std::int64_t x, int count, std::int64_t n) {
    // The cells of `count` pixels of a raster row, from pixel x.
    { w.cells(p, row, x, count) } -> std::same_as<char*>;
    // `n` inked cells, for columns outside the raster.
    { w.ink(p, n) } -> std::same_as<char*>;
    // The cells of exactly 6 or 12 pixels from x, for the blocks of the vertical picture.
    { w.template fixed<6>(p, row, x) } -> std::same_as<char*>;
    { w.template fixed<12>(p, row, x) } -> std::same_as<char*>;
};
template <class W>
concept CellWriter = CellWriterOf<W, ColourRow> && CellWriterOf<W, BitRow>;

// Masks of eight pixels, for each byte of their whiteness: 16-bit lane (or, Length 1, byte) k
// all ones where bit k is set. A constant table, so that a writer has none to make.
template <std::size_t Length>
inline constexpr auto kSpreadBits = [] {
    std::array<std::array<std::uint64_t, Length>, 256> table{};
    for (std::size_t bits = 0; bits < 256; ++bits)
        for (std::size_t k = 0; k < 8; ++k)
            if ((bits >> k) & 1)
                table[bits][k * Length / 8] |= (~std::uint64_t{0} >> (64 - 8 * Length))
                                               << (8 * Length * k % 64);
    return table;
}();

// D of 1 or 2 bytes: 16 bytes of cells at a time, 16 or 8 pixels, from their whiteness spread
// over the bytes (for 1 byte by unpacking, for 2 by kSpreadBits) and laid over 16 bytes of ink
// and of blank.
template <std::size_t Length>
class ByteCells {
    static_assert(Length == 1 || Length == 2);
    // Pixels a vector holds.
    static constexpr int kPixels = static_cast<int>(16 / Length);
    static constexpr int kLength = static_cast<int>(Length);

public:
    explicit ByteCells(const PictureStyle& style) {
        char ink[16], blank[16];
        for (std::size_t k = 0; k < 16; k += Length) {
            std::memcpy(ink + k, style.ink.data(), Length);
            std::memcpy(blank + k, style.blank.data(), Length);
        }
        std::memcpy(&m_ink, ink, sizeof ink);
        std::memcpy(&m_inkToBlank, blank, sizeof blank);
        m_inkToBlank ^= m_ink;
    }

    template <class Row>
    char* cells(char* p, const Row row, std::int64_t x, int count) const {
        // In locals: a store through p could change the members, as far as the compiler knows.
        const Words ink = m_ink, inkToBlank = m_inkToBlank;
        // 16 bytes of cells, blank where `white` is all ones.
        const auto put = [&](char* q, const Words white) {
            const Words cells = ink ^ (inkToBlank & white);
            std::memcpy(q, &cells, sizeof cells);
        };
        const auto store = [&](char* q, std::uint64_t white) { put(q, spread(white)); };
        char* const end = p + count * kLength;
        if (!Row::kReadsPast && count < kPixels) {
            for (int i = 0; i < count; ++i, p += Length) {
                const Words white = Words{} - static_cast<std::uint64_t>(row.white(x + i));
                const Words cell = ink ^ (inkToBlank & white);
                std::memcpy(p, &cell, Length);
            }
            return end;
        }
        int i = 0;
        if constexpr (std::is_same_v<Row, BitRow> && Length == 1) {
            // 64 pixels a read, spread over 64 bytes at once; the last read's vectors as far as
            // the row has pixels.
            BitRow::Run run = row.run(x);
            for (; i + 64 <= count; i += 64) {
                char* const q = p + i;
                spreadBytes(~run.next(), [&](int k, const Words white) { put(q + 16 * k, white); });
            }
            if (i < count) {
                char* const q = p + i;
                const int rest = count - i;
                spreadBytes(~run.next(), [&](int k, const Words white) {
                    if (16 * k < rest) put(q + 16 * k, white);
                });
            }
            return end;
        }
        if constexpr (std::is_same_v<Row, BitRow>) {
            // 64 pixels a read, taken apart by constant shifts (a shift by a variable costs more).
            BitRow::Run run = row.run(x);
            for (; i + 64 <= count; i += 64) {
                std::uint64_t white = ~run.next();
                char* q = p + i * kLength;
#pragma GCC unroll 8
                for (int k = 0; k < 64 / kPixels; ++k, white >>= kPixels, q += 16) store(q, white);
            }
        }
        for (; i + kPixels <= count; i += kPixels) store(p + i * kLength, whiteOf(row, x + i));
        if (i < count) {
            // A bit row reads on past its last pixels; a colour row writes the last ones again.
            if constexpr (Row::kReadsPast)
                store(p + i * kLength, whiteOf(row, x + i));
            else
                store(end - 16, whiteOf(row, x + count - kPixels));
        }
        return end;
    }

    template <int Count, class Row>
    char* fixed(char* p, const Row row, std::int64_t x) const {
        return cells(p, row, x, Count);
    }

    char* ink(char* p, std::int64_t count) const {
        char* const end = p + count * kLength;
        const Words ink = m_ink;
        for (; p < end; p += 16) std::memcpy(p, &ink, sizeof ink);
        return end;
    }

private:
    // Whiteness of kPixels pixels from x, as bits.
    template <class Row>
    static std::uint64_t whiteOf(const Row row, std::int64_t x) {
        if constexpr (Length == 1)
            return row.white16(x);
        else
            return row.white8(x);
    }

    // The whiteness of 64 pixels spread over 64 bytes, given to `take` as four vectors: each
    // byte of it unpacked to 8 bytes (three unpacks make all four), each of those all ones where
    // its own bit is set. SSE2 has no byte shuffle that would do it in one.
    template <class Take>
    __attribute__((always_inline)) static void spreadBytes(std::uint64_t white, Take&& take) {
        using Bytes = std::uint8_t __attribute__((vector_size(16)));
        const Bytes b = reinterpret_cast<Bytes>(Words{white, 0});
        const Bytes two =
            __builtin_shufflevector(b, b, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
        const Bytes low =
            __builtin_shufflevector(two, two, 0, 1, 0, 1, 2, 3, 2, 3, 4, 5, 4, 5, 6, 7, 6, 7);
        const Bytes high = __builtin_shufflevector(two, two, 8, 9, 8, 9, 10, 11, 10, 11, 12, 13, 12,
                                                   13, 14, 15, 14, 15);
        const Bytes bit = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
        const auto masks = [&](const Bytes eight) {
            return reinterpret_cast<Words>((eight & bit) == bit);
        };
        take(0, masks(__builtin_shufflevector(low, low, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6,
                                              7)));
        take(1, masks(__builtin_shufflevector(low, low, 8, 9, 10, 11, 8, 9, 10, 11, 12, 13, 14, 15,
                                              12, 13, 14, 15)));
        take(2, masks(__builtin_shufflevector(high, high, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7, 4, 5,
                                              6, 7)));
        take(3, masks(__builtin_shufflevector(high, high, 8, 9, 10, 11, 8, 9, 10, 11, 12, 13, 14,
                                              15, 12, 13, 14, 15)));
    }

    // The whiteness of kPixels pixels, the low bits of `white`, spread over the bytes of cells.
    static Words spread(std::uint64_t white) {
        Words mask{};
        if constexpr (Length == 1)
            spreadBytes(white, [&](int k, const Words first) {
                if (k == 0) mask = first;
            });
        else
            std::memcpy(&mask, kSpreadBits<2>[white & 255].data(), sizeof mask);
        return mask;
    }

    Words m_ink;
    Words m_inkToBlank;
};

// D of up to 32 bytes: four cells at a time, looked up whole in a table of the 16 patterns of
// ink and blank that four cells can make, each padded to `Chunk` bytes (whole 16-byte moves, at
// least 4·|D| and less than 4·|D| + kSlack, since a pattern runs over its four cells' end).
// Cells longer than 16 bytes take fewer moves so than one at a time (5 for four cells of
// 17 bytes, HTML's, against 8).
template <std::size_t Chunk>
class GroupCells {
public:
    explicit GroupCells(const PictureStyle& style) : m_length(style.ink.size()) {
        // Each cell is stored as a whole 32-byte chunk; the patterns follow each other, so only
        // the last one runs over, into the padding.
        char cell[2][32] = {};
        std::memcpy(cell[0], style.ink.data(), m_length);
        std::memcpy(cell[1], style.blank.data(), m_length);
        for (std::size_t pattern = 0; pattern < 16; ++pattern)
            for (std::size_t k = 0; k < 4; ++k)
                std::memcpy(m_table + pattern * kStride + k * m_length, cell[(pattern >> k) & 1],
                            32);
    }

    template <class Row>
    char* cells(char* p, const Row row, std::int64_t x0, int count) const {
        const std::size_t length = m_length;
        const std::size_t group = 4 * length;
        if (count < 4) {
            for (int x = 0; x < count; ++x, p += length)
                std::memcpy(p, pattern(row.white(x0 + x) ? 15 : 0), kCell);
            return p;
        }
        char* const end = p + count * length;
        int x = 0;
        if constexpr (std::is_same_v<Row, BitRow>) {
            // 64 pixels a read.
            BitRow::Run run = row.run(x0);
            for (; x + 64 <= count; x += 64) {
                std::uint64_t white = ~run.next();
#pragma GCC unroll 16
                for (int k = 0; k < 16; ++k, white >>= 4, p += group)
                    std::memcpy(p, pattern(white & 15), Chunk);
            }
            // The whole groups of the rest from one more read, past the row's end if need be.
            if (x + 4 <= count) {
                std::uint64_t white = ~run.next();
                for (; x + 4 <= count; x += 4, white >>= 4, p += group)
                    std::memcpy(p, pattern(white & 15), Chunk);
            }
        }
        for (; x + 8 <= count; x += 8) {
            const unsigned a = row.white4(x0 + x);
            const unsigned b = row.white4(x0 + x + 4);
            std::memcpy(p, pattern(a), Chunk);
            std::memcpy(p + group, pattern(b), Chunk);
            p += 2 * group;
        }
        if (x + 4 <= count) {
            std::memcpy(p, pattern(row.white4(x0 + x)), Chunk);
            x += 4;
        }
        // The last cells as the last four, again: those before them come out the same.
        if (x < count) std::memcpy(end - group, pattern(row.white4(x0 + count - 4)), Chunk);
        return end;
    }

    // The cells of exactly Count pixels (at least 4), for the blocks of the vertical picture.
    template <int Count, class Row>
    char* fixed(char* p, const Row row, std::int64_t x0) const {
        static_assert(Count >= 4);
        const std::size_t length = m_length;
        if constexpr (std::is_same_v<Row, BitRow>) {
            // All Count pixels in one read.
            const std::uint64_t white = ~row.ink64(x0);
            for (int x = 0; x + 4 <= Count; x += 4)
                std::memcpy(p + x * length, pattern((white >> x) & 15), Chunk);
            if constexpr (Count % 4 != 0)
                std::memcpy(p + (Count - 4) * length, pattern((white >> (Count - 4)) & 15), Chunk);
        } else {
            for (int x = 0; x + 4 <= Count; x += 4)
                std::memcpy(p + x * length, pattern(row.white4(x0 + x)), Chunk);
            if constexpr (Count % 4 != 0)
                std::memcpy(p + (Count - 4) * length, pattern(row.white4(x0 + Count - 4)), Chunk);
        }
        return p + Count * length;
    }

    char* ink(char* p, std::int64_t count) const {
        std::int64_t x = 0;
        for (; x + 4 <= count; x += 4, p += 4 * m_length) std::memcpy(p, pattern(0), Chunk);
        for (; x < count; ++x, p += m_length) std::memcpy(p, pattern(0), kCell);
        return p;
    }

private:
    // A single cell is stored as the start of a pattern, as few bytes as hold it: a whole
    // pattern would run too far over the end.
    static constexpr std::size_t kCell = Chunk <= 64 ? 16 : 32;

    // Patterns lie a power of two apart, so that finding one from the pixels' bits takes a
    // shift and a mask.
    static constexpr std::size_t kStride = std::bit_ceil(Chunk);

    const char* pattern(std::uint64_t whiteCells) const { return m_table + whiteCells * kStride; }

    std::size_t m_length;
    // The 16 patterns, kStride bytes apart, and room for the last one's overrun.
    alignas(16) char m_table[16 * kStride + 32];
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
        m_lineInk = Lanes{m_ink[0][0], m_ink[0][0], lineWord, 0};
        m_lineInkToBlank = Lanes{m_inkToBlank[0][0], m_inkToBlank[0][0], 0, 0};
    }

    // Inlined into the row loop, where the members stay in registers: out of line, every store
    // through p would reload them.
    template <class Row>
    __attribute__((always_inline)) char* cells(char* p, const Row row, std::int64_t x0,
                                               int count) const {
        if (count < 4) {
            for (int x = 0; x < count; ++x) one(p + 4 * K * x, row.white(x0 + x));
            return p + 4 * K * count;
        }
        int x = 0;
        for (; x + 8 <= count; x += 8) {
            four(p + 4 * K * x, row.whiteLanes(x0 + x));
            four(p + 4 * K * (x + 4), row.whiteLanes(x0 + x + 4));
        }
        if (x + 4 <= count) four(p + 4 * K * x, row.whiteLanes(x0 + x)), x += 4;
        // The last cells as the last four, again: those before them come out the same.
        if (x < count) four(p + 4 * K * (count - 4), row.whiteLanes(x0 + count - 4));
        return p + 4 * K * count;
    }

    // The cells of exactly Count pixels (at least 4), for the blocks of the vertical picture.
    template <int Count, class Row>
    char* fixed(char* p, const Row row, std::int64_t x0) const {
        static_assert(Count >= 4);
        for (int x = 0; x + 4 <= Count; x += 4) four(p + 4 * K * x, row.whiteLanes(x0 + x));
        if constexpr (Count % 4 != 0) four(p + 4 * K * (Count - 4), row.whiteLanes(x0 + Count - 4));
        return p + 4 * K * Count;
    }

    // For a D of 4 bytes, the 6 cells of a half-width block's line and its line break in two
    // moves: the last two cells and the break are one vector.
    static constexpr bool kHasHalfWidthLine = K == 1;
    bool lineBreakFitsVector() const { return m_lineBreakFitsVector; }
    template <class Row, class End>
    char* halfWidthLine(char* p, const Row row, std::int64_t x0, const End& end) const {
        four(p, row.whiteLanes(x0));
        const Lanes v = row.whiteLanes(x0 + 2);
        const Lanes white = __builtin_shufflevector(v, v, 2, 3, 0, 0);
        const Lanes cells = m_lineInk ^ (m_lineInkToBlank & white);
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
    // Lanes 4·V … 4·V + 3 of four cells take the masks of the cells they belong to.
    template <int V>
    static Lanes spread(Lanes white) {
        return __builtin_shufflevector(white, white, (4 * V) / K, (4 * V + 1) / K, (4 * V + 2) / K,
                                       (4 * V + 3) / K);
    }
    template <int V>
    void store(char* p, Lanes white) const {
        const Lanes cells = m_ink[V] ^ (m_inkToBlank[V] & spread<V>(white));
        std::memcpy(p + 16 * V, &cells, sizeof cells);
    }

    // Four cells, each lane of `white` all ones where its pixel is white.
    void four(char* p, Lanes white) const {
        [&]<int... V>(std::integer_sequence<int, V...>) { (store<V>(p, white), ...); }
        (std::make_integer_sequence<int, K>{});
    }

    // One cell, as the first 16 bytes of four.
    void one(char* p, bool isWhite) const {
        const Lanes white = Lanes{} - static_cast<std::uint32_t>(isWhite);
        const Lanes cells = m_ink[0] ^ (m_inkToBlank[0] & white);
        std::memcpy(p, &cells, sizeof cells);
    }

    // Four cells of D, and how they differ from four blanks.
    Lanes m_ink[K];
    Lanes m_inkToBlank[K];
    // Two cells of a 4-byte D and a line break.
    bool m_lineBreakFitsVector;
    Lanes m_lineInk;
    Lanes m_lineInkToBlank;
};

// Any ink and blank, of different lengths too (a terminal's UTF-8 D against its width in
// spaces), or of more than 32 bytes: each cell as a chunk of its own length, or by memcpy when
// longer.
class PlainCells {
public:
    explicit PlainCells(const PictureStyle& style) : m_ink(style.ink), m_blank(style.blank) {
        m_chunked = m_ink.size() <= sizeof m_chunks[0] && m_blank.size() <= sizeof m_chunks[0];
        if (m_chunked) {
            std::memcpy(m_chunks[0], m_ink.data(), m_ink.size());
            std::memcpy(m_chunks[1], m_blank.data(), m_blank.size());
        }
        m_lengths[0] = m_ink.size();
        m_lengths[1] = m_blank.size();
    }

    template <class Row>
    char* cells(char* p, const Row row, std::int64_t x0, int count) const {
        for (int x = 0; x < count; ++x) {
            const bool white = row.white(x0 + x);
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

    template <int Count, class Row>
    char* fixed(char* p, const Row row, std::int64_t x0) const {
        return cells(p, row, x0, Count);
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
    template <class Row>
    char* cells(char* p, const Row, std::int64_t, int) const {
        return p;
    }
    char* ink(char* p, std::int64_t) const { return p; }
    template <int Count, class Row>
    char* fixed(char* p, const Row, std::int64_t) const {
        return p;
    }
};

static_assert(CellWriter<ByteCells<1>> && CellWriter<ByteCells<2>>);
static_assert(CellWriter<GroupCells<16>> && CellWriter<GroupCells<64>>);
static_assert(CellWriter<LaneCells<1>> && CellWriter<LaneCells<4>>);
static_assert(CellWriter<GroupCells<128>> && CellWriter<PlainCells> && CellWriter<NoCells>);

/// Calls `write` with the type of the writer that fits the style's ink and blank, for the rows
/// of a Raster (ColourRow) or a BitRaster (BitRow).
template <class Row, class Write>
char* withCells(const PictureStyle& style, Writers writers, Write&& write) {
    if (writers == Writers::Plain || style.ink.size() != style.blank.size())
        return write(std::type_identity<PlainCells>{});
    const std::size_t length = style.ink.size();
    if (length == 0) return write(std::type_identity<NoCells>{});
    // Four patterns a table suit a colour row's four pixels a compare; a bit row gives 16 or 8
    // pixels at once, and spreading four bits over lanes costs it more than a table look-up.
    if constexpr (std::is_same_v<Row, BitRow>) {
        if (length == 1) return write(std::type_identity<ByteCells<1>>{});
        if (length == 2) return write(std::type_identity<ByteCells<2>>{});
    } else {
        switch (length) {
            case 4:
                return write(std::type_identity<LaneCells<1>>{});
            case 8:
                return write(std::type_identity<LaneCells<2>>{});
            case 12:
                return write(std::type_identity<LaneCells<3>>{});
            case 16:
                return write(std::type_identity<LaneCells<4>>{});
        }
    }
    if (length <= 4) return write(std::type_identity<GroupCells<16>>{});
    if (length <= 8) return write(std::type_identity<GroupCells<32>>{});
    if (length <= 12) return write(std::type_identity<GroupCells<48>>{});
    if (length <= 16) return write(std::type_identity<GroupCells<64>>{});
    // HTML's cells of a 4-byte D are 17 bytes; longer ones share one size of patterns, which
    // keeps the code smaller.
    if (length <= 20) return write(std::type_identity<GroupCells<80>>{});
    if (length <= 32) return write(std::type_identity<GroupCells<128>>{});
    return write(std::type_identity<PlainCells>{});
}

}  // namespace convert::cells
