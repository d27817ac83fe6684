#pragma once

// One line of text to its pictures.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "convert/picture.h"
#include "options.h"
#include "raster/panelfont.h"
#include "raster/raster.h"
#include "raster/text.h"

namespace cli {

class HtmlWriter;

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
    /// A font file that could not be opened to draw the line (its picture is left out), and
    /// errno then.
    std::string failedFontFile;
    int fontError = 0;
    bool freeTypeMissing = false;
};

/// Makes the pictures of lines of text as the window does, with its raster, its font and its
/// picture functions, and writes them in the form the options ask for.
class Converter {
public:
    /// `columns`: the widest a line of output may be on the screen; 0 is no limit.
    Converter(const Options& options, const raster::PanelFont& font, int columns = 0);
    ~Converter();
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    /// Appends the pictures of one line of UTF-8 text, which holds no line break, to `out`,
    /// each after the separator that the form puts between pictures (with --exact, the
    /// window's before every one). A picture is appended whole or not at all.
    LineReport appendPictures(std::string_view utf8Line, std::string& out);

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

private:
    /// `lineOffset`: the text is the part of m_lineRaster's line from this byte on, drawn
    /// there already.
    void appendPicture(const raster::Text& text, std::string& out, LineReport& report,
                       std::optional<std::size_t> lineOffset = std::nullopt);

    const Options m_options;
    const raster::PanelFont& m_font;
    const int m_columns;
    std::size_t m_charsReplaced = 0;
    std::size_t m_charsInvalid = 0;
    raster::Text m_chars;
    int m_cellColumns = 1;
    convert::PictureStyle m_style;
    // The window's style, for the size limit.
    convert::PictureStyle m_windowStyle;
    // Trimmed or HTML pictures are first written as their cells.
    convert::PictureStyle m_cellStyle;
    bool m_byCells = false;
    std::string m_cells;
    std::unique_ptr<HtmlWriter> m_html;
    // A cut line, drawn once for all its pieces, where m_sharedRaster allows.
    bool m_sharedRaster = false;
    raster::BitRaster m_lineRaster;
    std::size_t m_pictures = 0;
};

}  // namespace cli
