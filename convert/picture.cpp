// Planning and writing a picture: its size, its rows and blocks, and the line ends.

#include "convert/picture.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>

#include "cellwriters.h"
#include "convert/widths.h"
#include "font/drawing.h"

namespace convert {
namespace {

using cells::kSlack;

// Copies `text` to p, as one 16-byte chunk where it is short enough, and returns its end.
inline char* copyText(char* p, std::string_view text, const char (&chunk)[16]) {
    if (text.size() <= sizeof chunk)
        std::memcpy(p, chunk, sizeof chunk);
    else
        std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// What stands around the cells of a line: its start and its end, each stored as one chunk like
// the cells where it is short enough. For the usual ends (LF, CR LF) without a start, N is the
// end's length, part of the type, so that the place of the next line does not wait on a load;
// N = 0 stands for any other end, and any start.
template <std::size_t N>
class LineEnds {
public:
    LineEnds(std::string_view lineStart, std::string_view lineBreak)
        : m_start(lineStart), m_text(lineBreak) {
        std::memcpy(m_chunk, lineBreak.data(), std::min(lineBreak.size(), sizeof m_chunk));
        std::memcpy(m_startChunk, lineStart.data(), std::min(lineStart.size(), sizeof m_chunk));
    }
    std::size_t length() const {
        if constexpr (N != 0) return N;
        return m_text.size();
    }
    // The line's start, before its first cell.
    char* begin(char* p) const {
        if constexpr (N != 0) return p;
        if (m_start.empty()) return p;
        return copyText(p, m_start, m_startChunk);
    }
    char* write(char* p) const {
        if constexpr (N != 0) {
            std::memcpy(p, m_chunk, N);
            return p + N;
        }
        return copyText(p, m_text, m_chunk);
    }

private:
    std::string_view m_start;
    std::string_view m_text;
    char m_chunk[16] = {};
    char m_startChunk[16] = {};
};

// Calls `write` with the type of the line ends that fits the style's line start and break.
template <class Write>
char* withLineEnds(const PictureStyle& style, Write&& write) {
    if (!style.lineStart.empty()) return write(std::type_identity<LineEnds<0>>{});
    switch (style.lineBreak.size()) {
        case 1:
            return write(std::type_identity<LineEnds<1>>{});
        case 2:
            return write(std::type_identity<LineEnds<2>>{});
        default:
            return write(std::type_identity<LineEnds<0>>{});
    }
}

// The rows of either raster as the cell writers read them.
inline cells::ColourRow rowOf(const raster::Raster& raster, int y) {
    return cells::ColourRow(raster.pixels() +
                            static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width()));
}
inline cells::BitRow rowOf(const raster::BitRaster& raster, int y) {
    return cells::BitRow(raster.row(y));
}

// The part of a picture that a trimmed plan writes: its lines top … top + lines − 1 (those of
// the vertical picture counted through all its blocks and the empty lines after wide ones),
// and of each line its cells left … left + columns − 1, as far as the line has them.
struct Window {
    std::int64_t top = 0;
    std::int64_t lines = 0;
    std::int64_t left = 0;
    std::int64_t columns = 0;

    bool shows(std::int64_t line) const { return line >= top && line < top + lines; }
};

// Writes the cells of columns first … last of row y at p, between the line's start and end, and
// returns the end. Columns and rows outside the raster read as kNoColour, so their cells are ink.
template <class Cells, class End, class Raster>
inline __attribute__((always_inline)) char* writeRow(char* p, const Cells& cells, const End& end,
                                                     const Raster& raster, std::int64_t first,
                                                     std::int64_t last, int y) {
    p = end.begin(p);
    if (first <= last) {
        const bool rowInside = y >= 0 && y < raster.height();
        const std::int64_t inFirst = rowInside ? std::max<std::int64_t>(first, 0) : last + 1;
        const std::int64_t inLast =
            rowInside ? std::min<std::int64_t>(last, raster.width() - 1) : last;
        if (inFirst <= inLast) {
            p = cells.ink(p, inFirst - first);
            p = cells.cells(p, rowOf(raster, y), inFirst, static_cast<int>(inLast - inFirst + 1));
            p = cells.ink(p, last - inLast);
        } else {
            p = cells.ink(p, last - first + 1);
        }
    }
    return end.write(p);
}

// The lines of `window` of the horizontal picture, whose cells start after raster column
// `first`.
template <class Cells, class End, class Raster>
inline __attribute__((always_inline)) char* writeHorizontal(char* p, const Cells& cells,
                                                            const End& end, const Raster& raster,
                                                            std::int64_t first,
                                                            const Window& window) {
    const std::int64_t from = first + 1 + window.left;
    for (std::int64_t line = window.top; line < window.top + window.lines; ++line)
        p = writeRow(p, cells, end, raster, from, from + window.columns - 1,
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

// The vertical picture's blocks of `widths`, side by side on the raster from column offset + 1,
// stacked in the picture, each wide one followed by an empty line.
template <int Rows, class Cells, class End, class Raster>
char* writeBlocks(char* p, const Cells& cells, const End& end, const Raster& raster,
                  std::int64_t offset, const PicturePlan& plan,
                  std::span<const std::int32_t> widths) {
    const int rows = Rows != 0 ? Rows : plan.rows;
    const bool rowsInside = raster.height() > rows;
    const auto unit = static_cast<std::int64_t>(plan.columnsPerWidth);
    std::int64_t x0 = offset;
    for (const std::int32_t w : widths) {
        const std::int64_t columns = unit * w;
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
        if (w == 2) p = end.write(end.begin(p));
        x0 += columns;
    }
    return p;
}

// The blocks of `widths` of the vertical picture, the first at raster column offset + 1 and
// picture line `line`, or the part of them in `window`: its lines counted through all blocks.
template <class Cells, class End, class Raster>
inline __attribute__((always_inline)) char* writeVertical(char* p, const Cells& cells,
                                                          const End& end, const Raster& raster,
                                                          std::int64_t offset, std::int64_t line,
                                                          const PicturePlan& plan,
                                                          std::span<const std::int32_t> widths,
                                                          const Window* window) {
    if (!window) {
        if (plan.rows == kGlyphRows)
            return writeBlocks<kGlyphRows>(p, cells, end, raster, offset, plan, widths);
        return writeBlocks<0>(p, cells, end, raster, offset, plan, widths);
    }
    const auto unit = static_cast<std::int64_t>(plan.columnsPerWidth);
    std::int64_t x0 = offset;
    for (const std::int32_t w : widths) {
        const std::int64_t columns = unit * w;
        const std::int64_t from = x0 + 1 + window->left;
        const std::int64_t to = x0 + std::min(columns, window->left + window->columns);
        for (int y = 1; y <= plan.rows; ++y, ++line)
            if (window->shows(line)) p = writeRow(p, cells, end, raster, from, to, y);
        if (w == 2 && window->shows(line++)) p = end.write(end.begin(p));
        x0 += columns;
    }
    return p;
}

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

// The smallest window that holds every inked cell of the planned picture, with no lines when
// it has none: one scan over the planned rows and columns of the raster.
template <class Raster>
Window inkWindow(const PicturePlan& plan, const Raster& raster) {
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
        const auto unit = static_cast<std::int64_t>(plan.columnsPerWidth);
        std::int64_t x0 = offset, line = 0;
        for (const std::int32_t w : plan.widths) {
            for (int y = 1; y <= plan.rows; ++y, ++line) take(line, x0 + 1, unit * w, y);
            if (w == 2) ++line;
            x0 += unit * w;
        }
    } else {
        const auto columns = static_cast<std::int64_t>(plan.columns);
        for (int y = 1; y <= plan.rows; ++y) take(y - 1, offset + 1, columns, y);
    }
    if (top < 0) return {};
    return {top, bottom - top + 1, left, right - left + 1};
}

// Sizes that do not fit in a size_t come out as kTooLarge.
std::size_t times(std::size_t a, std::size_t b) {
    std::size_t product;
    return __builtin_mul_overflow(a, b, &product) ? kTooLarge : product;
}
std::size_t add(std::size_t a, std::size_t b) {
    std::size_t sum;
    return __builtin_add_overflow(a, b, &sum) ? kTooLarge : sum;
}

// The bytes of `rows` lines of `cells` cells each, with cells and lines around them of these
// lengths.
std::size_t blockSize(int rows, std::size_t cells, std::size_t cellLength, std::size_t lineLength) {
    return times(static_cast<std::size_t>(rows), add(times(cells, cellLength), lineLength));
}

// Bytes of the vertical picture, with cells and lines around them of these lengths.
std::size_t verticalSize(const PicturePlan& plan, std::size_t cellLength, std::size_t lineLength) {
    std::size_t size = 0;
    for (const std::int32_t w : plan.widths) {
        const std::size_t cells = times(plan.columnsPerWidth, static_cast<std::size_t>(w));
        size = add(size, blockSize(plan.rows, cells, cellLength, lineLength));
        if (w == 2) size = add(size, lineLength);
    }
    return size;
}

// Writes a picture of at most `bound` bytes at the end of `out` and keeps what `write` wrote: it
// gets where to start and gives back where it ended. The string is made longer by some slack
// while it is written, so that cells may run over their end.
template <class Write>
void appendPicture(std::string& out, std::size_t bound, Write&& write) {
    const std::size_t start = out.size();
#ifdef __cpp_lib_string_resize_and_overwrite
    // Every byte that is kept is written: the new ones need not be zeroed first, which for a
    // large picture cost as much as writing it.
    out.resize_and_overwrite(add(add(start, bound), kSlack), [&](char* data, std::size_t) {
        return static_cast<std::size_t>(write(data + start) - data);
    });
#else
    out.resize(add(add(start, bound), kSlack));
    const char* end = write(out.data() + start);
    out.resize(static_cast<std::size_t>(end - out.data()));
#endif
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
    const std::size_t cellLength = std::max(style.ink.size(), style.blank.size());
    const std::size_t lineLength = add(style.lineStart.size(), style.lineBreak.size());
    const std::size_t lines = plan.layout == Layout::Vertical
                                  ? verticalSize(plan, cellLength, lineLength)
                                  : blockSize(plan.rows, plan.columns, cellLength, lineLength);
    return add(lines, add(style.pictureStart.size(), style.pictureEnd.size()));
}

namespace {

// The planned picture from either raster, appended to `out` in parts of whole lines (the
// horizontal picture) or whole blocks (the vertical one), the first after the picture's start
// and the last before its end: a part as large as the drain's size at most, or one over more
// lines when a single line is larger; without a drain, one part. What the string holds goes to
// the drain after every part that leaves it at the drain's size or more.
template <class Cells, class End, class Raster>
void writeParts(std::string& out, const Drain* drain, const Raster& raster, const PicturePlan& plan,
                const PictureStyle& style, const Window* window) {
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
    const std::size_t cellLength = std::max(style.ink.size(), style.blank.size());
    const std::size_t lineLength = add(style.lineStart.size(), style.lineBreak.size());
    if (plan.layout == Layout::Horizontal) {
        const auto columns = static_cast<std::int64_t>(plan.columns);
        const Window whole{0, plan.rows, 0, columns};
        const Window& shown = window ? *window : whole;
        const std::size_t lineSize = blockSize(1, plan.columns, cellLength, lineLength);
        // Lines a part: as many as its size holds, at least one, at most all of them.
        const std::size_t fit =
            std::max<std::size_t>(partSize / std::max<std::size_t>(lineSize, 1), 1);
        const auto step = static_cast<std::int64_t>(
            std::min(fit, static_cast<std::size_t>(std::max<std::int64_t>(shown.lines, 1))));
        std::int64_t line = shown.top;
        const std::int64_t stop = shown.top + shown.lines;
        do {
            Window part = shown;
            part.top = line;
            part.lines = std::min(step, stop - line);
            append(times(static_cast<std::size_t>(part.lines), lineSize), line == shown.top,
                   line + part.lines >= stop,
                   [&](char* p) { return writeHorizontal(p, cells, end, raster, first, part); });
            line += part.lines;
        } while (line < stop);
        return;
    }
    const std::span<const std::int32_t> widths(plan.widths);
    const auto unit = static_cast<std::int64_t>(plan.columnsPerWidth);
    std::int64_t x0 = first, line = 0;
    std::size_t from = 0;
    do {
        // Blocks from `from` on until they reach the part's size.
        std::size_t to = from, bound = 0;
        std::int64_t columns = 0, lines = 0;
        while (to < widths.size() && bound < partSize) {
            const std::int32_t w = widths[to++];
            const int blockLines = plan.rows + (w == 2 ? 1 : 0);
            bound = add(bound, blockSize(blockLines,
                                         times(plan.columnsPerWidth, static_cast<std::size_t>(w)),
                                         cellLength, lineLength));
            columns += unit * w;
            lines += blockLines;
        }
        append(bound, from == 0, to == widths.size(), [&](char* p) {
            return writeVertical(p, cells, end, raster, x0, line, plan,
                                 widths.subspan(from, to - from), window);
        });
        x0 += columns;
        line += lines;
        from = to;
    } while (from < widths.size());
}

// The planned picture from either raster, with the writers that fit the style.
template <class Raster>
void writeFrom(const PicturePlan& plan, const Raster& raster, const PictureStyle& style,
               std::string& out, Writers writers, const Drain* drain) {
    using Row = decltype(rowOf(raster, 0));
    const std::optional<Window> window =
        plan.trim ? std::optional<Window>(inkWindow(plan, raster)) : std::nullopt;
    // A picture within the drain's size is written whole.
    if (drain && pictureSize(plan, style) <= drain->size) drain = nullptr;
    cells::withCells<Row>(style, writers, [&]<class Cells>(std::type_identity<Cells>) {
        return withLineEnds(style, [&]<class End>(std::type_identity<End>) {
            writeParts<Cells, End>(out, drain, raster, plan, style, window ? &*window : nullptr);
            return static_cast<char*>(nullptr);
        });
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

std::size_t rowsSize(std::size_t rows, std::size_t columns, const PictureStyle& style) {
    const std::size_t cellLength = std::max(style.ink.size(), style.blank.size());
    return times(rows,
                 add(times(columns, cellLength), style.lineStart.size() + style.lineBreak.size()));
}

namespace {

template <class Raster>
void writeRowsOf(const Raster& raster, int top, int rows, std::int64_t first, std::int64_t columns,
                 const PictureStyle& style, std::string& out) {
    using Row = decltype(rowOf(raster, 0));
    const auto count = static_cast<std::size_t>(std::max(rows, 0));
    const auto width = static_cast<std::size_t>(std::max<std::int64_t>(columns, 0));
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
               std::int64_t columns, const PictureStyle& style, std::string& out) {
    writeRowsOf(raster, top, rows, first, columns, style, out);
}

void writeRows(const raster::BitRaster& raster, int top, int rows, std::int64_t first,
               std::int64_t columns, const PictureStyle& style, std::string& out) {
    writeRowsOf(raster, top, rows, first, columns, style, out);
}

void drawForPicture(const text::Text& text, const PicturePlan& plan, const PictureStyle& style,
                    const font::PanelFont& font, std::optional<int> rasterWidth,
                    raster::BitRaster& canvas) {
    // The scans read columns 1 … 6·n at most, so a wider raster would show no more; and with
    // empty cells no pixel shows at all. A plan within any sane size limit keeps 6·n in an int.
    const bool cellsShow = !style.ink.empty() || !style.blank.empty();
    const std::size_t needed =
        cellsShow ? std::min<std::size_t>(kPixelsPerByte * plan.textLength + 1, 1u << 30) : 0;
    const std::size_t width = std::min(
        rasterWidth ? static_cast<std::size_t>(std::max(*rasterWidth, 0)) : needed, needed);
    // Only rows 0 … plan.rows of the panel's are scanned, and only whether a pixel is white.
    const int height = std::min(plan.rows + 1, kPanelClientHeight);
    canvas.reset(static_cast<int>(width), height);
    font::drawText(canvas, 1, 1, text, font);
}

void drawAndWrite(const text::Text& text, const PicturePlan& plan, const PictureStyle& style,
                  const font::PanelFont& font, std::optional<int> rasterWidth, std::string& out) {
    raster::BitRaster canvas;
    drawForPicture(text, plan, style, font, rasterWidth, canvas);
    writePicture(plan, canvas, style, out);
}

}  // namespace convert
