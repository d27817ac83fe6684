#pragma once

// A planned picture written with one cell writer and one kind of line end: the lines of the
// horizontal picture and the blocks of the vertical one, in parts. Only the units that
// instantiate writeWith for their writers (writers_*.cpp) include it.

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>

#include "writing.h"

namespace convert::writing {

// The lines of `crop` of the horizontal picture, whose cells start after raster column
// `first`.
template <class Cells, class End, class Raster>
inline __attribute__((always_inline)) char* writeHorizontal(char* p, const Cells& cells,
                                                            const End& end, const Raster& raster,
                                                            std::int64_t first, const Crop& crop) {
    const std::int64_t from = first + 1 + crop.left;
    for (std::int64_t line = crop.top; line < crop.top + crop.lines; ++line)
        p = writeRow(p, cells, end, raster, from, from + crop.columns - 1,
                     static_cast<int>(line + 1));
    return p;
}

// The `rows` lines (rows 1 … rows) of a block of Count columns from column x that lies wholly
// inside the raster. Rows is `rows` where it is known when compiled (12, the panel's), else 0.
template <int Count, int Rows, class Cells, class End, class Raster>
char* writeBlock(char* p, const Cells& cells, const End& end, const Raster& raster, std::int64_t x,
                 int rows) {
    if constexpr (Rows != 0) rows = Rows;
    if constexpr (requires { Cells::kHasHalfWidthLine; }) {
        if constexpr (Cells::kHasHalfWidthLine && Count == kPixelsPerByte) {
            if (cells.lineBreakFitsVector()) {
                for (int y = 1; y <= rows; ++y)
                    p = cells.halfWidthLine(end.begin(p), rowOf(raster, y), x, end);
                return p;
            }
        }
    }
    for (int y = 1; y <= rows; ++y)
        p = end.write(cells.template fixed<Count>(end.begin(p), rowOf(raster, y), x));
    return p;
}

// The vertical picture's blocks `from` … `to` − 1, side by side on the raster from column
// offset + 1, stacked in the picture, each wide one followed by an empty line.
template <int Rows, class Cells, class End, class Raster>
char* writeBlocks(char* p, const Cells& cells, const End& end, const Raster& raster,
                  std::int64_t offset, const PicturePlan& plan, std::size_t from, std::size_t to) {
    const int rows = Rows != 0 ? Rows : plan.rows;
    const bool rowsInside = raster.height() > rows;
    std::int64_t x0 = offset;
    for (std::size_t k = from; k < to; ++k) {
        const std::int64_t columns = plan.columnsOf(k);
        const bool inside = rowsInside && x0 + columns < raster.width();
        // Only where the block and the column after it lie inside the raster.
        if (inside && columns == kPixelsPerByte) {
            p = writeBlock<kPixelsPerByte, Rows>(p, cells, end, raster, x0 + 1, rows);
        } else if (inside && columns == 2 * kPixelsPerByte) {
            p = writeBlock<2 * kPixelsPerByte, Rows>(p, cells, end, raster, x0 + 1, rows);
        } else {
            for (int y = 1; y <= rows; ++y)
                p = writeRow(p, cells, end, raster, x0 + 1, x0 + columns, y);
        }
        if (plan.widths[k] == 2) p = end.write(end.begin(p));
        x0 += columns;
    }
    return p;
}

// Blocks `from` … `to` − 1 of the vertical picture, the first at raster column offset + 1 and
// picture line `line`, or the part of them in `crop`: its lines counted through all blocks.
template <class Cells, class End, class Raster>
inline __attribute__((always_inline)) char* writeVertical(char* p, const Cells& cells,
                                                          const End& end, const Raster& raster,
                                                          std::int64_t offset, std::int64_t line,
                                                          const PicturePlan& plan, std::size_t from,
                                                          std::size_t to, const Crop* crop) {
    if (!crop) {
        if (plan.rows == kGlyphRows)
            return writeBlocks<kGlyphRows>(p, cells, end, raster, offset, plan, from, to);
        return writeBlocks<0>(p, cells, end, raster, offset, plan, from, to);
    }
    std::int64_t x0 = offset;
    for (std::size_t k = from; k < to; ++k) {
        const std::int64_t columns = plan.columnsOf(k);
        const std::int64_t first = x0 + 1 + crop->left;
        const std::int64_t last = x0 + std::min(columns, crop->left + crop->columns);
        for (int y = 1; y <= plan.rows; ++y, ++line)
            if (crop->shows(line)) p = writeRow(p, cells, end, raster, first, last, y);
        if (plan.widths[k] == 2 && crop->shows(line++)) p = end.write(end.begin(p));
        x0 += columns;
    }
    return p;
}
// The planned picture from either raster, appended to `out` in parts of whole lines (the
// horizontal picture) or whole blocks (the vertical one), the first after the picture's start
// and the last before its end: a part as large as the drain's size at most, or one over more
// lines when a single line is larger; without a drain, one part. What the string holds goes to
// the drain after every part that leaves it at the drain's size or more.
template <class Cells, class End, class Raster>
void writeParts(std::string& out, const Drain* drain, const Raster& raster, const PicturePlan& plan,
                const PictureStyle& style, const Crop* crop) {
    // Made here, not passed in: as locals they are known to stay apart from the picture's bytes,
    // which would otherwise be read again after every store.
    const Cells cells(style);
    const End end(style.lineStart, style.lineBreak);
    const std::size_t partSize = drain ? drain->size : kTooLarge;
    const auto append = [&](std::size_t bound, bool firstPart, bool lastPart, auto&& write) {
        const std::string_view start = firstPart ? style.pictureStart : std::string_view();
        const std::string_view finish = lastPart ? style.pictureEnd : std::string_view();
        appendPicture(out, add(bound, start.size() + finish.size()), [&](char* p) {
            p = write(std::copy(start.begin(), start.end(), p));
            return std::copy(finish.begin(), finish.end(), p);
        });
        if (drain && out.size() >= drain->size) drain->take(out);
    };
    const auto first = static_cast<std::int64_t>(plan.firstColumn);
    if (plan.layout == Layout::Horizontal) {
        const auto columns = static_cast<std::int64_t>(plan.columns);
        const Crop whole{0, plan.rows, 0, columns};
        const Crop& shown = crop ? *crop : whole;
        const std::size_t lineSize = rowsSize(1, plan.columns, style);
        // Lines a part: as many as its size holds, at least one, at most all of them.
        const std::size_t fit =
            std::max<std::size_t>(partSize / std::max<std::size_t>(lineSize, 1), 1);
        const auto step = static_cast<std::int64_t>(
            std::min(fit, static_cast<std::size_t>(std::max<std::int64_t>(shown.lines, 1))));
        std::int64_t line = shown.top;
        const std::int64_t stop = shown.top + shown.lines;
        do {
            Crop part = shown;
            part.top = line;
            part.lines = std::min(step, stop - line);
            append(times(static_cast<std::size_t>(part.lines), lineSize), line == shown.top,
                   line + part.lines >= stop,
                   [&](char* p) { return writeHorizontal(p, cells, end, raster, first, part); });
            line += part.lines;
        } while (line < stop);
        return;
    }
    const std::size_t blocks = plan.widths.size();
    std::int64_t x0 = first, line = 0;
    std::size_t from = 0;
    do {
        // Blocks from `from` on until they reach the part's size.
        std::size_t to = from, bound = 0;
        std::int64_t columns = 0, lines = 0;
        while (to < blocks && bound < partSize) {
            const std::int64_t blockColumns = plan.columnsOf(to);
            const int blockLines = plan.rows + (plan.widths[to++] == 2 ? 1 : 0);
            bound = add(bound, rowsSize(static_cast<std::size_t>(blockLines),
                                        static_cast<std::size_t>(blockColumns), style));
            columns += blockColumns;
            lines += blockLines;
        }
        append(bound, from == 0, to == blocks, [&](char* p) {
            return writeVertical(p, cells, end, raster, x0, line, plan, from, to, crop);
        });
        x0 += columns;
        line += lines;
        from = to;
    } while (from < blocks);
}

template <class Cells, class Raster>
void writeWith(std::string& out, const Drain* drain, const Raster& raster, const PicturePlan& plan,
               const PictureStyle& style, const Crop* crop) {
    withLineEnds(style, [&]<class End>(std::type_identity<End>) {
        writeParts<Cells, End>(out, drain, raster, plan, style, crop);
        return static_cast<char*>(nullptr);
    });
}

}  // namespace convert::writing

// Instantiates writeWith for the cell writer Cells and the raster type Raster (within
// namespace convert::writing).
#define CONVERT_WRITE_WITH(Cells, Raster)                                             \
    template void writeWith<Cells, Raster>(std::string&, const Drain*, const Raster&, \
                                           const PicturePlan&, const PictureStyle&, const Crop*)
