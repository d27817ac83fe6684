// The shaped writer's pictures (shapes.h): the lines of a planned picture in a block or braille
// shape, coloured or moved within a width, and the panel's rows in such a style; in a unit of
// its own like the other writers.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "shapes.h"

namespace convert::shapes {
namespace {

using writing::add;
using writing::Crop;
using writing::times;

// Calls visit(y, rows, from, count) for each line of the planned picture in a shape of
// `g`, within `crop`, in order: pixel rows y … y + rows − 1 over columns from … from + count − 1
// of the raster; and visit(0, 0, 0, 0) for an empty line after a wide block. A block of the
// vertical picture is made into lines on its own, from its first row that the crop shows.
template <class Visit>
void forEachShapedLine(const PicturePlan& plan, Geometry g, const Crop& crop, Visit&& visit) {
    const auto first = static_cast<std::int64_t>(plan.firstColumn);
    if (plan.layout == Layout::Horizontal) {
        const std::int64_t from = first + 1 + crop.left;
        for (std::int64_t row = 0; row < crop.lines; row += g.rows)
            visit(static_cast<int>(crop.top + row + 1),
                  static_cast<int>(std::min<std::int64_t>(g.rows, crop.lines - row)), from,
                  crop.columns);
        return;
    }
    std::int64_t x0 = first, line = 0;
    for (std::size_t k = 0; k < plan.widths.size(); ++k) {
        const std::int64_t columns = plan.columnsOf(k);
        const std::int64_t a = std::max(crop.top, line) - line;
        const std::int64_t b = std::min(crop.top + crop.lines, line + plan.rows) - line;
        const std::int64_t count =
            std::max<std::int64_t>(std::min(columns, crop.left + crop.columns) - crop.left, 0);
        for (std::int64_t row = a; row < b; row += g.rows)
            visit(static_cast<int>(row + 1),
                  static_cast<int>(std::min<std::int64_t>(g.rows, b - row)), x0 + 1 + crop.left,
                  count);
        line += plan.rows;
        if (plan.widths[k] == 2 && crop.shows(line++)) visit(0, 0, 0, 0);
        x0 += columns;
    }
}

// A line of a shaped picture: pixel rows y … y + rows − 1 over columns from … from + count − 1,
// the picture's line `line`.
struct ShapedLine {
    int y, rows;
    std::int64_t from, count;
    std::size_t line;
};

// Appends `lines`, each of `lineSize` bytes at most, as one growth of `out` while the drain
// lets them: after the first line that brings `out` to the drain's size, it takes what is
// written, as after each line appended alone.
template <class Raster>
void appendLines(std::string& out, std::size_t lineSize, const ShapedCells& cells,
                 const PictureStyle& style, const Raster& raster, std::span<const ShapedLine> lines,
                 const Drain* drain) {
    std::size_t i = 0;
    while (i < lines.size()) {
        const std::size_t start = out.size();
        appendPicture(out, times(lines.size() - i, lineSize), [&](char* p) {
            const char* const first = p;
            while (i < lines.size()) {
                const ShapedLine& l = lines[i++];
                p = std::copy(style.lineStart.begin(), style.lineStart.end(), p);
                p = cells.line(p, raster, l.y, l.rows, l.from, l.count, l.line);
                p = std::copy(style.lineBreak.begin(), style.lineBreak.end(), p);
                if (drain && start + static_cast<std::size_t>(p - first) >= drain->size) break;
            }
            return p;
        });
        if (drain && out.size() >= drain->size) drain->take(out);
    }
}

// The bytes of a line of `widest` cells at most.
std::size_t lineSizeOf(const PictureStyle& style, std::size_t widest) {
    return add(times(widest, ShapedCells::cellBound(style)), ShapedCells::lineBound(style));
}

// The planned picture in a shaped style, line by line: its widest line and its lines counted
// first, for its place within a width and its colours.
template <class Raster>
void writeShapedFrom(const PicturePlan& plan, const Raster& raster, const PictureStyle& style,
                     const Crop* crop, std::string& out, const Drain* drain) {
    const Geometry g = geometryOf(style.shape);
    constexpr std::int64_t kAll = std::numeric_limits<std::int64_t>::max() / 4;
    const Crop whole = plan.layout == Layout::Horizontal
                           ? Crop{0, plan.rows, 0, static_cast<std::int64_t>(plan.columns)}
                           : Crop{0, kAll, 0, kAll};
    const Crop& shown = crop ? *crop : whole;
    std::size_t lines = 0, widest = 0;
    const auto cellsOf = [&](std::int64_t columns) {
        return static_cast<std::size_t>((columns + g.columns - 1) / g.columns);
    };
    forEachShapedLine(plan, g, shown, [&](int, int, std::int64_t, std::int64_t count) {
        ++lines;
        widest = std::max(widest, cellsOf(count));
    });
    const ShapedCells cells(style, widest, lines);
    const std::size_t lineSize = lineSizeOf(style, widest);
    out += style.pictureStart;
    // Lines a batch at a time (a vertical picture's are a dozen cells each), some 64 KiB.
    constexpr std::size_t kBatchBytes = std::size_t{1} << 16, kMostBatched = 128;
    std::array<ShapedLine, kMostBatched> batch;
    const std::size_t batched =
        std::clamp<std::size_t>(kBatchBytes / std::max<std::size_t>(lineSize, 1), 1, kMostBatched);
    std::size_t line = 0, held = 0;
    forEachShapedLine(plan, g, shown, [&](int y, int rows, std::int64_t from, std::int64_t count) {
        batch[held++] = {y, rows, from, count, line++};
        if (held == batched) {
            appendLines(out, lineSize, cells, style, raster, {batch.data(), held}, drain);
            held = 0;
        }
    });
    appendLines(out, lineSize, cells, style, raster, {batch.data(), held}, drain);
    out += style.pictureEnd;
}

}  // namespace

void writeShaped(const PicturePlan& plan, const raster::Raster& raster, const PictureStyle& style,
                 const Crop* crop, std::string& out, const Drain* drain) {
    writeShapedFrom(plan, raster, style, crop, out, drain);
}

void writeShaped(const PicturePlan& plan, const raster::BitRaster& raster,
                 const PictureStyle& style, const Crop* crop, std::string& out,
                 const Drain* drain) {
    writeShapedFrom(plan, raster, style, crop, out, drain);
}

template <class Raster>
void writeShapedRows(const Raster& raster, int top, int rows, std::int64_t first,
                     std::int64_t columns, const PictureStyle& style, std::string& out,
                     const RowsPlace* place) {
    const Geometry g = geometryOf(style.shape);
    const auto count = static_cast<std::size_t>(std::max(rows, 0));
    const auto width = static_cast<std::size_t>(std::max<std::int64_t>(columns, 0));
    const RowsPlace own{
        (width + static_cast<std::size_t>(g.columns) - 1) / static_cast<std::size_t>(g.columns),
        (count + static_cast<std::size_t>(g.rows) - 1) / static_cast<std::size_t>(g.rows), 0};
    const RowsPlace& at = place ? *place : own;
    const ShapedCells cells(style, at.widest, at.lines);
    const std::size_t lineSize = lineSizeOf(style, at.widest);
    std::vector<ShapedLine> lines;
    std::size_t line = at.firstLine;
    for (int y = top; y < top + rows; y += g.rows)
        lines.push_back({y, std::min(g.rows, top + rows - y), first, columns, line++});
    appendLines(out, lineSize, cells, style, raster, lines, nullptr);
}

template void writeShapedRows(const raster::Raster&, int, int, std::int64_t, std::int64_t,
                              const PictureStyle&, std::string&, const RowsPlace*);
template void writeShapedRows(const raster::BitRaster&, int, int, std::int64_t, std::int64_t,
                              const PictureStyle&, std::string&, const RowsPlace*);

}  // namespace convert::shapes
