#pragma once

// A character picture: planned from a text (widths, whether it fits, its exact size), then
// written from a raster in a style. Every caller, the window and charpic-cli among them, goes
// through these two steps.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "font/panelfont.h"
#include "raster/raster.h"
#include "text/text.h"

namespace convert {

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

    /// The window's style: D, as many spaces as D has bytes, CR LF.
    static PictureStyle window(const text::Text& chars);
};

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
};

/// Plans the picture of `text` in `layout` and `style`. The vertical picture takes at most
/// `characterLimit` characters.
PicturePlan planPicture(const text::Text& text, Layout layout, const PictureStyle& style,
                        std::size_t characterLimit = kTooLarge);

/// Bytes of the planned picture in `style`, which may be another than it was planned in: exact
/// where a blank and an ink are equally long, else as if every cell were the longer, and
/// untrimmed; kTooLarge when they do not fit in a size_t.
std::size_t pictureSize(const PicturePlan& plan, const PictureStyle& style);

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

/// Bytes of `rows` lines of `columns` cells in `style`, reckoned as pictureSize reckons them;
/// kTooLarge when they do not fit in a size_t.
std::size_t rowsSize(std::size_t rows, std::size_t columns, const PictureStyle& style);

/// Appends rows `top` … `top` + `rows` − 1 of `raster`, each over columns `first` … `first` +
/// `columns` − 1, every pixel through the cell rule and every line begun by the style's line start
/// and ended by its line break, with the writers of writePicture. Points outside the raster are
/// ink. For pictures of any height, such as those of a desktop font.
void writeRows(const raster::Raster& raster, int top, int rows, std::int64_t first,
               std::int64_t columns, const PictureStyle& style, std::string& out);
/// The same from a BitRaster.
void writeRows(const raster::BitRaster& raster, int top, int rows, std::int64_t first,
               std::int64_t columns, const PictureStyle& style, std::string& out);

/// The panel's client area in the window, which a picture is drawn on as the window draws it.
inline constexpr int kPanelClientWidth = 498;
inline constexpr int kPanelClientHeight = 30;

/// For a caller without a panel: draws `text` at (1, 1) on `canvas`, made (or cleared, when it
/// has that size already) of `rasterWidth` columns (unset: as many as the picture scans) and
/// the rows of the panel that the planned picture reads.
void drawForPicture(const text::Text& text, const PicturePlan& plan, const PictureStyle& style,
                    const font::PanelFont& font, std::optional<int> rasterWidth,
                    raster::BitRaster& canvas);

/// drawForPicture on a raster of its own, then the planned picture appended to `out`.
void drawAndWrite(const text::Text& text, const PicturePlan& plan, const PictureStyle& style,
                  const font::PanelFont& font, std::optional<int> rasterWidth, std::string& out);

}  // namespace convert
