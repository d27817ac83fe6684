// libFuzzer target: random bytes as the text and as D, through the character split, the raster,
// the width table and both pictures, checking what must always hold.
//
// Input: byte 0 picks |D| (0 … 39, so that every way of writing cells is reached) and the style
// (the window's, or another blank and line break), byte 1 the raster's size, byte 2 where the
// text is drawn; then D, then the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "convert/charwidths.h"
#include "convert/pictures.h"
#include "ui/panelfont.h"
#include "ui/raster.h"
#include "ui/runtimeerror.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}
void check(bool holds, const char* what) {
    if (!holds) fail(what);
}

// A run-time error (a slot number outside the table) is a finding.
[[noreturn]] void onRuntimeError(const ui::Text&, int code) {
    std::fprintf(stderr, "run-time error %d\n", code);
    std::abort();
}

// The cells of columns first … last of row y, one pixelAt at a time, as the cell rule says.
std::string ruleCells(const ui::Raster& raster, std::int64_t first, std::int64_t last, int y,
                      const convert::PictureStyle& style) {
    std::string cells;
    for (std::int64_t x = first; x <= last; ++x)
        cells +=
            convert::isWhiteCell(raster.pixelAt(static_cast<int>(x), y)) ? style.blank : style.ink;
    return cells;
}

// Checks one line of `picture` at `at`; gives the offset after it.
std::size_t checkLine(const std::string& picture, std::size_t at, const std::string& cells,
                      std::string_view lineBreak) {
    check(picture.compare(at, cells.size(), cells) == 0, "a line's cells break the cell rule");
    at += cells.size();
    check(picture.compare(at, lineBreak.size(), lineBreak) == 0, "a line ends wrongly");
    return at + lineBreak.size();
}

void checkRaster(const ui::Raster& raster, const ui::Text& text, bool atOneOne) {
    // Line k of the text has its cells from row 1 + 14·(k−1), 6 columns a byte.
    std::vector<std::size_t> lineBytes{0};
    const std::string& b = text.bytes();
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (b[i] == '\r' || b[i] == '\n') {
            if (b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n') ++i;
            if (i + 1 < b.size()) lineBytes.push_back(0);
        } else {
            ++lineBytes.back();
        }
    }
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x) {
            const std::uint32_t p = raster.pixelAt(x, y);
            check(p == ui::kWhite || p == ui::kBlack, "a pixel neither white nor black");
            if (!atOneOne || p == ui::kWhite) continue;
            // Every glyph lies inside its cell.
            const int line = (y - 1) / 14;
            check(y >= 1 && (y - 1) % 14 < 12, "ink outside the rows of a line");
            check(static_cast<std::size_t>(line) < lineBytes.size(), "ink below the last line");
            check(x >= 1 && static_cast<std::size_t>(x) <= 6 * lineBytes[line],
                  "ink outside the columns of a line");
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        ui::setRuntimeErrorHook(onRuntimeError);
        convert::createCharWidths();
        return ui::PanelFont::standard().hasSingleByteFace();
    }();
    check(ready, "the panel font did not load");
    if (size < 3) return 0;
    const std::size_t charsLength = std::min<std::size_t>(data[0] % 40, size - 3);
    const ui::Text chars(std::string(reinterpret_cast<const char*>(data) + 3, charsLength));
    const ui::Text text(
        std::string(reinterpret_cast<const char*>(data) + 3 + charsLength, size - 3 - charsLength));
    const std::size_t n = text.length();
    // The window's style, or one with other blanks (possibly of another length) and line ends.
    const int styleChoice = data[0] / 40;
    std::size_t blankLength = charsLength;
    if (styleChoice % 3 == 1) blankLength += 1;
    if (styleChoice % 3 == 2 && blankLength > 0) blankLength -= 1;
    static const std::string_view lineBreaks[] = {"\n", "\r\n", "<eol>", "<this line ends here>"};
    const std::string blank(blankLength, styleChoice == 0 ? ' ' : '.');
    const convert::PictureStyle style{
        chars.bytes(), blank, styleChoice == 0 ? convert::kLineBreak : lineBreaks[styleChoice % 4]};

    // The character split: widths of 1 and 2 that add up to the text.
    const std::vector<std::int32_t> widths = convert::characterWidths(text);
    std::size_t covered = 0;
    for (const std::int32_t w : widths) {
        check(w == 1 || w == 2, "a width other than 1 or 2");
        check(static_cast<std::size_t>(w) == text.charLengthAt(covered), "a width off the split");
        covered += static_cast<std::size_t>(w);
    }
    check(covered == n, "the widths do not add up to the text");

    // The raster: the panel's size, narrower or lower than the text, or none at all.
    static const int widthsOfRaster[] = {498, 0, 1, 7, 41};
    static const int heightsOfRaster[] = {30, 0, 12, 13};
    const int rasterWidth = data[1] & 8 ? static_cast<int>(6 * n + 2) : widthsOfRaster[data[1] % 5];
    const int rasterHeight = heightsOfRaster[(data[1] >> 4) % 4];
    const bool atOneOne = data[2] < 192;
    const int x = atOneOne ? 1 : data[2] % 16 - 8;
    const int y = atOneOne ? 1 : data[2] / 16 % 4 - 2;
    ui::Raster raster(rasterWidth, rasterHeight);
    raster.drawText(x, y, text, ui::PanelFont::standard(), ui::kBlack);
    checkRaster(raster, text, atOneOne);

    // The width table: the first 50 widths, and no write past slot 50.
    convert::setCharWidthFillCount(0);
    const bool fits = convert::buildCharWidths(text);
    const std::size_t kept = std::min<std::size_t>(widths.size(), convert::kCharWidthCapacity);
    check(fits == (widths.size() <= kept), "buildCharWidths misreports whether the text fit");
    check(static_cast<std::size_t>(convert::charWidthFillCount()) ==
              std::min<std::size_t>(widths.size(), convert::kCharWidthCapacity + 1),
          "the fill count is off (or slot 51 was written over it)");
    std::vector<std::int32_t> table;
    for (std::size_t slot = 1; slot <= kept; ++slot) {
        table.push_back(convert::charWidthAt(static_cast<std::int64_t>(slot)));
        check(table.back() == widths[slot - 1], "a slot holds the wrong width");
    }

    // The horizontal picture: its size, 12 lines of 6·n cells, each cell by the rule.
    std::string horizontal(convert::kPictureSeparator);
    if (styleChoice == 0)
        convert::appendHorizontalPicture(horizontal, raster, n, chars);
    else
        convert::appendHorizontalPicture(horizontal, raster, n, style);
    if (styleChoice == 0)
        check(horizontal.size() == 8 + convert::horizontalPictureSize(n, chars.length()),
              "the horizontal picture's size is off its formula");
    std::size_t at = 8;
    for (int row = 1; row <= convert::kGlyphRows; ++row)
        at = checkLine(horizontal, at,
                       ruleCells(raster, 1, static_cast<std::int64_t>(6 * n), row, style),
                       style.lineBreak);
    check(at == horizontal.size(), "the horizontal picture has more than 12 lines");

    // The vertical picture of the table's widths: its size, and each block by the rule.
    std::string vertical(convert::kPictureSeparator);
    if (styleChoice == 0)
        convert::appendVerticalPicture(vertical, raster, table, chars);
    else
        convert::appendVerticalPicture(vertical, raster, table, style);
    if (styleChoice == 0)
        check(vertical.size() == 8 + convert::verticalPictureSize(table, chars.length()),
              "the vertical picture's size is off its formula");
    at = 8;
    std::int64_t x0 = 0;
    for (const std::int32_t w : table) {
        for (int row = 1; row <= convert::kGlyphRows; ++row)
            at = checkLine(vertical, at, ruleCells(raster, x0 + 1, x0 + 6 * w, row, style),
                           style.lineBreak);
        if (w == 2) at = checkLine(vertical, at, "", style.lineBreak);
        x0 += 6 * w;
    }
    check(at == vertical.size(), "the vertical picture has lines beyond its blocks");
    return 0;
}
