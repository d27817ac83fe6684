#pragma once

// What every writer of a picture's lines shares: the line ends, the rows of either raster, the
// part of a picture a trimmed plan writes, a line's cells, the sizes, and the string a picture
// is appended to; and writeWith, a planned picture written with one cell writer, each writer's
// in a unit of its own (writers_*.cpp) so that they compile side by side.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "append.h"
#include "cellwriters.h"
#include "convert/picture.h"

namespace convert::writing {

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
struct Crop {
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
// Sizes that do not fit in a size_t come out as kTooLarge.
inline std::size_t times(std::size_t a, std::size_t b) { return timesSizes(a, b); }
inline std::size_t add(std::size_t a, std::size_t b) { return addSizes(a, b); }

// The planned picture written with the cell writer Cells from either raster, appended to `out`
// (writeparts.h); the part in `crop` alone when there is one.
template <class Cells, class Raster>
void writeWith(std::string& out, const Drain* drain, const Raster& raster, const PicturePlan& plan,
               const PictureStyle& style, const Crop* crop);

}  // namespace convert::writing
