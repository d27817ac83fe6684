#pragma once

// The horizontal picture of a line written straight from its glyphs' rows, with no raster.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/cut.h"
#include "convert/picture.h"
#include "font/panelfont.h"
#include "text/text.h"

namespace convert {

namespace glyphshapes {
class GlyphShapes;
}

/// Every character is drawn in its own cell and a glyph lies wholly inside its cell, so line y
/// of a horizontal picture is row y of each glyph in turn, 6 pixels a byte: a picture can be
/// written from the glyphs' rows, 6 cells at a time from a table of the 64 patterns that 6
/// cells make, without drawing the text first. The bytes are those that drawForPicture (with
/// no raster width) and writePicture give for an untrimmed horizontal plan of the same text.
/// The pictures of a terminal in a shape of characters or in colours are written from the
/// same rows a group of cells at a time (convert/glyphshapes.h).
///
/// A writer is made once for a style and reused: take() looks up the glyphs of a text, write()
/// appends the picture of any run of its bytes (the pieces of a cut line share one take()).
class GlyphPictures {
public:
    explicit GlyphPictures(const PictureStyle& style);

    /// Whether the style's pictures can be written so: not placed within a width, and cells of
    /// pixels, uncoloured, their ink and blank of the same length, from 1 to kLongestCell
    /// bytes; or a terminal's cells in a shape of characters or in colours (an ink of 1 to
    /// kLongestCell bytes, a blank of at most that); or markup's pixels in a gradient (an
    /// inked cell's span and a blank cell within 64 bytes).
    bool usable() const { return m_usable; }

    /// The longest cell that a style may have to be written so.
    static constexpr std::size_t kLongestCell = 21;

    /// Whether `text` is one line (no CR or LF), the only kind that take() takes.
    static bool isOneLine(const text::Text& text);

    /// Looks up the glyph of every character of `text`, one line, in `font`, as drawText
    /// would, and keeps their rows for write(). The cells of a font are kept once placed, so
    /// the writer remembers where each character's are: `font` must outlive it (a writer used
    /// with another font forgets those of the first). Returns the font's failure as drawText
    /// does, where a face it needed could not be opened.
    [[nodiscard]] std::optional<font::FontFailure> take(const text::Text& text,
                                                        const font::PanelFont& font);

    /// Appends the picture of bytes from … from + length − 1 of the text last taken, a run of
    /// whole characters, as writePicture does from the planned picture of that run alone: in
    /// parts of whole lines through `drain` where it is given and the picture is larger than
    /// its size.
    void write(std::size_t from, std::size_t length, std::string& out, const Drain* drain) const;

    /// Whether vertical pictures in the style can be written so (by writeVertical): a shape of
    /// characters or colours.
    bool writesBlocks() const { return m_shapes != nullptr; }

    /// Appends the vertical picture `plan` of the whole text last taken, as writePicture does
    /// from it (untrimmed): each character's block the lines of its glyph, coloured over the
    /// widest block, and an empty line after a wide one; through `drain` a block at a time.
    void writeVertical(const PicturePlan& plan, std::string& out, const Drain* drain) const;

    /// Bytes of the picture of a run of `length` bytes.
    std::size_t pictureSize(std::size_t length) const;

    /// A run of bytes of the text last taken: a piece of a cut line.
    using Run = Piece;
    /// Appends the pictures of `runs`, each whole, with `separator` between two (and before
    /// the first, with `separateFirst`): the pieces of a cut line at once. Where the pictures
    /// are text's (no line or picture starts and ends, a line break and a separator of a byte
    /// at most), they are written as one run of units, whatever their pieces' lengths.
    void writeRuns(std::span<const Run> runs, std::string_view separator, bool separateFirst,
                   std::string& out) const;
    /// The same, given the runs' sizes (as a cut finds them with its pieces).
    void writeRuns(std::span<const Run> runs, const PieceSizes& sizes, std::string_view separator,
                   bool separateFirst, std::string& out) const;

private:
    // Writes the whole picture of a run at p and returns its end.
    char* writeWhole(char* p, std::size_t from, std::size_t length) const;
    std::size_t lineSize(std::size_t length) const;
    // Lines top … top + lines − 1 of a run's picture at p; returns their end.
    char* writeLines(char* p, std::size_t from, std::size_t length, int top, int lines) const;
    template <std::size_t Step>
    char* writeLines(char* p, std::size_t from, std::size_t length, int top, int lines) const;

    // The pictures of text's runs at p, every unit's cells and the line break after a line's
    // last one copied down its column; returns their end.
    template <std::size_t Step>
    char* writeTextRuns(char* p, std::span<const Run> runs, std::string_view separator,
                        bool separateFirst) const;

public:
    // The same for cells of Step / 6 bytes (for the tables of writers by length).
    template <std::size_t Step>
    char* writeLinesOf(char* p, std::size_t from, std::size_t length, int top, int lines) const {
        return writeLines<Step>(p, from, length, top, lines);
    }
    template <std::size_t Step>
    char* writeTextRunsOf(char* p, std::span<const Run> runs, std::string_view separator,
                          bool separateFirst) const {
        return writeTextRuns<Step>(p, runs, separator, separateFirst);
    }

private:
    // A shape of characters or colours: its lines' cells; for a vertical picture's blocks,
    // where a gradient over lines spans the whole picture, its own.
    std::shared_ptr<const glyphshapes::GlyphShapes> m_shapes;
    std::shared_ptr<const glyphshapes::GlyphShapes> m_blockShapes;
    // Lines top … top + lines − 1 of a run's picture in that style, and write() in it.
    char* writeShapedLines(char* p, std::size_t from, std::size_t length, int top, int lines) const;
    void writeShaped(std::size_t from, std::size_t length, std::string& out,
                     const Drain* drain) const;
    std::string m_lineStart;
    std::string m_lineBreak;
    std::string m_pictureStart;
    std::string m_pictureEnd;
    std::size_t m_cellLength = 0;
    bool m_usable = false;
    // How far apart the patterns lie.
    std::size_t m_stride = 0;
    // The text's length, and its 6-pixel units: byte u's pixels of row r at 12 · u + r,
    // bit c the pixel in column c.
    std::size_t m_length = 0;
    std::vector<std::uint8_t> m_units;
    // Rows of glyphs looked up, by their character's code + 1 (0: none), in a table of
    // kSeen, for the font they came from.
    struct Seen {
        std::uint32_t code = 0;
        const std::uint16_t* rows = nullptr;
    };
    static constexpr int kSeenBits = 9;
    static constexpr std::size_t kSeen = std::size_t{1} << kSeenBits;
    std::vector<Seen> m_seen;
    const font::PanelFont* m_seenFont = nullptr;
    // Pattern w: the 6 cells whose whiteness is the bits of ~w, and after them the line break
    // where it is one byte.
    std::vector<char> m_table;
    // Where writeTextRuns puts each unit: its rows in m_units, its cells of the first line
    // (from the pictures' start) and how far apart its lines are. Kept from one call to the next.
    // (In 32 bits: a call with more bytes of units or picture is written otherwise.)
    struct Spot {
        std::uint32_t unit;
        std::uint32_t at;
        std::uint32_t line;
        std::uint32_t spare;
    };
    static constexpr std::uint64_t kSpotLimit = std::uint64_t{1} << 32;
    mutable std::vector<Spot> m_spots;
};

}  // namespace convert
