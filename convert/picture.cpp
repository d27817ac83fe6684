// Planning and writing a picture: its size, its rows and blocks, and the line ends.

#include "convert/picture.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <type_traits>

#include "cellwriters.h"
#include "convert/widths.h"

namespace convert {
namespace {

using cells::kSlack;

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

// The rows of either raster as the cell writers read them.
inline cells::ColourRow rowOf(const raster::Raster& raster, int y) {
    return cells::ColourRow(raster.pixels() +
                            static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width()));
}
inline cells::BitRow rowOf(const raster::BitRaster& raster, int y) {
    return cells::BitRow(raster.row(y));
}

// Writes the cells of columns first … last of row y at p, then the line's end, and returns the
// end. Columns and rows outside the raster read as kNoColour, so their cells are ink.
template <class Cells, class End, class Raster>
inline __attribute__((always_inline)) char* writeRow(char* p, const Cells& cells, const End& end,
                                                     const Raster& raster, std::int64_t first,
                                                     std::int64_t last, int y) {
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

template <class Cells, class End, class Raster>
inline __attribute__((always_inline)) char* writeHorizontal(char* p, const Cells& cells,
                                                            const End& end, const Raster& raster,
                                                            std::int64_t first,
                                                            std::int64_t columns) {
    for (int y = 1; y <= kGlyphRows; ++y)
        p = writeRow(p, cells, end, raster, first + 1, first + columns, y);
    return p;
}

// The 12 lines of a block of Count columns from column x that lies wholly inside the raster.
template <int Count, class Cells, class End, class Raster>
char* writeBlock(char* p, const Cells& cells, const End& end, const Raster& raster,
                 std::int64_t x) {
    if constexpr (requires { Cells::kHasHalfWidthLine; }) {
        if constexpr (Cells::kHasHalfWidthLine && Count == kPixelsPerByte) {
            if (cells.lineBreakFitsVector()) {
                for (int y = 1; y <= kGlyphRows; ++y)
                    p = cells.halfWidthLine(p, rowOf(raster, y), x, end);
                return p;
            }
        }
    }
    for (int y = 1; y <= kGlyphRows; ++y)
        p = end.write(cells.template fixed<Count>(p, rowOf(raster, y), x));
    return p;
}

template <class Cells, class End, class Raster>
inline __attribute__((always_inline)) char* writeVertical(char* p, const Cells& cells,
                                                          const End& end, const Raster& raster,
                                                          std::int64_t offset,
                                                          std::span<const std::int32_t> widths) {
    const bool rowsInside = raster.height() > kGlyphRows;
    std::int64_t x0 = offset;
    for (const std::int32_t w : widths) {
        const std::int64_t columns = std::int64_t{kPixelsPerByte} * w;
        // Only where the block and the column after it lie inside the raster.
        const bool inside = rowsInside && x0 + columns < raster.width();
        if (inside && w == 1) {
            p = writeBlock<kPixelsPerByte>(p, cells, end, raster, x0 + 1);
        } else if (inside && w == 2) {
            p = writeBlock<2 * kPixelsPerByte>(p, cells, end, raster, x0 + 1);
        } else {
            for (int y = 1; y <= kGlyphRows; ++y)
                p = writeRow(p, cells, end, raster, x0 + 1, x0 + columns, y);
        }
        if (w == 2) p = end.write(p);
        x0 += columns;
    }
    return p;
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

// Writes the planned picture from either raster, with the writers that fit the style.
template <class Raster>
void writeFrom(const PicturePlan& plan, const Raster& raster, const PictureStyle& style,
               std::string& out, Writers writers) {
    appendPicture(out, pictureSize(plan, style), [&](char* p) {
        using Row = decltype(rowOf(raster, 0));
        return cells::withCells<Row>(style, writers, [&]<class Cells>(std::type_identity<Cells>) {
            return withLineEnd(style.lineBreak, [&]<class End>(std::type_identity<End>) {
                const Cells cells(style);
                const End end(style.lineBreak);
                const auto first = static_cast<std::int64_t>(plan.firstColumn);
                if (plan.layout == Layout::Vertical)
                    return writeVertical(p, cells, end, raster, first, plan.widths);
                return writeHorizontal(p, cells, end, raster, first,
                                       static_cast<std::int64_t>(kPixelsPerByte * plan.textLength));
            });
        });
    });
}

}  // namespace

PictureStyle PictureStyle::window(const raster::Text& chars) {
    return {chars.bytes(), std::string(chars.length(), ' '), std::string(kLineBreak)};
}

PicturePlan planPicture(const raster::Text& text, Layout layout, const PictureStyle& style,
                        std::size_t characterLimit) {
    PicturePlan plan;
    plan.layout = layout;
    plan.textLength = text.length();
    if (layout == Layout::Vertical) {
        plan.widths = characterWidths(text);
        plan.characters = plan.widths.size();
        if (plan.widths.size() > characterLimit) plan.widths.resize(characterLimit);
    }
    plan.size = pictureSize(plan, style);
    return plan;
}

std::size_t pictureSize(const PicturePlan& plan, const PictureStyle& style) {
    const std::size_t cellLength = std::max(style.ink.size(), style.blank.size());
    if (plan.layout == Layout::Vertical)
        return verticalSize(plan.widths, cellLength, style.lineBreak.size());
    return blockSize(times(kPixelsPerByte, plan.textLength), cellLength, style.lineBreak.size());
}

void writePicture(const PicturePlan& plan, const raster::Raster& raster, const PictureStyle& style,
                  std::string& out, Writers writers) {
    writeFrom(plan, raster, style, out, writers);
}

void writePicture(const PicturePlan& plan, const raster::BitRaster& raster,
                  const PictureStyle& style, std::string& out, Writers writers) {
    writeFrom(plan, raster, style, out, writers);
}

void drawAndWrite(const raster::Text& text, const PicturePlan& plan, const PictureStyle& style,
                  const raster::PanelFont& font, std::optional<int> rasterWidth, std::string& out) {
    // The scans read columns 1 … 6·n at most, so a wider raster would show no more; and with
    // empty cells no pixel shows at all. A plan within any sane size limit keeps 6·n in an int.
    const bool cellsShow = !style.ink.empty() || !style.blank.empty();
    const std::size_t needed =
        cellsShow ? std::min<std::size_t>(kPixelsPerByte * plan.textLength + 1, 1u << 30) : 0;
    const std::size_t width = std::min(
        rasterWidth ? static_cast<std::size_t>(std::max(*rasterWidth, 0)) : needed, needed);
    // Only rows 0 … 12 of the panel's are scanned, and only whether a pixel is white.
    raster::BitRaster canvas(static_cast<int>(width), std::min(kGlyphRows + 1, kPanelClientHeight));
    canvas.drawText(1, 1, text, font);
    writePicture(plan, canvas, style, out);
}

}  // namespace convert
