// Planning a picture and writing it: its size, the crop of a trimmed plan to its ink, the cell
// writer that fits the style (each writer's lines and blocks are written in its own unit,
// writers_*.cpp, the shaped styles' in writers_shaped.cpp), the rows of the panel, and drawing
// for a picture.

#include "convert/picture.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

#include "append.h"
#include "cellwriters.h"
#include "convert/widths.h"
#include "font/drawing.h"
#include "shapes.h"
#include "writing.h"

namespace convert {

using namespace writing;

namespace {

// The first and last column among first … last of row y with ink, points outside the raster
// being ink; none when every one is white.
template <class Raster>
std::optional<std::pair<std::int64_t, std::int64_t>> inkedColumns(const Raster& raster,
                                                                  std::int64_t first,
                                                                  std::int64_t last, int y) {
    if (first > last) return std::nullopt;
    if (y < 0 || y >= raster.height()) return std::pair{first, last};
    const std::int64_t width = raster.width();
    const auto inked = [&](std::int64_t x) {
        return x < 0 || x >= width || !isWhiteCell(raster.pixelAt(static_cast<int>(x), y));
    };
    std::int64_t left = first;
    while (left <= last && !inked(left)) ++left;
    if (left > last) return std::nullopt;
    std::int64_t right = last;
    while (!inked(right)) --right;
    return std::pair{left, right};
}

// The same from a BitRaster, a word of 64 pixels at a time where the columns lie inside it.
std::optional<std::pair<std::int64_t, std::int64_t>> inkedColumns(const raster::BitRaster& raster,
                                                                  std::int64_t first,
                                                                  std::int64_t last, int y) {
    if (first > last) return std::nullopt;
    if (y < 0 || y >= raster.height() || first < 0 || last >= raster.width())
        return inkedColumns<raster::BitRaster>(raster, first, last, y);
    const std::uint64_t* row = raster.row(y);
    const std::int64_t a = first >> 6, b = last >> 6;
    // Word i of the row with the bits outside first … last cleared.
    const auto word = [&](std::int64_t i) {
        std::uint64_t w = row[i];
        if (i == a) w &= ~std::uint64_t{0} << (first & 63);
        if (i == b) w &= ~std::uint64_t{0} >> (63 - (last & 63));
        return w;
    };
    std::int64_t i = a;
    while (i <= b && word(i) == 0) ++i;
    if (i > b) return std::nullopt;
    std::int64_t j = b;
    while (word(j) == 0) --j;
    return std::pair{i * 64 + __builtin_ctzll(word(i)), j * 64 + 63 - __builtin_clzll(word(j))};
}

// The smallest crop that holds every inked cell of the planned picture, with no lines when
// it has none: one scan over the planned rows and columns of the raster.
template <class Raster>
Crop inkCrop(const PicturePlan& plan, const Raster& raster) {
    std::int64_t top = -1, bottom = -1;
    std::int64_t left = std::numeric_limits<std::int64_t>::max(), right = -1;
    // Takes in the ink of one line of the picture: raster row y over columns from … from + n − 1.
    const auto take = [&](std::int64_t line, std::int64_t from, std::int64_t n, int y) {
        const auto inked = inkedColumns(raster, from, from + n - 1, y);
        if (!inked) return;
        const auto [l, r] = *inked;
        if (top < 0) top = line;
        bottom = line;
        left = std::min(left, l - from);
        right = std::max(right, r - from);
    };
    const auto offset = static_cast<std::int64_t>(plan.firstColumn);
    if (plan.layout == Layout::Vertical) {
        std::int64_t x0 = offset, line = 0;
        for (std::size_t k = 0; k < plan.widths.size(); ++k) {
            const std::int64_t columns = plan.columnsOf(k);
            for (int y = 1; y <= plan.rows; ++y, ++line) take(line, x0 + 1, columns, y);
            if (plan.widths[k] == 2) ++line;
            x0 += columns;
        }
    } else {
        const auto columns = static_cast<std::int64_t>(plan.columns);
        for (int y = 1; y <= plan.rows; ++y) take(y - 1, offset + 1, columns, y);
    }
    if (top < 0) return {};
    return {top, bottom - top + 1, left, right - left + 1};
}

// Bytes of `rows` pixel rows of `columns` pixels each in `style`: its lines of cells, each
// line with its start and its break.
std::size_t blockBytes(std::size_t rows, std::size_t columns, const PictureStyle& style) {
    if (shapes::shaped(style)) {
        // A block of rows and cells of pixels is fewer lines and cells of the shape's.
        const shapes::Geometry g = shapes::geometryOf(style.shape);
        const auto h = static_cast<std::size_t>(g.rows), w = static_cast<std::size_t>(g.columns);
        rows = rows / h + (rows % h != 0);
        columns = columns / w + (columns % w != 0);
    }
    return times(rows, add(times(columns, cellSizeBound(style)), lineSizeBound(style)));
}

}  // namespace

PictureStyle PictureStyle::window(const text::Text& chars) {
    return {chars.bytes(), std::string(chars.length(), ' '), std::string(kLineBreak)};
}

PicturePlan planPicture(const text::Text& text, Layout layout, const PictureStyle& style,
                        std::size_t characterLimit) {
    PicturePlan plan;
    plan.layout = layout;
    plan.textLength = text.length();
    if (layout == Layout::Vertical) {
        plan.widths = characterWidths(text);
        plan.characters = plan.widths.size();
        if (plan.widths.size() > characterLimit) plan.widths.resize(characterLimit);
    } else {
        plan.columns = times(kPixelsPerByte, text.length());
    }
    plan.size = pictureSize(plan, style);
    return plan;
}

std::size_t pictureSize(const PicturePlan& plan, const PictureStyle& style) {
    const auto rows = static_cast<std::size_t>(std::max(plan.rows, 0));
    std::size_t size = 0;
    if (plan.layout == Layout::Horizontal) {
        size = blockBytes(rows, plan.columns, style);
    } else {
        // Each block, and an empty line after each full-width one.
        for (std::size_t k = 0; k < plan.widths.size(); ++k) {
            const auto columns =
                static_cast<std::size_t>(std::max<std::int64_t>(plan.columnsOf(k), 0));
            size = add(size, blockBytes(rows, columns, style));
            if (plan.widths[k] == 2) size = add(size, lineSizeBound(style));
        }
    }
    return add(size, add(style.pictureStart.size(), style.pictureEnd.size()));
}

PictureSize limitedSize(const PicturePlan& plan, const PictureStyle& written,
                        const PictureStyle& window, bool separated) {
    const std::size_t asWindow =
        add(pictureSize(plan, window), separated ? kPictureSeparator.size() : 0);
    return {std::max(asWindow, pictureSize(plan, written))};
}

PictureSize formedSize(std::size_t lines, std::size_t cells, const PictureStyle& style) {
    const std::size_t body =
        add(times(cells, cellSizeBound(style)), times(lines, lineSizeBound(style)));
    return {add(body, add(style.pictureStart.size(), style.pictureEnd.size()))};
}

namespace {

// The planned picture from either raster, with the writers that fit the style.
template <class Raster>
void writeFrom(const PicturePlan& plan, const Raster& raster, const PictureStyle& style,
               std::string& out, Writers writers, const Drain* drain) {
    using Row = decltype(rowOf(raster, 0));
    const std::optional<Crop> crop =
        plan.trim ? std::optional<Crop>(inkCrop(plan, raster)) : std::nullopt;
    // A picture within the drain's size is written whole.
    if (drain && pictureSize(plan, style) <= drain->size) drain = nullptr;
    if (shapes::shaped(style)) {
        shapes::writeShaped(plan, raster, style, crop ? &*crop : nullptr, out, drain);
        return;
    }
    cells::withCells<Row>(style, writers, [&]<class Cells>(std::type_identity<Cells>) {
        writeWith<Cells>(out, drain, raster, plan, style, crop ? &*crop : nullptr);
        return static_cast<char*>(nullptr);
    });
}

}  // namespace

void writePicture(const PicturePlan& plan, const raster::Raster& raster, const PictureStyle& style,
                  std::string& out, Writers writers, const Drain* drain) {
    writeFrom(plan, raster, style, out, writers, drain);
}

void writePicture(const PicturePlan& plan, const raster::BitRaster& raster,
                  const PictureStyle& style, std::string& out, Writers writers,
                  const Drain* drain) {
    writeFrom(plan, raster, style, out, writers, drain);
}

std::size_t cellSizeBound(const PictureStyle& style) {
    return shapes::shaped(style) ? shapes::ShapedCells::cellBound(style)
                                 : std::max(style.ink.size(), style.blank.size());
}

std::size_t lineSizeBound(const PictureStyle& style) {
    return shapes::shaped(style) ? shapes::ShapedCells::lineBound(style)
                                 : add(style.lineStart.size(), style.lineBreak.size());
}

std::size_t rowsSize(std::size_t rows, std::size_t columns, const PictureStyle& style) {
    return blockBytes(rows, columns, style);
}

namespace {

template <class Raster>
void writeRowsOf(const Raster& raster, int top, int rows, std::int64_t first, std::int64_t columns,
                 const PictureStyle& style, std::string& out, const RowsPlace* place) {
    using Row = decltype(rowOf(raster, 0));
    const auto count = static_cast<std::size_t>(std::max(rows, 0));
    const auto width = static_cast<std::size_t>(std::max<std::int64_t>(columns, 0));
    if (shapes::shaped(style)) {
        shapes::writeShapedRows(raster, top, rows, first, columns, style, out, place);
        return;
    }
    appendPicture(out, rowsSize(count, width, style), [&](char* p) {
        return cells::withCells<Row>(
            style, Writers::Fastest, [&]<class Cells>(std::type_identity<Cells>) {
                return withLineEnds(style, [&]<class End>(std::type_identity<End>) {
                    const Cells cells(style);
                    const End end(style.lineStart, style.lineBreak);
                    for (int y = top; y < top + rows; ++y)
                        p = writeRow(p, cells, end, raster, first, first + columns - 1, y);
                    return p;
                });
            });
    });
}

}  // namespace

void writeRows(const raster::Raster& raster, int top, int rows, std::int64_t first,
               std::int64_t columns, const PictureStyle& style, std::string& out,
               const RowsPlace* place) {
    writeRowsOf(raster, top, rows, first, columns, style, out, place);
}

void writeRows(const raster::BitRaster& raster, int top, int rows, std::int64_t first,
               std::int64_t columns, const PictureStyle& style, std::string& out,
               const RowsPlace* place) {
    writeRowsOf(raster, top, rows, first, columns, style, out, place);
}

std::optional<font::FontFailure> drawForPicture(const text::Text& text, const PicturePlan& plan,
                                                const PictureStyle& style,
                                                const font::PanelFont& font,
                                                std::optional<int> rasterWidth,
                                                raster::BitRaster& canvas) {
    // The scans read columns 1 … 6·n at most, so a wider raster would show no more; and with
    // empty cells no pixel shows at all. A plan within any sane size limit keeps 6·n in an int.
    const bool cellsShow =
        !style.ink.empty() || !style.blank.empty() || style.shape != CellShape::Pixels;
    const std::size_t needed =
        cellsShow ? std::min<std::size_t>(kPixelsPerByte * plan.textLength + 1, 1u << 30) : 0;
    const std::size_t width = std::min(
        rasterWidth ? static_cast<std::size_t>(std::max(*rasterWidth, 0)) : needed, needed);
    // Only rows 0 … plan.rows of the panel's are scanned, and only whether a pixel is white.
    const int height = std::min(plan.rows + 1, kPanelClientHeight);
    canvas.reset(static_cast<int>(width), height);
    return font::drawText(canvas, 1, 1, text, font);
}

std::optional<font::FontFailure> drawAndWrite(const text::Text& text, const PicturePlan& plan,
                                              const PictureStyle& style,
                                              const font::PanelFont& font,
                                              std::optional<int> rasterWidth, std::string& out) {
    raster::BitRaster canvas;
    std::optional<font::FontFailure> failure =
        drawForPicture(text, plan, style, font, rasterWidth, canvas);
    if (!failure) writePicture(plan, canvas, style, out);
    return failure;
}

}  // namespace convert