#pragma once

// The writer of the cells of pictures that are more than one uncoloured pixel a cell: the
// block and braille shapes, coloured cells, and pictures moved within a width. A line's cells
// come from up to four pixel rows at once, 64 columns a read; uncoloured, every 8 bits of those
// rows (a group of cells) are one look-up in a table of the group's text made for the style.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "cellwriters.h"
#include "convert/cellrule.h"
#include "convert/colours.h"
#include "convert/picture.h"
#include "raster/raster.h"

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

/// Texts of equal stride, each padded, so that one is copied as a whole chunk.
class TextTable {
public:
    void assign(const std::vector<std::string>& texts);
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

private:
    std::vector<char> m_bytes;
    std::vector<std::uint32_t> m_lengths;
    std::size_t m_stride = 0;
    std::size_t m_longest = 0;
};

/// The cells of a picture in a shaped style, for a picture whose widest line has `widest`
/// cells and which has `lines` lines.
class ShapedCells {
public:
    ShapedCells(const PictureStyle& style, std::size_t widest, std::size_t lines);

    /// The most bytes a cell takes in `style`, and what a line adds to its cells at most.
    static std::size_t cellBound(const PictureStyle& style);
    static std::size_t lineBound(const PictureStyle& style);

    /// Writes the cells of line `line` of the picture: pixel rows y … y + rows − 1 (at most the
    /// shape's rows; those below are white) over columns from … from + count − 1 (past them
    /// white), points outside the raster being ink; after the spaces that move the picture, when
    /// the line has cells.
    template <class Raster>
    char* line(char* p, const Raster& raster, int y, int rows, std::int64_t from,
               std::int64_t count, std::size_t line) const {
        if (count <= 0) return p;
        p = std::copy(m_pad.begin(), m_pad.end(), p);
        switch (m_shape) {
            case CellShape::Pixels:
                return byStride<1, 1, 8>(p, raster, y, rows, from, count, line);
            case CellShape::Half:
                return byStride<2, 1, 4>(p, raster, y, rows, from, count, line);
            case CellShape::Quadrant:
                return byStride<2, 2, 4>(p, raster, y, rows, from, count, line);
            case CellShape::Braille:
                return byStride<4, 2, 2>(p, raster, y, rows, from, count, line);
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

    template <int H, int W, int C, class Raster>
    char* byStride(char* p, const Raster& raster, int y, int rows, std::int64_t from,
                   std::int64_t count, std::size_t line) const {
        switch (m_groups.stride()) {
            case 16:
                return cellsOf<H, W, C, 16>(p, raster, y, rows, from, count, line);
            case 32:
                return cellsOf<H, W, C, 32>(p, raster, y, rows, from, count, line);
            case 64:
                return cellsOf<H, W, C, 64>(p, raster, y, rows, from, count, line);
        }
        return cellsOf<H, W, C, 0>(p, raster, y, rows, from, count, line);
    }

    // H rows and W columns a cell, C columns a group of cells (C·H = 8 bits a look-up).
    template <int H, int W, int C, std::size_t Stride, class Raster>
    char* cellsOf(char* p, const Raster& raster, int y, int rows, std::int64_t from,
                  std::int64_t count, std::size_t line) const {
        static_assert(C * H == 8 && C % W == 0);
        constexpr int kGroupCells = C / W;
        constexpr std::uint64_t kGroupMask = (1u << C) - 1, kCellMask = (1u << W) - 1;
        std::size_t cell = 0;
        int open = -1;
        for (std::int64_t k = 0; k < count; k += 64) {
            const int n = static_cast<int>(std::min<std::int64_t>(64, count - k));
            std::uint64_t words[H];
            for (int r = 0; r < H; ++r)
                words[r] = r < rows ? inkWord(raster, y + r, from + k, n) : 0;
            const int cells = (n + W - 1) / W;
            int j = 0;
            if (!m_coloured) {
                for (; (j + kGroupCells) * W <= n; j += kGroupCells) {
                    const int x = j * W;
                    unsigned index = 0;
                    for (int r = 0; r < H; ++r)
                        index |= static_cast<unsigned>((words[r] >> x) & kGroupMask) << (C * r);
                    p = m_groups.put<Stride>(p, index);
                }
            }
            for (; j < cells; ++j) {
                const int x = j * W;
                unsigned pattern = 0;
                for (int r = 0; r < H; ++r)
                    pattern |= static_cast<unsigned>((words[r] >> x) & kCellMask) << (W * r);
                p = m_coloured
                        ? coloured(p, pattern, cell + static_cast<std::size_t>(j), line, open)
                        : m_cells.put<0>(p, pattern);
            }
            cell += static_cast<std::size_t>(cells);
        }
        if (open >= 0) p = std::copy(m_close.begin(), m_close.end(), p);
        return p;
    }

    // A coloured cell: a blank one as it is, an inked one in the colour of its column or line.
    // A terminal's colour is set once for a run of cells of one colour and set back after it.
    char* coloured(char* p, unsigned pattern, std::size_t cell, std::size_t line, int& open) const {
        if (pattern == 0) {
            if (open >= 0) p = std::copy(m_close.begin(), m_close.end(), p);
            open = -1;
            return m_cells.put<0>(p, 0);
        }
        const int colour = m_colourOfColumn.empty() ? m_colourOfLine[line] : m_colourOfColumn[cell];
        if (!m_merge) {
            p = m_opens.put<0>(p, static_cast<std::size_t>(colour));
            p = m_raw.put<0>(p, pattern);
            return std::copy(m_close.begin(), m_close.end(), p);
        }
        if (colour != open) p = m_opens.put<0>(p, static_cast<std::size_t>(colour)), open = colour;
        return m_raw.put<0>(p, pattern);
    }

    CellShape m_shape;
    std::string m_pad;
    // Each cell's text by its pattern, and each group's by its 8 bits.
    TextTable m_cells;
    TextTable m_groups;
    // Colour: what opens each colour (SGR, or a <span> of its own), the characters it is put
    // around, and what closes it; the colour of each column, or of each line.
    bool m_coloured = false;
    bool m_merge = false;
    TextTable m_opens;
    TextTable m_raw;
    std::string m_close;
    std::vector<int> m_colourOfColumn;
    std::vector<int> m_colourOfLine;
};

}  // namespace convert::shapes
