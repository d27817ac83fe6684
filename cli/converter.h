#pragma once

// One line of text to its pictures.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/cut.h"
#include "convert/glyphpicture.h"
#include "convert/picture.h"
#include "font/panelfont.h"
#include "options.h"
#include "raster/raster.h"
#include "text/text.h"

namespace cli {

/// What came of one line.
struct LineReport {
    /// Pictures appended: one, or one for each piece when the line was cut to the width.
    std::size_t pictures = 0;
    /// Pictures left out because they would exceed kPictureSizeLimit, and the size of the
    /// first of them, reckoned before anything was drawn: as the window makes it (code page
    /// 936, separator included with --exact), or as written when that is larger.
    std::size_t refused = 0;
    std::size_t refusedSize = 0;
    /// Characters drawn as "?", and how many of those were bytes that are no UTF-8.
    std::size_t replaced = 0;
    std::size_t invalid = 0;
    /// With --exact, a vertical line of more characters than the window's width table holds:
    /// only the first ones are in the picture.
    bool cut = false;
    std::size_t characters = 0;
    /// Characters wider on their own than the width, each drawn alone.
    std::size_t tooWide = 0;
    /// In a desktop font: characters that no installed face has, drawn as the missing-glyph box.
    std::size_t missing = 0;
    /// A font file that could not be opened to draw the line (its picture is left out).
    std::optional<font::FontFailure> fontFailure;
};

class Converter;

/// Draws lines in a font of the desktop instead of the panel's (see desktop.h).
class LineDrawer {
public:
    virtual ~LineDrawer() = default;
    /// Appends the pictures of one line of UTF-8 text to `out` through `converter`'s form.
    virtual LineReport appendPictures(std::string_view utf8Line, Converter& converter,
                                      std::string& out) = 0;
};

/// Makes the pictures of lines of text as the window does, with its raster, its font and its
/// picture functions, and writes them in the form the options ask for.
class Converter {
public:
    /// `columns`: the widest a line of output may be on the screen; 0 is no limit.
    Converter(const Options& options, const font::PanelFont& font, int columns = 0);
    /// The same pictures drawn by `drawer`, in the same form.
    Converter(const Options& options, std::unique_ptr<LineDrawer> drawer, int columns = 0);
    ~Converter();
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    /// Appends the pictures of one line of UTF-8 text, which holds no line break, to `out`,
    /// each after the separator that the form puts between pictures (with --exact, the
    /// window's before every one). A picture is appended whole or not at all.
    ///
    /// With `goesOn`, where cutsInBoundedPieces(), the text is a part of a line that the next
    /// call goes on with (the parts split between characters of UTF-8): the pieces that the
    /// rest of the line cannot change are appended, and the last one is held for the next call,
    /// so the pictures are those of the whole line.
    LineReport appendPictures(std::string_view utf8Line, std::string& out, bool goesOn = false);

    /// From now on a picture larger than `drain.size` is written through `drain` in parts
    /// once it is drawn and known to fit, instead of being held whole in the string it is
    /// appended to (see convert::Drain).
    void drainTo(convert::Drain drain) { m_drain = std::move(drain); }

    /// Whether every line is cut into pieces of at most kLongestPictureText bytes, each a
    /// picture of its own: a horizontal layout cut to a width of fewer columns than the
    /// picture of that text would take. A line may then be given in parts.
    bool cutsInBoundedPieces() const;

    /// What the form puts before the first picture and after the last (an HTML page's head
    /// and end).
    void begin(std::string& out) const;
    void end(std::string& out) const;

    /// With --exact or --gbk, the display characters as drawn (code page 936), and how many
    /// of their characters became "?" and were no UTF-8. In UTF-8 they are written as given.
    std::size_t charsReplaced() const { return m_charsReplaced; }
    std::size_t charsInvalid() const { return m_charsInvalid; }

    /// Terminal columns of a cell.
    int cellColumns() const { return m_cellColumns; }
    /// The pixel columns of a picture that fit in `columns` terminal columns, in the style's
    /// cells.
    std::size_t pixelsWithin(int columns) const {
        return static_cast<std::size_t>(std::max(columns, 0)) *
               static_cast<std::size_t>(pixelsPerCell()) / static_cast<std::size_t>(m_cellColumns);
    }
    const Options& options() const { return m_options; }
    /// The widest a line of output may be on the screen; 0 is no limit.
    int columns() const { return m_columns; }
    /// Pixel columns a cell of the style stands for.
    int pixelsPerCell() const;

    /// The style pictures are written in: text, or HTML (with its line and picture starts).
    const convert::PictureStyle& drawingStyle() const;
    /// Whether pictures lose their blank margins (--trim).
    bool trims() const { return m_options.trim; }

    /// Appends one picture of `lines` lines and `cells` cells, untrimmed, after the separator:
    /// `write` appends it whole in drawingStyle(), trimmed where trims(), to the string it is
    /// given. A picture larger than kPictureSizeLimit as written is left out and counted in
    /// `report`. Then `out` goes to the drain (drainTo) when it holds its size or more.
    void appendFormed(std::size_t lines, std::size_t cells, LineReport& report, std::string& out,
                      const std::function<void(std::string&)>& write);

private:
    /// The most bytes of text in one piece of a cut line.
    std::size_t pieceBytes() const;
    /// `lineOffset`: the text is the part of m_lineRaster's line from this byte on, drawn
    /// there already.
    void appendPicture(const text::Text& text, std::string& out, LineReport& report,
                       std::optional<std::size_t> lineOffset = std::nullopt);

    /// The pictures of a cut line's pieces from the glyphs taken for it, all at once; false
    /// (and nothing appended) where one of them needs appendPicture.
    bool appendFromGlyphs(std::span<const convert::Piece> pieces, const convert::PieceSizes& sizes,
                          std::string& out, LineReport& report);

    // Appends the picture that `write` writes when it returns true, if `size` is within the
    // limit.
    void appendChecked(convert::PictureSize size, LineReport& report, std::string& out,
                       const std::function<bool(std::string&)>& write);

    const Options m_options;
    const font::PanelFont* m_font = nullptr;
    std::unique_ptr<LineDrawer> m_drawer;
    const int m_columns;
    std::size_t m_charsReplaced = 0;
    std::size_t m_charsInvalid = 0;
    text::Text m_chars;
    int m_cellColumns = 1;
    // The pictures' style: text, or HTML.
    convert::PictureStyle m_style;
    // The window's style, for the size limit.
    convert::PictureStyle m_windowStyle;
    // Pictures written straight from the glyphs of their text, without a raster, where the
    // style and options allow (horizontal, untrimmed, on no panel of a set width).
    convert::GlyphPictures m_glyphs;
    bool m_fromGlyphs = false;
    // A cut line, drawn once for all its pieces, where m_sharedRaster allows, or its glyphs
    // taken once (m_lineFromGlyphs).
    bool m_sharedRaster = false;
    bool m_lineFromGlyphs = false;
    // Each line's pieces, and the marks they are cut by, kept from one line to the next.
    convert::TextCutter m_cutter;
    raster::BitRaster m_lineRaster;
    // What the font gave back when that line was drawn or its glyphs taken.
    std::optional<font::FontFailure> m_lineFailure;
    // The raster of a line drawn on its own, kept from one line to the next.
    raster::BitRaster m_canvas;
    convert::Drain m_drain;
    std::size_t m_pictures = 0;
    // A line given in parts: what its next part goes on from (code page 936), and whether that
    // follows a cut, so that the spaces at its start are left out.
    std::string m_held;
    bool m_heldAfterCut = false;
};

}  // namespace cli
