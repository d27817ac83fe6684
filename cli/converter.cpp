// One line of text to its pictures, as the window makes them, in the form the options ask for.

#include "converter.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "convert/cut.h"
#include "convert/html.h"
#include "convert/limits.h"
#include "display.h"
#include "font/drawing.h"
#include "input.h"
#include "raster/raster.h"
#include "terminal.h"
#include "text/codepage.h"

namespace cli {
namespace {

// Rows 0 … 12: a horizontal picture scans rows 1 … 12.
constexpr int kScannedRows = convert::kGlyphRows + 1;
// The widest raster that the pieces of a cut line share; wider pieces get one each.
constexpr std::size_t kSharedRasterColumns = std::size_t{1} << 16;

convert::PictureStyle styleOf(const Options& options, const text::Text& chars, int columns,
                              int width) {
    // The window's bytes are code page 936, D and its blank too: one space per byte.
    if (options.codePage936())
        return {chars.bytes(), std::string(chars.length(), ' '),
                options.exact ? std::string(convert::kLineBreak) : "\n"};
    // A terminal's are UTF-8: D as given, a white cell as many columns wide as D.
    const std::string blank = options.blank ? *options.blank : std::string(columns, ' ');
    convert::PictureStyle style =
        options.format == Format::Html
            ? convert::htmlStyle(options.chars, blank, columns, options.fragment)
            : convert::PictureStyle{options.chars, blank, "\n"};
    style.shape = options.shape;
    style.cellColumns = columns;
    if (options.align) {
        style.align = *options.align;
        style.alignWidth = width;
    }
    style.colouring = colouringOf(options, isTerminal(STDOUT_FILENO), std::getenv("NO_COLOR"),
                                  std::getenv("COLORTERM"));
    convert::prepareTables(style);
    return style;
}

// Terminal columns of a cell: D's, or one for the characters of the other shapes.
int cellColumnsOf(const Options& options, const text::Text& chars) {
    if (options.codePage936()) return static_cast<int>(chars.length());
    if (options.shape != convert::CellShape::Pixels) return 1;
    return displayWidth(options.chars).value_or(1);
}

}  // namespace

Converter::Converter(const Options& options, const font::PanelFont& font, int columns)
    : Converter(options, std::unique_ptr<LineDrawer>(), columns) {
    m_font = &font;
}

Converter::Converter(const Options& options, std::unique_ptr<LineDrawer> drawer, int columns)
    : m_options(options),
      m_drawer(std::move(drawer)),
      m_columns(columns),
      m_chars(text::toCp936(options.chars, &m_charsReplaced, &m_charsInvalid)),
      m_cellColumns(cellColumnsOf(options, m_chars)),
      m_style(styleOf(options, m_chars, m_cellColumns, columns)),
      m_windowStyle(convert::PictureStyle::window(m_chars)),
      m_glyphs(m_style) {
    if (!options.codePage936()) m_charsReplaced = m_charsInvalid = 0;
    // --exact draws on the window's panel, --panel-width on one of its width.
    m_fromGlyphs = m_glyphs.usable() && !options.trim && !options.panelWidth && !options.exact &&
                   (!options.vertical || m_glyphs.writesBlocks());
    // Pieces of a cut line are many and small: they share the line's drawing, of the rows
    // that are scanned. (A panel width is a panel for each piece.)
    m_sharedRaster = columns > 0 && !options.vertical && !options.panelWidth;
}

Converter::~Converter() = default;

// A page of HTML has a head and an end; fragments and text have neither.
void Converter::begin(std::string& out) const {
    if (m_options.format == Format::Html && !m_options.fragment)
        out += convert::htmlPageStart(m_cellColumns);
}

void Converter::end(std::string& out) const {
    if (m_options.format == Format::Html && !m_options.fragment) out += convert::htmlPageEnd();
}

std::size_t Converter::pieceBytes() const {
    // A horizontal picture is 6 pixels wide for every byte, in cells of 1 or 2 pixels' width.
    return pixelsWithin(m_columns) / std::size_t{convert::kPixelsPerByte};
}

int Converter::pixelsPerCell() const { return convert::cellPixels(m_options.shape).columns; }

bool Converter::cutsInBoundedPieces() const {
    // A line drawer of desktop fonts shapes whole lines, so it is given them whole.
    return !m_drawer && m_columns > 0 && !m_options.vertical && pieceBytes() <= kLongestPictureText;
}

LineReport Converter::appendPictures(std::string_view utf8Line, std::string& out, bool goesOn) {
    if (m_drawer) return m_drawer->appendPictures(utf8Line, *this, out);
    LineReport report;
    text::Text text = text::toCp936(utf8Line, &report.replaced, &report.invalid);
    // A vertical picture is cut already, one block a character.
    if (m_columns <= 0 || m_options.vertical) {
        appendPicture(text, out, report);
        return report;
    }
    if (!m_held.empty() || m_heldAfterCut) {
        std::string bytes = std::exchange(m_held, {}) + text.bytes();
        if (std::exchange(m_heldAfterCut, false)) {
            bytes.erase(0, std::min(bytes.find_first_not_of(' '), bytes.size()));
            // Spaces after a cut end no piece, and begin none.
            if (bytes.empty()) {
                m_heldAfterCut = goesOn;
                return report;
            }
        }
        text = text::Text(std::move(bytes));
    }
    std::span<const convert::Piece> pieces = m_cutter.cut(text, pieceBytes());
    bool wholeCut = true;
    if (goesOn) {
        // Only a last piece that reaches the end can grow with the next part; after one that
        // does not, nothing but the spaces at a cut is left.
        const convert::Piece& last = pieces.back();
        if (last.offset + last.length == text.length()) {
            m_held = text.bytes().substr(last.offset);
            pieces = pieces.first(pieces.size() - 1);
            wholeCut = false;
        } else {
            m_heldAfterCut = true;
        }
    }
    // The line is drawn once and every piece written from its own columns: each character has
    // a cell of its own, so a piece's cells are where the piece alone would draw them.
    const std::size_t lineColumns = convert::kPixelsPerByte * text.length() + 1;
    const bool shared = pieces.size() > 1 && m_sharedRaster && lineColumns <= kSharedRasterColumns;
    m_lineFromGlyphs = shared && m_fromGlyphs && convert::GlyphPictures::isOneLine(text);
    m_lineFailure.reset();
    if (m_lineFromGlyphs) {
        m_lineFailure = m_glyphs.take(text, *m_font);
    } else if (shared) {
        // Parts of one long line come one after another, mostly of one width: their raster is
        // kept and cleared rather than made anew.
        m_lineRaster.reset(static_cast<int>(lineColumns), kScannedRows);
        m_lineFailure = font::drawText(m_lineRaster, 1, 1, text, *m_font);
    }
    if (m_lineFromGlyphs &&
        appendFromGlyphs(pieces, wholeCut ? m_cutter.sizes() : convert::sizesOf(pieces), out,
                         report))
        return report;
    for (const convert::Piece& piece : pieces) {
        if (piece.tooWide) ++report.tooWide;
        appendPicture(text::Text(text.bytes().substr(piece.offset, piece.length)), out, report,
                      shared ? std::optional<std::size_t>(piece.offset) : std::nullopt);
    }
    return report;
}

bool Converter::appendFromGlyphs(std::span<const convert::Piece> pieces,
                                 const convert::PieceSizes& sizes, std::string& out,
                                 LineReport& report) {
    // Only where every piece is appended whole: a piece over the size limit or the drain's
    // size, or a face that failed, is left to appendPicture to tell.
    const std::size_t longest = sizes.longest;
    convert::PicturePlan plan;
    plan.textLength = longest;
    plan.columns = convert::kPixelsPerByte * longest;
    if (!convert::limitedSize(plan, m_style, m_windowStyle, m_options.exact).fits() ||
        (m_drain.take && m_glyphs.pictureSize(longest) > m_drain.size) || m_lineFailure)
        return false;
    report.tooWide += sizes.tooWide;
    // One empty line between two pictures of text.
    const bool text = m_options.format == Format::Text;
    m_glyphs.writeRuns(pieces, sizes, text ? "\n" : "", text && m_pictures > 0, out);
    m_pictures += pieces.size();
    report.pictures += pieces.size();
    return true;
}

void Converter::appendPicture(const text::Text& text, std::string& out, LineReport& report,
                              std::optional<std::size_t> lineOffset) {
    const auto layout =
        m_options.vertical ? convert::Layout::Vertical : convert::Layout::Horizontal;
    // --exact takes the window's limit on the characters of a vertical picture.
    convert::PicturePlan plan =
        convert::planPicture(text, layout, m_style,
                             m_options.exact ? static_cast<std::size_t>(convert::kCharWidthCapacity)
                                             : convert::kTooLarge);
    plan.trim = m_options.trim;
    report.cut = report.cut || !plan.complete();
    report.characters = plan.characters;
    if (m_columns > 0 && m_options.vertical) {
        const std::size_t blockColumns = std::size_t{convert::kPixelsPerByte} *
                                         static_cast<std::size_t>(m_cellColumns) /
                                         static_cast<std::size_t>(pixelsPerCell());
        for (const std::int32_t w : plan.widths)
            if (blockColumns * static_cast<std::size_t>(w) > static_cast<std::size_t>(m_columns))
                ++report.tooWide;
    }

    // The limit is on the picture as the window makes it, or as it is written (untrimmed) when
    // that is larger (a D of more bytes in UTF-8 than in code page 936, or HTML).
    const convert::PictureSize size =
        convert::limitedSize(plan, m_style, m_windowStyle, m_options.exact);
    const std::optional<int> rasterWidth = m_options.panelWidth ? m_options.panelWidth
                                           : m_options.exact
                                               ? std::optional<int>(convert::kPanelClientWidth)
                                               : std::nullopt;
    appendChecked(size, report, out, [&](std::string& target) {
        const raster::BitRaster* canvas = &m_lineRaster;
        const bool fromGlyphs =
            lineOffset ? m_lineFromGlyphs : m_fromGlyphs && convert::GlyphPictures::isOneLine(text);
        // A part of a line drawn (or taken) with the line, or the text drawn now.
        std::optional<font::FontFailure> failure = m_lineFailure;
        if (fromGlyphs) {
            if (!lineOffset) failure = m_glyphs.take(text, *m_font);
        } else if (lineOffset) {
            plan.firstColumn = convert::kPixelsPerByte * *lineOffset;
        } else {
            failure = convert::drawForPicture(text, plan, m_style, *m_font, rasterWidth, m_canvas);
            canvas = &m_canvas;
        }
        // A face that could not be opened drew nothing: such a picture would lie. Nothing of
        // it has been written yet, which a drain could not take back.
        report.fontFailure = std::move(failure);
        if (report.fontFailure) return false;
        const convert::Drain* drain = m_drain.take ? &m_drain : nullptr;
        if (fromGlyphs && m_options.vertical)
            m_glyphs.writeVertical(plan, target, drain);
        else if (fromGlyphs)
            m_glyphs.write(lineOffset.value_or(0), text.length(), target, drain);
        else
            convert::writePicture(plan, *canvas, m_style, target, convert::Writers::Fastest, drain);
        return true;
    });
}

const convert::PictureStyle& Converter::drawingStyle() const { return m_style; }

void Converter::appendFormed(std::size_t lines, std::size_t cells, LineReport& report,
                             std::string& out, const std::function<void(std::string&)>& write) {
    appendChecked(convert::formedSize(lines, cells, m_style), report, out,
                  [&](std::string& target) {
                      write(target);
                      return true;
                  });
    // The pictures of one line may be many: each goes out once it is made, not with the line.
    if (m_drain.take && out.size() >= m_drain.size) m_drain.take(out);
}

void Converter::appendChecked(convert::PictureSize size, LineReport& report, std::string& out,
                              const std::function<bool(std::string&)>& write) {
    if (!size.fits()) {
        if (!report.refused++) report.refusedSize = size.bytes;
        return;
    }
    const std::size_t mark = out.size();
    if (m_options.exact)
        out += convert::kPictureSeparator;
    else if (m_pictures > 0 && m_options.format == Format::Text)
        out += '\n';  // one empty line between two pictures
    if (!write(out)) {
        out.resize(mark);
        return;
    }
    ++m_pictures;
    ++report.pictures;
}

}  // namespace cli
