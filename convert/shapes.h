#pragma once

// The writer of the cells of pictures that are more than one uncoloured pixel a cell: the
// block and braille shapes, coloured cells, and pictures moved within a width. A line's cells
// come from up to four pixel rows at once, 64 columns a read; uncoloured, every 8 bits of those
// rows (a group of cells) are one look-up in a table of the group's text made for the style.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "cellwriters.h"
#include "convert/cellrule.h"
#include "convert/colours.h"
#include "convert/picture.h"
#include "raster/raster.h"
#include "writing.h"

namespace convert::shapes {

using Geometry = CellPixels;
constexpr Geometry geometryOf(CellShape shape) { return cellPixels(shape); }

/// Whether pictures in `style` are written by ShapedCells rather than the pixel writers.
inline bool shaped(const PictureStyle& style) {
    return style.shape != CellShape::Pixels || style.colouring.on() || style.alignWidth > 0;
}

/// The character of a cell of `shape` (not Pixels) whose inked pixels are the bits of
/// `pattern`: row by row from the top, each row's pixels from the left, from bit 0.
std::string characterOf(CellShape shape, unsigned pattern);

/// What opens `colour` in `style`'s cells: SGR, or a span's start (of one length for every
/// colour, six hex digits); and what closes it: the terminal's default foreground, or a
/// span's end.
std::string openOf(const PictureStyle& style, Rgb colour);
std::string closeOf(const PictureStyle& style);

/// Texts of equal stride, each padded, so that one is copied as a whole chunk.
class TextTable {
public:
    /// Holds `texts`, at a stride of the longest rounded up to 16 bytes, or of `longStride`
    /// where it is longer and that is more than 64.
    void assign(const std::vector<std::string>& texts, std::size_t longStride = 0);
    /// Empties the table for texts of at most `stride` bytes (a multiple of 16), added by add().
    void start(std::size_t stride);
    void add(std::string_view text);
    /// Makes room for `texts` more texts at once.
    void reserve(std::size_t texts) {
        m_bytes.reserve((m_lengths.size() + texts) * m_stride + 64);
        m_lengths.reserve(m_lengths.size() + texts);
    }
    /// Adds the text that `write` writes at the pointer it is given (at most the stride, and
    /// up to 32 bytes past its end, within the stride and 64 bytes more) and whose end it
    /// returns.
    template <class Write>
    void addWith(Write&& write) {
        const std::size_t at = m_lengths.size() * m_stride;
        // Room for this text and a chunk of 64 bytes read from it, grown by half at a time
        // (within the room reserved).
        const std::size_t need = at + m_stride + 64;
        if (m_bytes.size() < need) {
            std::size_t grown = std::max(need, m_bytes.size() + m_bytes.size() / 2);
            if (need <= m_bytes.capacity()) grown = std::min(grown, m_bytes.capacity());
            m_bytes.resize(grown);
        }
        const std::size_t length =
            static_cast<std::size_t>(write(m_bytes.data() + at) - (m_bytes.data() + at));
        m_lengths.push_back(static_cast<std::uint32_t>(length));
        m_longest = std::max(m_longest, length);
    }
    std::size_t size() const { return m_lengths.size(); }
    std::size_t stride() const { return m_stride; }
    std::size_t longest() const { return m_longest; }
    const char* at(std::size_t i) const { return m_bytes.data() + i * m_stride; }
    std::size_t length(std::size_t i) const { return m_lengths[i]; }
    // Copies text i to p, as a chunk of Stride bytes when Stride is not 0, and returns its end.
    template <std::size_t Stride>
    char* put(char* p, std::size_t i) const {
        if constexpr (Stride != 0)
            std::memcpy(p, at(i), Stride);
        else
            std::memcpy(p, at(i), m_lengths[i]);
        return p + m_lengths[i];
    }

    /// The table as plain pointers, to be kept in locals: the compiler must take any member
    /// read after a store of text as changed by it.
    struct View {
        const char* bytes;
        const std::uint32_t* lengths;
        std::size_t stride;
        // Copies text i to p, as a chunk of Stride bytes (the table's stride) when Stride is
        // not 0, else of its length, as a chunk of 32 bytes where the stride allows.
        template <std::size_t Stride>
        __attribute__((always_inline)) char* put(char* p, std::size_t i) const {
            const char* text = bytes + i * (Stride != 0 ? Stride : stride);
            if constexpr (Stride != 0)
                std::memcpy(p, text, Stride);
            else if (stride == 16)
                std::memcpy(p, text, 16);
            else if (stride == 32)
                std::memcpy(p, text, 32);
            else if (stride <= 64)
                std::memcpy(p, text, 64);
            else
                std::memcpy(p, text, lengths[i]);
            return p + lengths[i];
        }
    };
    View view() const { return {m_bytes.data(), m_lengths.data(), m_stride}; }

private:
    std::vector<char> m_bytes;
    std::vector<std::uint32_t> m_lengths;
    std::size_t m_stride = 0;
    std::size_t m_longest = 0;
};

/// The texts of the groups of cells of a shape of `g`, `columns` pixel columns wide (whole
/// cells) and g.rows high, by index: those columns' bits row by row, from bit 0, each cell's
/// text from `cellTexts` by its pattern. With `runs` (the ink in one colour on a terminal),
/// twice as many: each group after a blank cell, then (from index 2^bits on) after an inked
/// one, inked cells from `rawTexts` with `open` before each run of them and `close` after it.
std::vector<std::string> groupTexts(Geometry g, int columns,
                                    const std::vector<std::string>& cellTexts,
                                    const std::vector<std::string>& rawTexts, bool runs,
                                    std::string_view open, std::string_view close);

/// The stride of a table of the openings of `style`'s colours, each followed by `after` bytes.
std::size_t openStride(const PictureStyle& style, std::size_t after);

/// The openings of a gradient's colours, each followed by `after`, in a table after its first
/// `fixed` texts, kept by colour from one picture to the next: a gradient has few colours
/// (between two stops at most one for each step of a channel, 766), so a writer of the many
/// widths of a file's lines makes each colour's text once here. Colours that one text opens (the
/// 256 colours' coarse steps) share a slot, so that neighbours of one slot are one colour to a
/// terminal.
class KeptOpens {
public:
    KeptOpens(const PictureStyle& style, std::size_t stride, std::vector<std::string> fixed,
              std::string_view after);

    /// The slot of the opening of `c` in table(), added where it is not yet.
    std::uint32_t slotOf(Rgb c) {
        const std::uint32_t key = (std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b) + 1;
        const Kept* const kept = m_kept.data();
        for (std::size_t h = (key * 0x9E3779B1u) >> (32 - kHashBits);; h = (h + 1) & kHashMask) {
            if (kept[h].key == key) return kept[h].slot;
            if (kept[h].key == 0) return add(c, key, h);
        }
    }
    /// Forgets the colours kept when they are many (the fixed texts stay): called between two
    /// pictures, whose slots a picture's choices hold. Returns whether it forgot them, and so
    /// every slot handed out before.
    bool trim() {
        if (m_count <= kMostKept) return false;
        restart();
        return true;
    }
    const TextTable& table() const { return m_opens; }

private:
    static constexpr int kHashBits = 12;
    static constexpr std::size_t kHashMask = (std::size_t{1} << kHashBits) - 1;
    // Colours kept at most (past it a picture's colours are added, not kept), and the most that
    // a picture starts with.
    static constexpr std::size_t kMostKept = std::size_t{1} << (kHashBits - 1);
    std::uint32_t add(Rgb c, std::uint32_t key, std::size_t at);
    void restart();

    PictureStyle m_style;
    std::string m_after;
    std::vector<std::string> m_fixed;
    TextTable m_opens;
    // Open addressing by colour + 1 (0: empty), with each one's slot.
    struct Kept {
        std::uint32_t key;
        std::uint32_t slot;
    };
    std::vector<Kept> m_kept;
    std::size_t m_count = 0;
    // In 256 colours, the slot of each palette colour (kNone: none yet).
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};
    std::vector<std::uint32_t> m_paletteSlots;
};

/// What a shaped style's pictures share: each cell's text by its pattern and each group's by
/// its 8 bits; for colours, the characters that a colour is put around and what closes it; for
/// the ink in one colour on a terminal, each group's text with the colour set at the start of
/// every run of inked cells and set back at its end, by its 8 bits and whether the cell before
/// it was inked (bit 8).
class GradientChoices;

class ShapeTables {
public:
    explicit ShapeTables(const PictureStyle& style);
    ~ShapeTables();

    CellShape shape;
    /// ShapedCells::cellBound of the style.
    std::size_t cellBound = 0;
    TextTable cells;
    TextTable groups;
    TextTable raw;
    TextTable inkGroups;
    /// Groups of a line's last cells, 1 up to a group's (the last of which may lack columns),
    /// each as groups or inkGroups (a terminal's one colour) are.
    std::vector<TextTable> tails;
    /// One colour: its opening.
    TextTable opening;
    std::string close;
    /// Colours on a terminal are set once for a run of cells of one colour.
    bool merge = false;
    /// One colour, in the cells and groups already (markup), or in inkGroups (a terminal).
    bool oneColour = false;
    /// A gradient: each cell's text by its pattern after what comes before it (an inked one
    /// without markup of its own), and the choices of that for each column or line, kept
    /// from one picture to the next (the tables' pictures are written by one thread).
    TextTable gradientCells;
    /// Pixels in a gradient: eight blank cells, after a blank cell and after an inked one.
    TextTable gradientBlanks;
    std::unique_ptr<GradientChoices> gradient;
};

/// The cells of a picture in a shaped style, for a picture whose widest line has `widest`
/// cells and which has `lines` lines; with the style's tables made before, or made here.
class ShapedCells {
public:
    ShapedCells(const PictureStyle& style, std::size_t widest, std::size_t lines);

    /// The most bytes a cell takes in `style`, and what a line adds to its cells at most.
    static std::size_t cellBound(const PictureStyle& style);
    static std::size_t lineBound(const PictureStyle& style);
    /// cellBound as made, where the style's tables keep it made once.
    static std::size_t cellBoundOf(const PictureStyle& style);

    /// Writes the cells of line `line` of the picture: pixel rows y … y + rows − 1 (at most the
    /// shape's rows; those below are white) over columns from … from + count − 1 (past them
    /// white), points outside the raster being ink; after the spaces that move the picture, when
    /// the line has cells.
    template <class Raster>
    char* line(char* p, const Raster& raster, int y, int rows, std::int64_t from,
               std::int64_t count, std::size_t line) const {
        if (count <= 0) return p;
        p = std::copy(m_pad.begin(), m_pad.end(), p);
        if (m_choices) {
            switch (m_tables->shape) {
                case CellShape::Pixels:
                    return byCopy<1, 1>(p, raster, y, rows, from, count, line);
                case CellShape::Half:
                    return byCopy<2, 1>(p, raster, y, rows, from, count, line);
                case CellShape::Quadrant:
                    return byCopy<2, 2>(p, raster, y, rows, from, count, line);
                case CellShape::Braille:
                    return byCopy<4, 2>(p, raster, y, rows, from, count, line);
            }
        }
        switch (m_tables->shape) {
            case CellShape::Pixels:
                return byStride<1, 1, 8>(p, raster, y, rows, from, count);
            case CellShape::Half:
                return byStride<2, 1, 4>(p, raster, y, rows, from, count);
            case CellShape::Quadrant:
                return byStride<2, 2, 4>(p, raster, y, rows, from, count);
            case CellShape::Braille:
                return byStride<4, 2, 2>(p, raster, y, rows, from, count);
        }
        return p;
    }

private:
    // Ink of pixels x … x + n − 1 (n ≤ 64) of row y as bits 0 … n − 1, points outside the
    // raster inked; the bits from n on clear.
    template <class Raster>
    static std::uint64_t inkWord(const Raster& raster, int y, std::int64_t x, int n) {
        const std::uint64_t mask = n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
        const bool rowInside = y >= 0 && y < raster.height();
        if constexpr (std::is_same_v<Raster, raster::BitRaster>) {
            if (rowInside && x >= 0 && x + n <= raster.width())
                return cells::BitRow(raster.row(y)).ink64(x) & mask;
        }
        if (!rowInside) return mask;
        std::uint64_t ink = 0;
        for (int i = 0; i < n; ++i) {
            const std::int64_t at = x + i;
            if (at < 0 || at >= raster.width() ||
                !isWhiteCell(raster.pixelAt(static_cast<int>(at), y)))
                ink |= std::uint64_t{1} << i;
        }
        return ink;
    }

    // The ink of rows y … y + H − 1 (those from `rows` on white) over pixels x … x + n − 1, a
    // word a row.
    template <int H, class Raster>
    static void inkWords(std::uint64_t (&words)[H], const Raster& raster, int y, int rows,
                         std::int64_t x, int n) {
        for (int r = 0; r < H; ++r) words[r] = r < rows ? inkWord(raster, y + r, x, n) : 0;
    }

    template <int H, int W, class Raster>
    char* byCopy(char* p, const Raster& raster, int y, int rows, std::int64_t from,
                 std::int64_t count, std::size_t line) const {
        const auto of = [&]<bool Markup>() {
            switch (m_slots.stride) {
                case 16:
                    return gradientCells<H, W, 16, Markup>(p, raster, y, rows, from, count, line);
                case 32:
                    return gradientCells<H, W, 32, Markup>(p, raster, y, rows, from, count, line);
                case 48:
                case 64:
                    return gradientCells<H, W, 64, Markup>(p, raster, y, rows, from, count, line);
            }
            return gradientCells<H, W, 0, Markup>(p, raster, y, rows, from, count, line);
        };
        return m_tables->merge ? of.template operator()<false>() : of.template operator()<true>();
    }

    // A gradient's cells, H rows and W columns each: what comes before each cell by its
    // column's (or line's) choices, as a chunk of Copy bytes (0: of its length), then the cell
    // and in markup the closing after an inked one (pixels: with the text).
    template <int H, int W, std::size_t Copy, bool Markup, class Raster>
    char* gradientCells(char* p, const Raster& raster, int y, int rows, std::int64_t from,
                        std::int64_t count, std::size_t line) const {
        constexpr std::uint64_t kCellMask = (1u << W) - 1;
        constexpr bool kWhole = H == 1;
        const char* const slotBytes = m_slots.bytes;
        const std::size_t slotStride = m_slots.stride;
        const TextTable::View cells = m_tables->gradientCells.view(),
                              blanks = m_tables->gradientBlanks.view();
        const std::size_t step = m_byLine ? 0 : 4;
        const std::uint32_t* choices = m_choices + (m_byLine ? 4 * line : 0);
        char close[16] = {};
        const std::size_t closeLength = std::min(m_tables->close.size(), sizeof close);
        std::memcpy(close, m_tables->close.data(), closeLength);
        unsigned before = 0;
        for (std::int64_t k = 0; k < count; k += 64) {
            const int n = static_cast<int>(std::min<std::int64_t>(64, count - k));
            std::uint64_t words[H];
            inkWords(words, raster, y, rows, from + k, n);
            const int cellCount = (n + W - 1) / W;
            for (int j = 0; j < cellCount; ++j) {
                if constexpr (H == 1) {
                    // Eight blank cells are the same whatever their columns' colours: one
                    // text, after a blank cell or an inked one, in chunks of 64 bytes.
                    if (j + 8 <= cellCount && ((words[0] >> j) & 0xFF) == 0) {
                        const char* const run = blanks.bytes + before * blanks.stride;
                        const std::size_t length = blanks.lengths[before];
                        for (std::size_t at = 0; at < length; at += 64)
                            std::memcpy(p + at, run + at, 64);
                        p += length;
                        choices += 8 * step;
                        before = 0;
                        j += 7;
                        continue;
                    }
                }
                unsigned pattern = 0;
                for (int r = 0; r < H; ++r)
                    pattern |= static_cast<unsigned>((words[r] >> (j * W)) & kCellMask) << (W * r);
                const unsigned ink = pattern != 0;
                if constexpr (Markup && !kWhole) {
                    // A blank cell in markup is the cell alone.
                    if (!ink) {
                        p = cells.put<0>(p, 0);
                        choices += step;
                        continue;
                    }
                }
                const std::uint32_t chosen = choices[before << 1 | ink];
                choices += step;
                const char* const text = slotBytes + (chosen >> 8) * slotStride;
                std::memcpy(p, text, Copy != 0 ? Copy : (chosen & 255));
                p += chosen & 255;
                if constexpr (!kWhole) p = cells.put<0>(p, pattern);
                if constexpr (Markup && !kWhole) {
                    std::memcpy(p, close, sizeof close);
                    p += closeLength;
                } else if constexpr (!Markup) {
                    before = ink;
                }
            }
        }
        if (before) {
            std::memcpy(p, close, sizeof close);
            p += closeLength;
        }
        return p;
    }

    template <int H, int W, int C, class Raster>
    char* byStride(char* p, const Raster& raster, int y, int rows, std::int64_t from,
                   std::int64_t count) const {
        const TextTable& groups = m_inkGroups ? m_tables->inkGroups : m_tables->groups;
        switch (groups.stride()) {
            case 16:
                return cellsOf<H, W, C, 16>(p, raster, y, rows, from, count);
            case 32:
                return cellsOf<H, W, C, 32>(p, raster, y, rows, from, count);
            case 48:
                return cellsOf<H, W, C, 48>(p, raster, y, rows, from, count);
            case 64:
                return cellsOf<H, W, C, 64>(p, raster, y, rows, from, count);
            case 128:
                return cellsOf<H, W, C, 128>(p, raster, y, rows, from, count);
        }
        return cellsOf<H, W, C, 0>(p, raster, y, rows, from, count);
    }

    // H rows and W columns a cell, C columns a group of cells (C·H = 8 bits a look-up).
    template <int H, int W, int C, std::size_t Stride, class Raster>
    char* cellsOf(char* p, const Raster& raster, int y, int rows, std::int64_t from,
                  std::int64_t count) const {
        static_assert(C * H == 8 && C % W == 0);
        constexpr int kGroupCells = C / W;
        constexpr std::uint64_t kGroupMask = (1u << C) - 1, kCellMask = (1u << W) - 1;
        const ShapeTables& t = *m_tables;
        const bool inkGroups = m_inkGroups, groupsOnly = m_groupsOnly;
        Texts texts{(inkGroups ? t.inkGroups : t.groups).view(),
                    t.cells.view(),
                    t.raw.view(),
                    t.opening.view(),
                    t.close,
                    t.merge};
        std::memcpy(texts.closeChunk, t.close.data(), std::min(t.close.size(), std::size_t{16}));
        // The groups' table in scalars, which stay in registers across the stores of text.
        const char* const groupBytes = texts.groups.bytes;
        const std::uint32_t* const groupLengths = texts.groups.lengths;
        const std::size_t groupStride = Stride != 0 ? Stride : texts.groups.stride;
        const auto putGroup = [&](char* q, unsigned index) {
            if constexpr (Stride > 64) {
                // A chunk of 64 bytes, and a second for the longer texts (runs of ink in
                // more than one colour's opening).
                const char* const text = groupBytes + index * Stride;
                std::memcpy(q, text, 64);
                if (groupLengths[index] > 64) std::memcpy(q + 64, text + 64, 64);
            } else if constexpr (Stride != 0)
                std::memcpy(q, groupBytes + index * Stride, Stride);
            else
                std::memcpy(q, groupBytes + index * groupStride, groupLengths[index]);
            return q + groupLengths[index];
        };
        // In groups, whether the last cell written was inked (its colour then set): bit 8.
        unsigned inked = 0;
        int open = -1;
        for (std::int64_t k = 0; k < count; k += 64) {
            const int n = static_cast<int>(std::min<std::int64_t>(64, count - k));
            std::uint64_t words[H];
            inkWords(words, raster, y, rows, from + k, n);
            const int cellCount = (n + W - 1) / W;
            int j = 0;
            inked = open >= 0 ? 1u << 8 : 0;
            if (groupsOnly) {
                if (n == 64) {
                    // A whole read: its groups by constant shifts (a shift by a variable costs
                    // more), unrolled.
                    if constexpr (C == 2) {
                        // Two columns of four rows: 16 columns of each row at a time, their
                        // pairs of bits spread to a byte each, so that byte k of the four rows
                        // together is the index of cell k.
                        for (int quarter = 0; quarter < 4; ++quarter) {
                            std::uint64_t indices = 0;
                            for (int r = 0; r < H; ++r) {
                                std::uint64_t x = (words[r] >> (16 * quarter)) & 0xFFFF;
                                x = (x | x << 24) & 0x000000FF000000FFull;
                                x = (x | x << 12) & 0x000F000F000F000Full;
                                x = (x | x << 6) & 0x0303030303030303ull;
                                indices |= x << (2 * r);
                            }
#pragma GCC unroll 8
                            for (int c = 0; c < 8; ++c) {
                                const auto index =
                                    static_cast<unsigned>((indices >> (8 * c)) & 255);
                                p = putGroup(p, index | inked);
                                if (inkGroups) inked = lastInked<H, W, C>(index) << 8;
                            }
                        }
                    } else {
                        std::uint64_t rest[H];
                        for (int r = 0; r < H; ++r) rest[r] = words[r];
#pragma GCC unroll 16
                        for (int g = 0; g < 64 / C; ++g) {
                            unsigned index = 0;
                            for (int r = 0; r < H; ++r) {
                                index |= static_cast<unsigned>(rest[r] & kGroupMask) << (C * r);
                                rest[r] >>= C;
                            }
                            p = putGroup(p, index | inked);
                            if (inkGroups) inked = lastInked<H, W, C>(index) << 8;
                        }
                    }
                    j = cellCount;
                }
                for (; (j + kGroupCells) * W <= n; j += kGroupCells) {
                    const int x = j * W;
                    unsigned index = 0;
                    for (int r = 0; r < H; ++r)
                        index |= static_cast<unsigned>((words[r] >> x) & kGroupMask) << (C * r);
                    p = putGroup(p, index | inked);
                    if (inkGroups) inked = lastInked<H, W, C>(index) << 8;
                }
                if (j < cellCount &&
                    t.tails[static_cast<std::size_t>(cellCount - j)].stride() <= 128) {
                    // The cells left (a line's last; fewer than a group, or a group that
                    // lacks columns): one look-up in the table of groups of as many, where
                    // it is copied in chunks (markup's long cells are copied one by one).
                    const int left = cellCount - j, columns = left * W;
                    const unsigned mask = (1u << columns) - 1;
                    unsigned index = 0;
                    for (int r = 0; r < H; ++r)
                        index |= static_cast<unsigned>((words[r] >> (j * W)) & mask)
                                 << (columns * r);
                    const TextTable::View tail = t.tails[static_cast<std::size_t>(left)].view();
                    p = tail.put<0>(p, index | (inked ? 1u << (H * columns) : 0));
                    if (inkGroups) {
                        unsigned last = 0;
                        for (int r = 0; r < H; ++r)
                            last |= (index >> (columns * r + columns - W)) & ((1u << W) - 1);
                        inked = last ? 1u << 8 : 0;
                    }
                    j = cellCount;
                }
                open = inked ? 0 : -1;
            }
            for (; j < cellCount; ++j) {
                const int x = j * W;
                unsigned pattern = 0;
                for (int r = 0; r < H; ++r)
                    pattern |= static_cast<unsigned>((words[r] >> x) & kCellMask) << (W * r);
                p = inkGroups ? colouredCell(p, texts, pattern, open)
                              : texts.cells.put<0>(p, pattern);
            }
        }
        if (open >= 0 && t.merge) p = texts.putClose(p);
        return p;
    }

    // Whether the last cell of a group of these bits has ink.
    template <int H, int W, int C>
    static unsigned lastInked(unsigned index) {
        unsigned any = 0;
        for (int r = 0; r < H; ++r) any |= (index >> (C * r + C - W)) & ((1u << W) - 1);
        return any != 0;
    }

    // What a line's cells are written from, in locals.
    struct Texts {
        TextTable::View groups, cells, raw, opens;
        std::string_view close;
        bool merge;
        // What closes a colour, as one chunk.
        char closeChunk[16] = {};
        char* putClose(char* p) const {
            std::memcpy(p, closeChunk, sizeof closeChunk);
            return p + close.size();
        }
    };

    // A cell in the one colour on a terminal: a blank one as it is, an inked one in the colour,
    // set once for a run of inked cells and set back after it.
    __attribute__((always_inline)) static char* colouredCell(char* p, const Texts& texts,
                                                             unsigned pattern, int& open) {
        if (pattern == 0) {
            if (open >= 0) p = texts.putClose(p);
            open = -1;
            return texts.cells.put<0>(p, 0);
        }
        if (open < 0) {
            p = texts.opens.put<0>(p, 0);
            open = 0;
        }
        return texts.raw.put<0>(p, pattern);
    }

    std::shared_ptr<const ShapeTables> m_tables;
    std::string m_pad;
    // Whole groups are looked up: without colours or in one colour (a gradient is written by
    // gradientCells).
    bool m_groupsOnly = true;
    // One colour on a terminal: groups with its runs, the last cells cell by cell in it.
    bool m_inkGroups = false;
    // A gradient: the choices of the picture's columns (or lines) and the texts they choose.
    const std::uint32_t* m_choices = nullptr;
    bool m_byLine = false;
    TextTable::View m_slots{};
};

/// The planned picture in a shaped style from either raster, the part in `crop` alone when
/// there is one, appended to `out`; what it holds goes to the drain after every line that
/// leaves it at the drain's size or more (writers_shaped.cpp).
void writeShaped(const PicturePlan& plan, const raster::Raster& raster, const PictureStyle& style,
                 const writing::Crop* crop, std::string& out, const Drain* drain);
void writeShaped(const PicturePlan& plan, const raster::BitRaster& raster,
                 const PictureStyle& style, const writing::Crop* crop, std::string& out,
                 const Drain* drain);

/// writeRows in a shaped style: the rows' lines, placed as `place` says or as a whole; for a
/// Raster and a BitRaster (writers_shaped.cpp).
template <class Raster>
void writeShapedRows(const Raster& raster, int top, int rows, std::int64_t first,
                     std::int64_t columns, const PictureStyle& style, std::string& out,
                     const RowsPlace* place);

}  // namespace convert::shapes
