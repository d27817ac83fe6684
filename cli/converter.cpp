// One line of text to its pictures, as the window makes them, in the form the options ask for.

#include "converter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cells.h"
#include "convert/limits.h"
#include "cut.h"
#include "display.h"
#include "html.h"
#include "raster/codepage.h"
#include "raster/raster.h"

namespace cli {
namespace {

// Rows 0 … 12: a horizontal picture scans rows 1 … 12.
constexpr int kScannedRows = convert::kGlyphRows + 1;
// The widest raster that the pieces of a cut line share; wider pieces get one each.
constexpr std::size_t kSharedRasterColumns = std::size_t{1} << 16;

convert::PictureStyle styleOf(const Options& options, const raster::Text& chars, int columns) {
    // The window's bytes are code page 936, D and its blank too: one space per byte.
    if (options.codePage936())
        return {chars.bytes(), std::string(chars.length(), ' '),
                options.exact ? std::string(convert::kLineBreak) : "\n"};
    // A terminal's are UTF-8: D as given, a white cell as many columns wide as D.
    return {options.chars, options.blank ? *options.blank : std::string(columns, ' '), "\n"};
}

}  // namespace

Converter::Converter(const Options& options, const raster::PanelFont& font, int columns)
    : m_options(options),
      m_font(font),
      m_columns(columns),
      m_chars(raster::toCp936(options.chars, &m_charsReplaced, &m_charsInvalid)),
      m_cellColumns(options.codePage936() ? static_cast<int>(m_chars.length())
                                          : displayWidth(options.chars).value_or(1)),
      m_style(styleOf(options, m_chars, m_cellColumns)),
      m_windowStyle(convert::PictureStyle::window(m_chars)),
      m_cellStyle(cellStyle()),
      m_byCells(options.trim || options.format == Format::Html) {
    if (!options.codePage936()) m_charsReplaced = m_charsInvalid = 0;
    // Pieces of a cut line are many and small: they share the line's drawing, of the rows
    // that are scanned. (A panel width is a panel for each piece.)
    m_sharedRaster = columns > 0 && !options.vertical && !options.panelWidth;
    if (options.format == Format::Html)
        m_html = std::make_unique<HtmlWriter>(m_style.ink, m_style.blank, m_cellColumns,
                                              options.fragment);
}

Converter::~Converter() = default;

void Converter::begin(std::string& out) const {
    if (m_html) m_html->begin(out);
}

void Converter::end(std::string& out) const {
    if (m_html) m_html->end(out);
}

LineReport Converter::appendPictures(std::string_view utf8Line, std::string& out) {
    LineReport report;
    const raster::Text text = raster::toCp936(utf8Line, &report.replaced, &report.invalid);
    // A horizontal picture is 6 cells wide for every byte; a vertical one is cut already, one
    // block a character.
    const std::size_t byteColumns =
        std::size_t{convert::kPixelsPerByte} * static_cast<std::size_t>(m_cellColumns);
    if (m_columns <= 0 || m_options.vertical) {
        appendPicture(text, out, report);
        return report;
    }
    const std::vector<Piece> pieces =
        cutText(text, static_cast<std::size_t>(m_columns) / byteColumns);
    // The line is drawn once and every piece written from its own columns: each character has
    // a cell of its own, so a piece's cells are where the piece alone would draw them.
    const std::size_t lineColumns = convert::kPixelsPerByte * text.length() + 1;
    const bool shared = pieces.size() > 1 && m_sharedRaster && lineColumns <= kSharedRasterColumns;
    if (shared) {
        m_lineRaster = raster::BitRaster(static_cast<int>(lineColumns), kScannedRows);
        m_lineRaster.drawText(1, 1, text, m_font);
    }
    for (const Piece& piece : pieces) {
        if (piece.tooWide) ++report.tooWide;
        appendPicture(raster::Text(text.bytes().substr(piece.offset, piece.length)), out, report,
                      shared ? std::optional<std::size_t>(piece.offset) : std::nullopt);
    }
    return report;
}

void Converter::appendPicture(const raster::Text& text, std::string& out, LineReport& report,
                              std::optional<std::size_t> lineOffset) {
    const auto layout =
        m_options.vertical ? convert::Layout::Vertical : convert::Layout::Horizontal;
    // --exact takes the window's limit on the characters of a vertical picture.
    convert::PicturePlan plan = convert::planPicture(
        text, layout, m_style, m_options.exact ? kWindowVerticalLimit : convert::kTooLarge);
    report.cut = report.cut || !plan.complete();
    report.characters = plan.characters;
    if (m_columns > 0 && m_options.vertical) {
        const std::size_t blockColumns =
            std::size_t{convert::kPixelsPerByte} * static_cast<std::size_t>(m_cellColumns);
        for (const std::int32_t w : plan.widths)
            if (blockColumns * static_cast<std::size_t>(w) > static_cast<std::size_t>(m_columns))
                ++report.tooWide;
    }

    // The limit is on the picture as the window makes it, or as it is written when that is
    // larger (a D of more bytes in UTF-8 than in code page 936, or HTML).
    std::size_t size = convert::pictureSize(plan, m_windowStyle);
    if (m_options.exact) size += convert::kPictureSeparator.size();
    if (m_html) {
        const std::size_t cells = convert::pictureSize(plan, m_cellStyle);
        size = std::max(size, m_html->sizeBound(cells, cells));
    } else {
        size = std::max(size, plan.size);
    }
    if (size > convert::kPictureSizeLimit) {
        if (!report.refused++) report.refusedSize = size;
        return;
    }

    const std::size_t mark = out.size();
    if (m_options.exact)
        out += convert::kPictureSeparator;
    else if (m_pictures > 0 && !m_html)
        out += '\n';  // one empty line between two pictures
    const std::optional<int> rasterWidth = m_options.panelWidth ? m_options.panelWidth
                                           : m_options.exact
                                               ? std::optional<int>(convert::kPanelClientWidth)
                                               : std::nullopt;
    const convert::PictureStyle& style = m_byCells ? m_cellStyle : m_style;
    std::string& target = m_byCells ? m_cells : out;
    if (m_byCells) m_cells.clear();
    if (lineOffset) {
        plan.firstColumn = convert::kPixelsPerByte * *lineOffset;
        convert::writePicture(plan, m_lineRaster, style, target);
    } else {
        convert::drawAndWrite(text, plan, style, m_font, rasterWidth, target);
    }
    // A face that could not be opened drew nothing: such a picture would lie.
    report.failedFontFile = m_font.failedFontFile(&report.fontError, &report.freeTypeMissing);
    if (!report.failedFontFile.empty()) {
        out.resize(mark);
        return;
    }
    if (m_byCells) {
        Cells cells(m_cells);
        if (m_options.trim) cells.trim();
        if (m_html)
            m_html->write(cells, out);
        else
            cells.write(m_style, out);
    }
    ++m_pictures;
    ++report.pictures;
}

}  // namespace cli
