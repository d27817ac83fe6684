// The lines of a horizontal picture in a shape of more pixels a cell or in colours, written
// straight from its glyphs' 6-pixel units (glyphpicture.h) rather than read from a raster.

#include "glyphshapes.h"

#include <algorithm>

#include "append.h"
#include "convert/glyphpicture.h"

namespace convert::glyphshapes {
namespace {

// The H rows of a unit from row `unit` on, row r as bits 6r … 6r + 5.
template <int H>
__attribute__((always_inline)) inline std::uint32_t rowsOf(const std::uint8_t* unit) {
    if constexpr (H == 1) {
        return unit[0];
    } else if constexpr (H == 2) {
        std::uint16_t v;
        std::memcpy(&v, unit, 2);
        return (v & 0x3Fu) | ((v >> 2) & 0xFC0u);
    } else {
        std::uint32_t v;
        std::memcpy(&v, unit, 4);
        return (v & 0x3Fu) | ((v >> 2) & 0xFC0u) | ((v >> 4) & 0x3F000u) | ((v >> 6) & 0xFC0000u);
    }
}

// The bits of pixel columns from … from + Columns − 1 of H rows, row by row.
template <int H, int Columns>
__attribute__((always_inline)) inline unsigned bitsOf(std::uint32_t rows, int from) {
    unsigned bits = 0;
    for (int r = 0; r < H; ++r)
        bits |= ((rows >> (6 * r + from)) & ((1u << Columns) - 1)) << (Columns * r);
    return bits;
}

// The longest text that a look-up copies as one chunk.
constexpr std::size_t kLongestChunk = 64;

}  // namespace

bool GlyphShapes::takes(const PictureStyle& style) {
    if (style.cellCss || style.alignWidth > 0) return false;
    if (style.shape != CellShape::Pixels) return true;
    return style.colouring.on() && !style.ink.empty() &&
           style.ink.size() <= GlyphPictures::kLongestCell &&
           style.blank.size() <= GlyphPictures::kLongestCell;
}

std::size_t GlyphShapes::pictureSize(std::size_t length) const {
    PicturePlan plan;
    plan.textLength = length;
    plan.columns = timesSizes(kPixelsPerByte, length);
    return convert::pictureSize(plan, m_style);
}

std::size_t GlyphShapes::lineSize(std::size_t length) const {
    return rowsSize(1, timesSizes(kPixelsPerByte, length), m_style);
}

template <int H, int W, int Columns, bool Runs, std::size_t Stride>
char* GlyphShapes::groupsLine(char* p, const std::uint8_t* unit, std::size_t length, int) const {
    constexpr int kGroups = 6 / Columns, kBits = H * Columns;
    // The bits of a group's last cell.
    constexpr unsigned kLast = [] {
        unsigned last = 0;
        for (int r = 0; r < H; ++r) last |= ((1u << W) - 1) << (Columns * r + Columns - W);
        return last;
    }();
    // Locals: a store through p could change a member, as far as the compiler knows.
    const shapes::TextTable::View groups = m_groups.view();
    const char* const bytes = groups.bytes;
    const std::uint32_t* const lengths = groups.lengths;
    unsigned after = 0;
    for (std::size_t u = 0; u < length; ++u, unit += kGlyphRows) {
        const std::uint32_t rows = rowsOf<H>(unit);
#pragma GCC unroll 6
        for (int k = 0; k < kGroups; ++k) {
            const unsigned bits = bitsOf<H, Columns>(rows, k * Columns);
            const unsigned at = bits | after;
            // A chunk of the stride, or of 64 bytes for a stride of 48.
            std::memcpy(p, bytes + at * Stride, Stride == 48 ? kLongestChunk : Stride);
            p += lengths[at];
            if constexpr (Runs) after = bits & kLast ? 1u << kBits : 0;
        }
    }
    if (Runs && after) {
        std::memcpy(p, m_closeChunk, sizeof m_closeChunk);
        p += m_close.size();
    }
    return p;
}

template <int H, int W, std::size_t Chunk>
char* GlyphShapes::cellsLine(char* p, const std::uint8_t* unit, std::size_t length,
                             int line) const {
    constexpr int kCells = 6 / W;
    const std::uint32_t* choices;
    std::size_t step = 4;
    if (m_byLine) {
        choices = m_choices.data() + 4 * static_cast<std::size_t>(line);
        step = 0;
    } else {
        makeColumns(length * kCells);
        choices = m_choices.data();
    }
    const char* const pool = m_pool.data();
    const shapes::TextTable::View cells = m_cells.view();
    const char* const cellBytes = cells.bytes;
    const std::uint32_t* const cellLengths = cells.lengths;
    unsigned inked = 0;
    for (std::size_t u = 0; u < length; ++u, unit += kGlyphRows) {
        const std::uint32_t rows = rowsOf<H>(unit);
#pragma GCC unroll 6
        for (int j = 0; j < kCells; ++j) {
            const unsigned pattern = bitsOf<H, W>(rows, j * W);
            const unsigned ink = pattern != 0;
            const std::uint32_t before = choices[inked << 1 | ink];
            choices += step;
            std::memcpy(p, pool + (before >> 8), 32);
            p += before & 255;
            std::memcpy(p, cellBytes + pattern * Chunk, Chunk);
            p += cellLengths[pattern];
            inked = ink;
        }
    }
    if (inked) {
        std::memcpy(p, m_closeChunk, sizeof m_closeChunk);
        p += m_close.size();
    }
    return p;
}

void GlyphShapes::makeColumns(std::size_t cells) const {
    if (cells == m_columnsFor) return;
    m_columnsFor = cells;
    shapes::columnOpens(m_style, std::max<std::size_t>(cells, 1), m_opens, m_colourOf);
    m_pool.assign(32 * (m_opens.size() + 2), '\0');
    std::memcpy(m_pool.data(), m_close.data(), m_close.size());
    for (std::size_t i = 0; i < m_opens.size(); ++i)
        std::memcpy(m_pool.data() + 32 * (i + 1), m_opens.at(i), m_opens.length(i));
    m_choices.resize(4 * cells);
    for (std::size_t c = 0; c < cells; ++c) {
        const auto colour = static_cast<std::size_t>(m_colourOf[c]);
        const std::uint32_t open = choice(32 * (colour + 1), m_opens.length(colour));
        const bool same = c > 0 && m_colourOf[c - 1] == m_colourOf[c];
        std::uint32_t* const at = m_choices.data() + 4 * c;
        at[0] = choice(0, 0);
        at[1] = open;
        at[2] = choice(0, m_close.size());
        at[3] = same ? choice(0, 0) : open;
    }
}

template <int H, int W, int Columns>
GlyphShapes::LineWriter GlyphShapes::groupsWriter(bool runs) const {
    const auto of = [&]<bool Runs>() -> LineWriter {
        switch (m_groups.stride()) {
            case 16:
                return &GlyphShapes::groupsLine<H, W, Columns, Runs, 16>;
            case 32:
                return &GlyphShapes::groupsLine<H, W, Columns, Runs, 32>;
            case 48:
                return &GlyphShapes::groupsLine<H, W, Columns, Runs, 48>;
        }
        return &GlyphShapes::groupsLine<H, W, Columns, Runs, 64>;
    };
    return runs ? of.template operator()<true>() : of.template operator()<false>();
}

template <int H, int W>
GlyphShapes::LineWriter GlyphShapes::cellsWriter() const {
    return m_cells.stride() == 16 ? &GlyphShapes::cellsLine<H, W, 16>
                                  : &GlyphShapes::cellsLine<H, W, 32>;
}

GlyphShapes::GlyphShapes(const PictureStyle& style)
    : m_style(style),
      m_geometry(shapes::geometryOf(style.shape)),
      m_close(style.colouring.on() ? std::string(kSgrDefaultForeground) : std::string()) {
    m_style.tables.reset();
    std::memcpy(m_closeChunk, m_close.data(), m_close.size());
    const shapes::Geometry g = m_geometry;
    const unsigned patterns = 1u << (g.rows * g.columns);
    std::vector<std::string> cellTexts(patterns);
    for (unsigned p = 0; p < patterns; ++p)
        cellTexts[p] = style.shape == CellShape::Pixels ? (p ? style.ink : style.blank)
                                                        : shapes::characterOf(style.shape, p);
    const Colouring& c = style.colouring;
    if (c.stops.size() > 1) {
        // A gradient: cell by cell, the line's colour or each column's before its cell.
        m_cells.assign(cellTexts);
        m_byLine = c.axis == GradientAxis::Lines;
        if (m_byLine) {
            shapes::columnOpens(m_style, static_cast<std::size_t>(lines()), m_opens, m_colourOf);
            m_pool.assign(32 * (m_opens.size() + 2), '\0');
            std::memcpy(m_pool.data(), m_close.data(), m_close.size());
            m_choices.clear();
            for (int line = 0; line < lines(); ++line) {
                const auto colour =
                    static_cast<std::size_t>(m_colourOf[static_cast<std::size_t>(line)]);
                std::memcpy(m_pool.data() + 32 * (colour + 1), m_opens.at(colour),
                            m_opens.length(colour));
                m_choices.insert(m_choices.end(),
                                 {choice(0, 0), choice(32 * (colour + 1), m_opens.length(colour)),
                                  choice(0, m_close.size()), choice(0, 0)});
            }
        }
        switch (style.shape) {
            case CellShape::Pixels:
                m_line = cellsWriter<1, 1>();
                break;
            case CellShape::Half:
                m_line = cellsWriter<2, 1>();
                break;
            case CellShape::Quadrant:
                m_line = cellsWriter<2, 2>();
                break;
            case CellShape::Braille:
                m_line = cellsWriter<4, 2>();
                break;
        }
        return;
    }
    // Uncoloured or in one colour: groups of as many columns as a look-up of at most 8 bits
    // (and a bit for the cell before) takes, whose texts fit a chunk.
    const bool runs = c.on();
    const std::string open = runs ? sgrForeground(c.stops.front(), c.depth) : std::string();
    int columns = 0;
    for (const int candidate : {6, 3, 2, 1}) {
        if (candidate % g.columns != 0 || g.rows * candidate > 8) continue;
        m_groups.assign(
            shapes::groupTexts(g, candidate, cellTexts, cellTexts, runs, open, m_close));
        columns = candidate;
        if (m_groups.longest() <= kLongestChunk) break;
    }
    switch (style.shape) {
        case CellShape::Pixels:
            m_line = columns == 6   ? groupsWriter<1, 1, 6>(runs)
                     : columns == 3 ? groupsWriter<1, 1, 3>(runs)
                     : columns == 2 ? groupsWriter<1, 1, 2>(runs)
                                    : groupsWriter<1, 1, 1>(runs);
            break;
        case CellShape::Half:
            m_line = columns == 3   ? groupsWriter<2, 1, 3>(runs)
                     : columns == 2 ? groupsWriter<2, 1, 2>(runs)
                                    : groupsWriter<2, 1, 1>(runs);
            break;
        case CellShape::Quadrant:
            m_line = groupsWriter<2, 2, 2>(runs);
            break;
        case CellShape::Braille:
            m_line = groupsWriter<4, 2, 2>(runs);
            break;
    }
}

}  // namespace convert::glyphshapes
