#pragma once

// The lines of a horizontal picture in a shape of more pixels a cell or in colours, written
// straight from its glyphs' 6-pixel units (glyphpicture.h) rather than read from a raster.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "convert/picture.h"
#include "gradientchoices.h"
#include "shapes.h"

namespace convert::glyphshapes {

/// A glyph's cell is 6 pixels wide for each byte and 12 rows high, so in a horizontal picture
/// every cell of every shape lies within one byte's unit: a line's cells are those of each
/// unit's rows in turn. Uncoloured, in one colour or in a gradient over lines, a unit's cells
/// are one or more groups of cells, each a look-up in a table of its text made once for the
/// style (coloured, with the colour's runs, by whether the cell before it was inked; over
/// lines, a table for each line's colour). A gradient over columns is written cell by cell,
/// each inked cell after what its column's colour needs (gradientchoices.h: four choices by
/// whether it and the cell before it are inked, made once for each width of picture and kept);
/// so too braille's gradients over lines, markup's gradients (every inked cell a span of its
/// own) and, for the blocks of vertical pictures, gradients over the whole picture's lines. The
/// bytes are those of the shaped writer (shapes.h) for an untrimmed horizontal plan, or a
/// vertical one block by block.
class GlyphShapes {
public:
    /// Whether pictures in `style` are written so: not placed within a width; on a terminal in
    /// a shape of characters or in colours, cells of pixels with an ink of 1 to 21 bytes and a
    /// blank of at most 21; in markup, pixels in a gradient whose inked cells' spans and blank
    /// cells fit 64 bytes.
    static bool takes(const PictureStyle& style);

    /// With `blocks`, for the blocks of vertical pictures: a gradient over lines then cell by
    /// cell, over the lines of the whole picture (setPictureLines, blockLine).
    explicit GlyphShapes(const PictureStyle& style, bool blocks = false);

    /// Lines of a picture: the 12 pixel rows, as many a line as a cell has.
    int lines() const { return kGlyphRows / m_geometry.rows; }

    /// Bytes of the picture of `length` units at most, and of one of its lines, as the shaped
    /// writer reckons them.
    std::size_t pictureSize(std::size_t length) const;
    std::size_t lineSize(std::size_t length) const;

    /// Writes the cells of line `line` of the picture of `length` units from `units` (unit u's
    /// rows at 12·u + r, each as 6 bits) at p, and returns their end; in a picture whose widest
    /// line is of `widest` units (a block of a vertical picture; at least `length`), coloured
    /// over those. Up to kSlack bytes past the end may be written.
    char* line(char* p, const std::uint8_t* units, std::size_t length, int line,
               std::size_t widest) const {
        return (this->*m_line)(p, units + m_geometry.rows * line, length, line, widest);
    }
    char* line(char* p, const std::uint8_t* units, std::size_t length, int line) const {
        return this->line(p, units, length, line, length);
    }
    /// The same for line `row` of a block, line `line` of a vertical picture of the lines that
    /// setPictureLines gave (a writer made for blocks, in a gradient over lines).
    char* blockLine(char* p, const std::uint8_t* units, std::size_t length, int row,
                    std::size_t widest, int line) const {
        return (this->*m_line)(p, units + m_geometry.rows * row, length, line, widest);
    }
    void setPictureLines(std::size_t lines) const { m_pictureLines = lines; }

    /// Whether the blocks of a vertical picture in the style can be written so: all but a
    /// gradient over lines (whose lines are the whole picture's).
    bool writesBlocks() const;

private:
    using LineWriter = char* (GlyphShapes::*)(char*, const std::uint8_t*, std::size_t, int,
                                              std::size_t) const;

    template <int H, int W, int Columns, bool Runs, std::size_t Stride>
    char* groupsLine(char* p, const std::uint8_t* unit, std::size_t length, int line,
                     std::size_t) const;
    template <int H, int W, bool Whole, std::size_t Slot>
    char* cellsLine(char* p, const std::uint8_t* unit, std::size_t length, int line,
                    std::size_t widest) const;
    char* brailleLine(char* p, const std::uint8_t* unit, std::size_t length, int line,
                      std::size_t) const;
    template <std::size_t Slot>
    char* brailleColouredLine(char* p, const std::uint8_t* unit, std::size_t length, int line,
                              std::size_t widest) const;
    void makeBrailleRows();
    // What closes the colour of a line's last cells, at p; returns its end.
    char* closed(char* p) const {
        std::memcpy(p, m_closeChunk, sizeof m_closeChunk);
        return p + m_close.size();
    }
    // The choices of line `line` of a picture of `cells` cells a line, and how far apart
    // those of two cells are (0: all of a line's cells have its own).
    const std::uint32_t* choicesFor(std::size_t cells, int line, std::size_t& step) const;
    template <int H, int W, int Columns>
    LineWriter groupsWriter(bool runs) const;
    template <int H, int W>
    LineWriter cellsWriter() const;

    PictureStyle m_style;
    shapes::Geometry m_geometry;
    LineWriter m_line = nullptr;
    std::string m_close;
    char m_closeChunk[16] = {};
    // Groups of cells: each group's text by its bits (then after an inked cell); in a
    // gradient over lines, each line's (m_groups the first's), all at one stride.
    std::vector<shapes::TextTable> m_lineGroups;
    void assignLineGroups(int columns, const std::vector<std::string>& cellTexts,
                          const std::vector<std::string>& opens);
    shapes::TextTable m_groups;
    // Braille: for each of the 4 rows, the three cells' bytes of each of its 64 patterns, 16
    // bytes apart (the first row's with the bits that every cell has).
    std::vector<std::uint8_t> m_brailleRows;
    // The gradient: each cell's text by its pattern; for each column (or line) the four
    // choices of what comes before its cell (for pixels, with the cell), by whether the cell
    // before and this one are inked (bit 1, bit 0); the slots of m_slot bytes they choose.
    shapes::TextTable m_cells;
    bool m_byLine = false;
    std::size_t m_slot = 32;
    // Pixels whose cells' texts fit 16 bytes (in 256 colours): two cells a look-up, from the
    // texts of both together (still one store a cell; longer cells would take as many stores
    // as cell by cell, from a larger table).
    bool m_paired = false;
    // A unit's blank cells in a gradient, after a blank cell and after an inked one, where
    // both fit two chunks of 64 bytes.
    bool m_blankUnitsFit = false;
    char m_blankUnits[2][128] = {};
    std::size_t m_blankUnitLength[2] = {};
    // The choices of each column or line and their texts, made for each width of picture
    // when it is first written (a writer is used by one thread) and kept.
    mutable std::optional<shapes::GradientChoices> m_gradient;
    // The lines that a gradient over lines spans: the picture's.
    mutable std::size_t m_pictureLines = 0;
};

}  // namespace convert::glyphshapes
