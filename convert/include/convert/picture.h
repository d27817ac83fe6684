#pragma once

// A character picture: planned from a text (widths, whether it fits, its exact size), then
// written from a raster in a style. Every caller, the window and charpic-cli among them, goes
// through these two steps.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/colours.h"
#include "convert/limits.h"
#include "font/panelfont.h"
#include "raster/raster.h"
#include "text/text.h"

namespace convert {

namespace shapes {
class ShapeTables;
}

/// Rows scanned for a line of text, and columns scanned per byte of it: the panel font's.
using font::kGlyphRows;
using font::kPixelsPerByte;

/// What the window appends before every picture, in either layout, and its line break.
inline constexpr std::string_view kPictureSeparator = "\r\n\r\n\r\n\r\n";
inline constexpr std::string_view kLineBreak = "\r\n";

/// A size too large for a size_t, so that no text is too long to be measured against a limit.
inline constexpr std::size_t kTooLarge = std::numeric_limits<std::size_t>::max();

enum class Layout {
    /// The whole text as one banner of 12 lines.
    Horizontal,
    /// One block of 12 lines per character, stacked; an empty line after each wide one.
    Vertical,
};

/// What one cell of a picture stands for. Pixels: one pixel, written as the style's ink or
/// blank. The others draw a block of pixels as one character of one column: Half 1 × 2 pixels
/// ("█", "▀", "▄" or a space), Quadrant 2 × 2 (the block elements, each drawing exactly its inked
/// quarters), Braille 2 × 4 (U+2800 plus a bit for each inked dot, U+2800 itself for none). A
/// block that reaches past the bottom or the right edge of the pixel picture is white there.
enum class CellShape { Pixels, Half, Quadrant, Braille };

/// The pixel rows and columns that a cell of `shape` stands for.
struct CellPixels {
    int rows = 1;
    int columns = 1;
};
constexpr CellPixels cellPixels(CellShape shape) {
    switch (shape) {
        case CellShape::Half:
            return {2, 1};
        case CellShape::Quadrant:
            return {2, 2};
        case CellShape::Braille:
            return {4, 2};
        case CellShape::Pixels:
            break;
    }
    return {1, 1};
}

/// Where a picture stands within a width: its widest line at the left, in the middle (the
/// spaces before it rounded down) or at the right.
enum class Align { Left, Center, Right };

/// What a picture is written with: the text of an inked pixel, that of a white one, and the end
/// of each line; and, for a markup such as HTML, what each line starts with and what comes
/// before and after the whole picture. The window writes D, |D| spaces and CR LF; a terminal's
/// D in UTF-8 may make ink and blank differ in length.
struct PictureStyle {
    std::string ink;
    std::string blank;
    std::string lineBreak = std::string(kLineBreak);
    std::string lineStart;
    std::string pictureStart;
    std::string pictureEnd;
    /// What a cell stands for; ink and blank are the cells of Pixels only.
    CellShape shape = CellShape::Pixels;
    /// Terminal columns of an ink cell of Pixels (the cells of the other shapes take one).
    int cellColumns = 1;
    /// Set for markup (HTML): every cell that the writer makes from a character (those of the
    /// other shapes, and coloured ones) is a <span> with these declarations of its own (empty:
    /// none), and inkText and blankText are the characters that ink and blank mark up.
    std::optional<std::string> cellCss;
    std::string inkText;
    std::string blankText;
    /// The colours of the inked cells: as SGR sequences, or for markup as CSS.
    Colouring colouring;
    /// A width in terminal columns (0: none) within which every picture is moved as a whole,
    /// by spaces before each of its lines that has cells, as `align` says.
    int alignWidth = 0;
    Align align = Align::Left;
    /// What the pictures of a style of shapes or colours share, made once by prepareTables;
    /// unset, each picture makes them.
    std::shared_ptr<const shapes::ShapeTables> tables;

    /// The window's style: D, as many spaces as D has bytes, CR LF.
    static PictureStyle window(const text::Text& chars);
};

/// Makes the tables that the pictures of `style` share, once, for a style written again and
/// again: its shape's cells and groups of cells, and for one colour those with the colour's
/// runs. A style changed afterwards is prepared again.
void prepareTables(PictureStyle& style);

/// A picture before it is written: what it covers and how large it is.
struct PicturePlan {
    Layout layout = Layout::Horizontal;
    /// Bytes of the text's first line.
    std::size_t textLength = 0;
    /// Lines of the horizontal picture, and of each block of the vertical one: raster rows
    /// 1 … rows.
    int rows = kGlyphRows;
    /// The horizontal layout: cells of a line, 6 for each byte of the text.
    std::size_t columns = 0;
    /// The vertical layout: cells of a block's line for each unit of its character's width.
    std::size_t columnsPerWidth = kPixelsPerByte;
    /// Raster columns before the picture's first one, less the one before every text: 0 for a
    /// text drawn at (1, 1), 6·k for the part of a drawn line that starts at its byte k (from
    /// 0), whose cells are where that text alone would have them, one cell to a character.
    std::size_t firstColumn = 0;
    /// The vertical layout: the widths (1 or 2) of the characters that have a block, the first
    /// `characterLimit` of them.
    std::vector<std::int32_t> widths;
    /// The vertical layout, where not empty: the raster columns of each block, in place of
    /// columnsPerWidth times its width (a desktop font's clusters, each as wide as its
    /// advance); a width of 2 still puts an empty line after its block.
    std::vector<std::int32_t> blockColumns;
    /// The vertical layout: how many characters the text has.
    std::size_t characters = 0;
    /// Leave out the blank margins: only the lines from the first to the last with ink are
    /// written, and of each only the cells from the leftmost to the rightmost ink of any line.
    /// The vertical picture is trimmed as a whole, so its blocks stay left-aligned and the
    /// empty lines between them stay.
    bool trim = false;
    /// Bytes of the picture in the style it was planned for (where a blank and an ink differ
    /// in length, as many as if every cell were the longer; untrimmed, which a trimmed picture
    /// never exceeds); kTooLarge when they do not fit in a size_t.
    std::size_t size = 0;

    /// Whether every character of the text has its block.
    bool complete() const { return widths.size() == characters; }
    /// Raster columns of block k of the vertical picture.
    std::int64_t columnsOf(std::size_t k) const {
        return blockColumns.empty() ? static_cast<std::int64_t>(columnsPerWidth) * widths[k]
                                    : blockColumns[k];
    }
};

/// Plans the picture of `text` in `layout` and `style`. The vertical picture takes at most
/// `characterLimit` characters.
PicturePlan planPicture(const text::Text& text, Layout layout, const PictureStyle& style,
                        std::size_t characterLimit = kTooLarge);

/// Bytes of the planned picture in `style`, which may be another than it was planned in: exact
/// where a blank and an ink are equally long, else as if every cell were the longer, and
/// untrimmed; kTooLarge when they do not fit in a size_t.
std::size_t pictureSize(const PicturePlan& plan, const PictureStyle& style);

/// The bytes of a picture as a conversion reckons them against kPictureSizeLimit; kTooLarge
/// when they do not fit in a size_t.
struct PictureSize {
    std::size_t bytes = 0;
    bool fits() const { return bytes <= kPictureSizeLimit; }
};

/// The size a planned picture is held to: the larger of its bytes as the window makes it (in
/// `window`, with kPictureSeparator before it where `separated`) and as written in `written`,
/// untrimmed. Every front asks this one rule, so that each refuses the same pictures.
PictureSize limitedSize(const PicturePlan& plan, const PictureStyle& written,
                        const PictureStyle& window, bool separated);

/// The size a picture formed otherwise than from a plan is held to: `lines` lines of `cells`
/// cells in all, as written in `style` untrimmed at most.
PictureSize formedSize(std::size_t lines, std::size_t cells, const PictureStyle& style);

/// Which cell writers write a picture: the fastest for the style, or the plain one that every
/// style can use (for benchmarks and for checking the others against it).
enum class Writers { Fastest, Plain };

/// Where a large picture goes while it is written, so that it is never held whole: whenever
/// the string it is appended to holds at least `size` bytes after a part of whole lines (or
/// whole blocks), `take` is given that string, and leaves it empty or shorter. A picture of at
/// most `size` bytes is appended whole.
struct Drain {
    std::size_t size = 0;
    std::function<void(std::string&)> take;
};

/// Appends the planned picture, in `style`, to `out`: rows 1 … rows of `raster`, the horizontal
/// one over the plan's columns, the vertical one block by block, each pixel through the cell
/// rule, each line between the style's line start and line break, the whole between its
/// picture start and end. Points outside the raster are ink. A trimmed plan is written from
/// the ink's bounding box, found in one scan of the planned area. With a `drain`, a large
/// picture goes to it in parts as it is written.
void writePicture(const PicturePlan& plan, const raster::Raster& raster, const PictureStyle& style,
                  std::string& out, Writers writers = Writers::Fastest,
                  const Drain* drain = nullptr);
/// The same from a BitRaster, which gives the same picture as a Raster drawn alike.
void writePicture(const PicturePlan& plan, const raster::BitRaster& raster,
                  const PictureStyle& style, std::string& out, Writers writers = Writers::Fastest,
                  const Drain* drain = nullptr);

/// The most bytes that a cell of `style` takes, and that a line adds to its cells.
std::size_t cellSizeBound(const PictureStyle& style);
std::size_t lineSizeBound(const PictureStyle& style);

/// Bytes of `rows` lines of `columns` cells in `style`, reckoned as pictureSize reckons them;
/// kTooLarge when they do not fit in a size_t.
std::size_t rowsSize(std::size_t rows, std::size_t columns, const PictureStyle& style);

/// Where the lines that one call of writeRows writes stand in a picture made of several calls:
/// the cells of the picture's widest line and its number of lines (for its place within a width
/// and its colours), and the index of the first line written.
struct RowsPlace {
    std::size_t widest = 0;
    std::size_t lines = 0;
    std::size_t firstLine = 0;
};

/// Appends rows `top` … `top` + `rows` − 1 of `raster`, each over columns `first` … `first` +
/// `columns` − 1, every pixel through the cell rule and every line begun by the style's line start
/// and ended by its line break, with the writers of writePicture; in a shape of more pixels a
/// cell, as many rows a line as it has, from `top`. Points outside the raster are ink. For
/// pictures of any height, such as those of a desktop font; `place` (unset: these rows alone).
void writeRows(const raster::Raster& raster, int top, int rows, std::int64_t first,
               std::int64_t columns, const PictureStyle& style, std::string& out,
               const RowsPlace* place = nullptr);
/// The same from a BitRaster.
void writeRows(const raster::BitRaster& raster, int top, int rows, std::int64_t first,
               std::int64_t columns, const PictureStyle& style, std::string& out,
               const RowsPlace* place = nullptr);

/// The panel's client area in the window, which a picture is drawn on as the window draws it.
inline constexpr int kPanelClientWidth = 498;
inline constexpr int kPanelClientHeight = 30;

/// For a caller without a panel: draws `text` at (1, 1) on `canvas`, made (or cleared, when it
/// has that size already) of `rasterWidth` columns (unset: as many as the picture scans) and
/// the rows of the panel that the planned picture reads. Returns the font's failure as
/// font::drawText does.
[[nodiscard]] std::optional<font::FontFailure> drawForPicture(
    const text::Text& text, const PicturePlan& plan, const PictureStyle& style,
    const font::PanelFont& font, std::optional<int> rasterWidth, raster::BitRaster& canvas);

/// drawForPicture on a raster of its own, then the planned picture appended to `out`; where
/// the font failed, nothing is appended and the failure is returned.
[[nodiscard]] std::optional<font::FontFailure> drawAndWrite(
    const text::Text& text, const PicturePlan& plan, const PictureStyle& style,
    const font::PanelFont& font, std::optional<int> rasterWidth, std::string& out);

}  // namespace convert
