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

// The slot of a gradient's texts for texts of `bytes` at most: 32, 48 or 64 (what takes() lets
// through needs at most 48).
std::size_t slotFor(std::size_t bytes) { return bytes <= 32 ? 32 : bytes <= 48 ? 48 : 64; }

// The longest text that a look-up copies as one chunk, and the longest of a group (longer ones,
// rare, are copied in a second chunk).
constexpr std::size_t kLongestChunk = 64;
constexpr std::size_t kLongestGroup = 2 * kLongestChunk;

}  // namespace

bool GlyphShapes::takes(const PictureStyle& style) {
    if (style.alignWidth > 0) return false;
    if (style.cellCss) {
        // Markup: pixels in a gradient, each inked cell a span in its colour, whose texts fit
        // a chunk (the other styles of markup are other writers').
        const Colouring& c = style.colouring;
        return style.shape == CellShape::Pixels && c.on() && c.stops.size() > 1 &&
               !style.inkText.empty() && style.blank.size() <= kLongestChunk &&
               shapes::openOf(style, Rgb{}).size() +
                       shapes::GradientChoices::pixelCells(style).inked.size() <=
                   kLongestChunk;
    }
    if (style.shape != CellShape::Pixels) return true;
    return style.colouring.on() && !style.ink.empty() &&
           style.ink.size() <= GlyphPictures::kLongestCell &&
           style.blank.size() <= GlyphPictures::kLongestCell;
}

bool GlyphShapes::writesBlocks() const {
    const Colouring& c = m_style.colouring;
    return !(c.on() && c.stops.size() > 1 && c.axis == GradientAxis::Lines);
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
char* GlyphShapes::groupsLine(char* p, const std::uint8_t* unit, std::size_t length, int line,
                              std::size_t) const {
    constexpr int kGroups = 6 / Columns, kBits = H * Columns;
    // The bits of a group's last cell.
    constexpr unsigned kLast = [] {
        unsigned last = 0;
        for (int r = 0; r < H; ++r) last |= ((1u << W) - 1) << (Columns * r + Columns - W);
        return last;
    }();
    // Locals: a store through p could change a member, as far as the compiler knows.
    const shapes::TextTable::View groups =
        (m_lineGroups.empty() ? m_groups : m_lineGroups[static_cast<std::size_t>(line)]).view();
    const char* const bytes = groups.bytes;
    const std::uint32_t* const lengths = groups.lengths;
    unsigned after = 0;
    if constexpr (H == 2 && Columns == 6 && !Runs) {
        // Both rows' 6 bits as one look-up: r0 + 256·r1 + 3·r0 is 4 times r0 + 64·r1.
#pragma GCC unroll 2
        for (std::size_t u = 0; u < length; ++u, unit += kGlyphRows) {
            std::uint16_t both;
            std::memcpy(&both, unit, 2);
            const std::uint32_t four = both + 3u * (both & 0x3Fu);
            std::memcpy(p, bytes + four * (Stride / 4), Stride);
            p += lengths[four >> 2];
        }
        return p;
    }
#pragma GCC unroll 2
    for (std::size_t u = 0; u < length; ++u, unit += kGlyphRows) {
        const std::uint32_t rows = rowsOf<H>(unit);
#pragma GCC unroll 6
        for (int k = 0; k < kGroups; ++k) {
            const unsigned bits = bitsOf<H, Columns>(rows, k * Columns);
            const unsigned at = bits | after;
            // A chunk of the stride, or of 64 bytes for a stride of 48.
            const char* const text = bytes + at * Stride;
            std::memcpy(p, text, Stride == 48 ? kLongestChunk : std::min(Stride, kLongestChunk));
            if constexpr (Stride > kLongestChunk) {
                if (lengths[at] > kLongestChunk) [[unlikely]]
                    std::memcpy(p + kLongestChunk, text + kLongestChunk, kLongestChunk);
            }
            p += lengths[at];
            if constexpr (Runs) after = bits & kLast ? 1u << kBits : 0;
        }
    }
    return Runs && after ? closed(p) : p;
}

namespace {

using Bytes = std::uint8_t __attribute__((vector_size(16)));

// The three braille cells of a unit's four rows: each row's dots, from a table of its 64
// patterns, or-ed together, 16 bytes at a time.
__attribute__((always_inline)) inline Bytes brailleCells(const std::uint8_t* rows,
                                                         const std::uint8_t* unit) {
    const auto of = [&](unsigned r) {
        Bytes b;
        std::memcpy(&b, rows + (64 * r + unit[r]) * 16, 16);
        return b;
    };
    return of(0) | of(1) | of(2) | of(3);
}

}  // namespace

char* GlyphShapes::brailleLine(char* p, const std::uint8_t* unit, std::size_t length, int,
                               std::size_t) const {
    // Each cell is three bytes.
    const std::uint8_t* const rows = m_brailleRows.data();
    for (std::size_t u = 0; u < length; ++u, unit += kGlyphRows) {
        const Bytes cells = brailleCells(rows, unit);
        std::memcpy(p, &cells, 16);
        p += 9;
    }
    return p;
}

template <std::size_t Slot>
char* GlyphShapes::brailleColouredLine(char* p, const std::uint8_t* unit, std::size_t length,
                                       int line, std::size_t widest) const {
    std::size_t step;
    const std::uint32_t* choices = choicesFor(3 * widest, line, step);
    const char* const pool = m_gradient->table().view().bytes;
    const std::uint8_t* const rows = m_brailleRows.data();
    unsigned inked = 0;
    for (std::size_t u = 0; u < length; ++u, unit += kGlyphRows) {
        const Bytes cells = brailleCells(rows, unit);
        char bytes[16];
        std::memcpy(bytes, &cells, 16);
        // A cell is inked where any of its two columns is, in any row.
        const unsigned columns = unit[0] | unit[1] | unit[2] | unit[3];
#pragma GCC unroll 3
        for (int j = 0; j < 3; ++j) {
            const unsigned ink = (columns >> (2 * j) & 3) != 0;
            const std::uint32_t chosen = choices[inked << 1 | ink];
            choices += step;
            std::memcpy(p, pool + (chosen >> 8) * Slot, Slot);
            p += chosen & 255;
            std::memcpy(p, bytes + 3 * j, 4);
            p += 3;
            inked = ink;
        }
    }
    return inked ? closed(p) : p;
}

__attribute__((always_inline)) inline const std::uint32_t* GlyphShapes::choicesFor(
    std::size_t cells, int line, std::size_t& step) const {
    if (m_byLine) {
        step = 0;
        return m_gradient->lines(std::max(m_pictureLines, static_cast<std::size_t>(lines()))) +
               4 * static_cast<std::size_t>(line);
    }
    step = 4;
    return m_gradient->columns(cells);
}

void GlyphShapes::makeBrailleRows() {
    m_brailleRows.assign(4 * 64 * 16, 0);
    const std::string none = shapes::characterOf(CellShape::Braille, 0);
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned bits = 0; bits < 64; ++bits)
            for (unsigned j = 0; j < 3; ++j) {
                unsigned pattern = 0;
                for (unsigned x = 0; x < 2; ++x)
                    if ((bits >> (2 * j + x)) & 1) pattern |= 1u << (2 * r + x);
                // U+2800 + dots, by its UTF-8 bytes: a row's dots or-ed into those of the
                // other rows, the fixed bits from the first row's table.
                const std::string cell = shapes::characterOf(CellShape::Braille, pattern);
                for (unsigned k = 0; k < 3; ++k)
                    m_brailleRows[(64 * r + bits) * 16 + 3 * j + k] =
                        static_cast<std::uint8_t>(r == 0 ? cell[k] : cell[k] ^ none[k]);
            }
}

template <int H, int W, bool Whole, std::size_t Slot>
char* GlyphShapes::cellsLine(char* p, const std::uint8_t* unit, std::size_t length, int line,
                             std::size_t widest) const {
    constexpr int kCells = 6 / W;
    std::size_t step;
    const std::uint32_t* choices = choicesFor(kCells * widest, line, step);
    const char* const pool = m_gradient->table().view().bytes;
    const shapes::TextTable::View cells = m_cells.view();
    const char* const cellBytes = cells.bytes;
    const std::uint32_t* const cellLengths = cells.lengths;
    const std::size_t cellStride = cells.stride;
    // A blank unit is the same whatever its columns' colours: one copy, after a blank cell or
    // an inked one.
    const char* const blankUnits = m_blankUnitsFit ? m_blankUnits[0] : nullptr;
    const bool blankUnitsLong = m_blankUnitLength[1] > kLongestChunk;
    const std::size_t blankAfterBlank = m_blankUnitLength[0], blankAfterInk = m_blankUnitLength[1];
    // Pixels: two cells a look-up.
    const char* const pairs = m_paired ? m_gradient->pairs().view().bytes : nullptr;
    unsigned inked = 0;
    for (std::size_t u = 0; u < length; ++u, unit += kGlyphRows) {
        const std::uint32_t rows = rowsOf<H>(unit);
        if (rows == 0 && blankUnits) {
            // In chunks of 64 bytes: a second for markup's long cells.
            const char* const blanks = blankUnits + (inked ? kLongestGroup : 0);
            std::memcpy(p, blanks, kLongestChunk);
            if (blankUnitsLong)
                std::memcpy(p + kLongestChunk, blanks + kLongestChunk, kLongestChunk);
            p += inked ? blankAfterInk : blankAfterBlank;
            choices += kCells * step;
            inked = 0;
            continue;
        }
        if constexpr (Whole && Slot == 16) {
            if (pairs) {
#pragma GCC unroll 3
                for (int k = 0; k < 3; ++k) {
                    const unsigned two = rows >> (2 * k) & 3;
                    const std::uint32_t chosen = choices[inked << 2 | two];
                    choices += 8;
                    std::memcpy(p, pairs + (chosen >> 8) * (2 * Slot), 2 * Slot);
                    p += chosen & 255;
                    inked = two >> 1;
                }
                continue;
            }
        }
#pragma GCC unroll 6
        for (int j = 0; j < kCells; ++j) {
            const unsigned pattern = bitsOf<H, W>(rows, j * W);
            const unsigned ink = pattern != 0;
            const std::uint32_t chosen = choices[inked << 1 | ink];
            choices += step;
            std::memcpy(p, pool + (chosen >> 8) * Slot, Slot);
            p += chosen & 255;
            if constexpr (!Whole) {
                std::memcpy(p, cellBytes + pattern * cellStride, 16);
                p += cellLengths[pattern];
            }
            inked = ink;
        }
    }
    return inked ? closed(p) : p;
}

void GlyphShapes::assignLineGroups(int columns, const std::vector<std::string>& cellTexts,
                                   const std::vector<std::string>& opens) {
    std::vector<std::vector<std::string>> texts;
    std::size_t longest = 0;
    for (const std::string& open : opens) {
        texts.push_back(
            shapes::groupTexts(m_geometry, columns, cellTexts, cellTexts, true, open, m_close));
        for (const std::string& text : texts.back()) longest = std::max(longest, text.size());
    }
    m_lineGroups.assign(texts.size(), {});
    for (std::size_t line = 0; line < texts.size(); ++line) {
        // Each line's at one stride, the longest line's: a last text that no group's bits
        // reach is as long as that.
        texts[line].push_back(std::string(longest, ' '));
        m_lineGroups[line].assign(texts[line], kLongestGroup);
    }
    m_groups = m_lineGroups.front();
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
            case 64:
                return &GlyphShapes::groupsLine<H, W, Columns, Runs, 64>;
        }
        return &GlyphShapes::groupsLine<H, W, Columns, Runs, kLongestGroup>;
    };
    return runs ? of.template operator()<true>() : of.template operator()<false>();
}

template <int H, int W>
GlyphShapes::LineWriter GlyphShapes::cellsWriter() const {
    constexpr bool kWhole = H == 1;
    switch (m_slot) {
        case 16:
            return &GlyphShapes::cellsLine<H, W, kWhole, 16>;
        case 32:
            return &GlyphShapes::cellsLine<H, W, kWhole, 32>;
        case 48:
            return &GlyphShapes::cellsLine<H, W, kWhole, 48>;
    }
    return &GlyphShapes::cellsLine<H, W, kWhole, 64>;
}

GlyphShapes::GlyphShapes(const PictureStyle& style, bool blocks)
    : m_style(style),
      m_geometry(shapes::geometryOf(style.shape)),
      m_close(style.colouring.on() && !style.cellCss ? std::string(kSgrDefaultForeground)
                                                     : std::string()) {
    std::memcpy(m_closeChunk, m_close.data(), m_close.size());
    const shapes::Geometry g = m_geometry;
    const unsigned patterns = 1u << (g.rows * g.columns);
    std::vector<std::string> cellTexts(patterns);
    for (unsigned p = 0; p < patterns; ++p)
        cellTexts[p] = style.shape == CellShape::Pixels ? (p ? style.ink : style.blank)
                                                        : shapes::characterOf(style.shape, p);
    const Colouring& c = style.colouring;
    if (style.shape == CellShape::Braille) {
        // Three bytes a cell, or-ed together from each row's dots; coloured, with the colour
        // that each needs before it.
        makeBrailleRows();
        m_line = &GlyphShapes::brailleLine;
        if (!c.on()) return;
        // One colour is the same on every line.
        m_byLine = c.stops.size() == 1 || c.axis == GradientAxis::Lines;
        m_slot = slotFor(shapes::openStride(style, 0));
        m_gradient.emplace(style, m_slot, std::nullopt, false);
        m_line = m_slot == 32   ? &GlyphShapes::brailleColouredLine<32>
                 : m_slot == 48 ? &GlyphShapes::brailleColouredLine<48>
                                : &GlyphShapes::brailleColouredLine<64>;
        return;
    }
    const bool markup = style.cellCss.has_value();
    if (c.stops.size() > 1 && (c.axis == GradientAxis::Columns || blocks || markup)) {
        // A gradient over columns (for blocks or in markup, over lines too): cell by cell,
        // each column's (line's) colour before its cell (for pixels, with the cell; in markup
        // every inked cell a span of its own, closed in its text).
        m_cells.assign(cellTexts);
        const bool whole = style.shape == CellShape::Pixels;
        const std::string inked = shapes::GradientChoices::pixelCells(style).inked;
        // (Markup's openings are all as long as one of them.)
        m_slot = slotFor(std::max(markup ? shapes::openOf(style, Rgb{}).size() + inked.size()
                                         : shapes::openStride(style, whole ? inked.size() : 0),
                                  m_close.size() + style.blank.size()));
        if (shapes::GradientChoices::fitSixteen(style, whole ? inked.size() : 0,
                                                style.blank.size()))
            m_slot = 16;
        m_byLine = c.axis == GradientAxis::Lines;
        m_paired = whole && m_slot == 16 && !m_byLine;
        m_gradient.emplace(style, m_slot,
                           whole ? std::optional(shapes::GradientChoices::Cells{style.blank, inked})
                                 : std::nullopt,
                           m_paired);
        // A unit's blank cells after a blank cell, and after an inked one.
        const std::string blank = whole ? style.blank : cellTexts[0];
        std::string unitBlanks;
        for (int j = 0; j < 6 / g.columns; ++j) unitBlanks += blank;
        const std::string closedBlanks = m_close + unitBlanks;
        m_blankUnitsFit = closedBlanks.size() <= kLongestGroup;
        if (m_blankUnitsFit) {
            std::memcpy(m_blankUnits[0], unitBlanks.data(), unitBlanks.size());
            std::memcpy(m_blankUnits[1], closedBlanks.data(), closedBlanks.size());
            m_blankUnitLength[0] = unitBlanks.size();
            m_blankUnitLength[1] = closedBlanks.size();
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
                break;
        }
        return;
    }
    // Uncoloured, in one colour or in a gradient over lines (a colour of each line's own):
    // groups of as many columns as a look-up of at most 8 bits (and a bit for the cell before)
    // takes, whose texts fit a chunk.
    const bool runs = c.on();
    const std::string open = runs ? sgrForeground(c.stops.front(), c.depth) : std::string();
    std::vector<std::string> lineOpens;
    if (c.stops.size() > 1) {
        GradientWalk walk(c.stops, static_cast<std::size_t>(lines()));
        for (int line = 0; line < lines(); ++line)
            lineOpens.push_back(sgrForeground(walk.next(), c.depth));
    }
    int columns = 0;
    for (const int candidate : {6, 3, 2, 1}) {
        if (candidate % g.columns != 0 || g.rows * candidate > 8) continue;
        if (lineOpens.empty()) {
            m_groups.assign(
                shapes::groupTexts(g, candidate, cellTexts, cellTexts, runs, open, m_close),
                kLongestGroup);
        } else {
            assignLineGroups(candidate, cellTexts, lineOpens);
        }
        columns = candidate;
        // Groups of a unit's 6 columns may take a second chunk, rarely: only where a unit's
        // row has three runs of ink.
        if (m_groups.longest() <= (candidate == 6 ? kLongestGroup : kLongestChunk)) break;
    }
    if (!runs && g.rows == 2) {
        // Uncoloured cells of two rows: a look-up for each unit's 6 columns, its texts made
        // of those of the narrower groups.
        const shapes::TextTable narrow = std::move(m_groups);
        const std::size_t longest = narrow.longest() * static_cast<std::size_t>(6 / columns);
        m_groups.start((longest + 15) / 16 * 16);
        m_groups.reserve(std::size_t{1} << 12);
        char text[kLongestChunk];
        for (std::uint32_t rows = 0; rows < 1u << 12; ++rows) {
            std::size_t at = 0;
            for (int k = 0; k < 6; k += columns) {
                unsigned bits = 0;
                for (int r = 0; r < 2; ++r)
                    bits |= ((rows >> (6 * r + k)) & ((1u << columns) - 1)) << (columns * r);
                std::memcpy(text + at, narrow.at(bits), narrow.length(bits));
                at += narrow.length(bits);
            }
            m_groups.add({text, at});
        }
        m_line = style.shape == CellShape::Half ? groupsWriter<2, 1, 6>(false)
                                                : groupsWriter<2, 2, 6>(false);
        return;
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
            break;
    }
}

}  // namespace convert::glyphshapes
