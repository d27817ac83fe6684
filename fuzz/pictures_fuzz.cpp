// libFuzzer target: random bytes as the text and as D, through the character split, the raster,
// the plan and both pictures, checking what must always hold; the fastest cell writers must
// write what the plain one writes, and a BitRaster must draw and give what a Raster does.
//
// Input: byte 0 picks |D| (0 … 39, so that every way of writing cells is reached) and the style
// (the window's, or another blank and line break), byte 1 the raster's size, byte 2 where the
// text is drawn; then D, then the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check.h"
#include "convert/cellrule.h"
#include "convert/cut.h"
#include "convert/glyphpicture.h"
#include "convert/picture.h"
#include "convert/widths.h"
#include "font/drawing.h"
#include "font/panelfont.h"
#include "raster/raster.h"

namespace {

using fuzz::check;

// The cells of columns first … last of row y, one pixelAt at a time, as the cell rule says.
std::string ruleCells(const raster::Raster& raster, std::int64_t first, std::int64_t last, int y,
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

void checkRaster(const raster::Raster& raster, const text::Text& text, bool atOneOne) {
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
            check(p == raster::kWhite || p == raster::kBlack, "a pixel neither white nor black");
            if (!atOneOne || p == raster::kWhite) continue;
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
    static const bool ready = font::PanelFont::standard().hasSingleByteFace();
    check(ready, "the panel font did not load");
    if (size < 3) return 0;
    const std::size_t charsLength = std::min<std::size_t>(data[0] % 40, size - 3);
    const text::Text chars(std::string(reinterpret_cast<const char*>(data) + 3, charsLength));
    const text::Text text(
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
        chars.bytes(), blank,
        std::string(styleChoice == 0 ? convert::kLineBreak : lineBreaks[styleChoice % 4])};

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
    raster::Raster raster(rasterWidth, rasterHeight);
    static_cast<void>(
        font::drawText(raster, x, y, text, font::PanelFont::standard(), raster::kBlack));
    checkRaster(raster, text, atOneOne);
    raster::BitRaster bits(rasterWidth, rasterHeight);
    static_cast<void>(font::drawText(bits, x, y, text, font::PanelFont::standard()));
    for (int py = -1; py <= rasterHeight; ++py)
        for (int px = -1; px <= rasterWidth; ++px)
            check(bits.pixelAt(px, py) == raster.pixelAt(px, py), "the bit raster draws otherwise");

    // The plans: the vertical one takes the first 50 characters and counts them all.
    const auto plan = [&](convert::Layout layout) {
        return convert::planPicture(text, layout, style, 50);
    };
    const convert::PicturePlan across = plan(convert::Layout::Horizontal);
    const convert::PicturePlan down = plan(convert::Layout::Vertical);
    check(down.characters == widths.size(), "the plan miscounts the characters");
    const std::size_t kept = std::min<std::size_t>(widths.size(), 50);
    const std::vector<std::int32_t>& table = down.widths;
    check(table.size() == kept && std::equal(table.begin(), table.end(), widths.begin()),
          "the plan does not take the first 50 widths");
    check(down.complete() == (widths.size() <= 50), "the plan misreports whether the text fit");
    // Written through a drain in parts of some lines or blocks: the same bytes as whole.
    const std::size_t partSize = 1 + static_cast<std::size_t>(data[2] % 64) * 37;
    const auto drained = [&](const convert::PicturePlan& p, const std::string& whole) {
        std::string taken, out(convert::kPictureSeparator);
        const convert::Drain drain{partSize, [&](std::string& s) {
                                       taken += s;
                                       s.clear();
                                   }};
        convert::writePicture(p, bits, style, out, convert::Writers::Fastest, &drain);
        check(taken + out == whole, "a picture written in parts differs from it whole");
    };
    // Both writers write the same picture, of the planned size.
    const auto written = [&](const convert::PicturePlan& p) {
        std::string fast(convert::kPictureSeparator), plain(convert::kPictureSeparator);
        convert::writePicture(p, raster, style, fast);
        convert::writePicture(p, raster, style, plain, convert::Writers::Plain);
        check(fast == plain, "the fastest writers differ from the plain one");
        std::string fastBits(convert::kPictureSeparator), plainBits(convert::kPictureSeparator);
        convert::writePicture(p, bits, style, fastBits);
        convert::writePicture(p, bits, style, plainBits, convert::Writers::Plain);
        check(fastBits == fast && plainBits == fast, "a bit raster's picture differs");
        drained(p, fast);
        // Exact where a blank is as long as an ink, a bound where it is not.
        check(style.ink.size() == style.blank.size() ? fast.size() == 8 + p.size
                                                     : fast.size() <= 8 + p.size,
              "a picture's size is off its plan");
        return fast;
    };

    // The horizontal picture: 12 lines of 6·n cells, each cell by the rule.
    const std::string horizontal = written(across);
    std::size_t at = 8;
    for (int row = 1; row <= convert::kGlyphRows; ++row)
        at = checkLine(horizontal, at,
                       ruleCells(raster, 1, static_cast<std::int64_t>(6 * n), row, style),
                       style.lineBreak);
    check(at == horizontal.size(), "the horizontal picture has more than 12 lines");

    // Straight from the glyphs, where the raster holds the whole picture: the same bytes as
    // the untrimmed horizontal picture in the style, whole and in parts (in any style that the
    // glyphs' writer takes: of pixels, and below in the other shapes and in colours).
    const bool wholeRaster = atOneOne && rasterWidth >= static_cast<int>(6 * n + 1) &&
                             rasterHeight > convert::kGlyphRows &&
                             convert::GlyphPictures::isOneLine(text);
    const auto checkGlyphs = [&](const convert::PictureStyle& in, const std::string& expected) {
        convert::GlyphPictures taken(in);
        if (!taken.usable() || !wholeRaster) return;
        static_cast<void>(taken.take(text, font::PanelFont::standard()));
        std::string out(convert::kPictureSeparator);
        taken.write(0, n, out, nullptr);
        check(out == expected, "the picture from the glyphs differs from the raster's");
        std::string parts, rest(convert::kPictureSeparator);
        const convert::Drain drain{partSize, [&](std::string& s) {
                                       parts += s;
                                       s.clear();
                                   }};
        taken.write(0, n, rest, &drain);
        check(parts + rest == expected, "the glyphs' picture in parts differs from it whole");
    };
    checkGlyphs(style, horizontal);
    // The vertical picture from the glyphs, block by block, in the styles that write so.
    const auto checkBlocks = [&](const convert::PictureStyle& in, const convert::PicturePlan& p,
                                 const std::string& expected) {
        convert::GlyphPictures taken(in);
        if (!taken.usable() || !taken.writesBlocks() || !wholeRaster) return;
        static_cast<void>(taken.take(text, font::PanelFont::standard()));
        std::string out(convert::kPictureSeparator);
        taken.writeVertical(p, out, nullptr);
        check(out == expected, "the vertical picture from the glyphs differs from the raster's");
        std::string parts, rest(convert::kPictureSeparator);
        const convert::Drain drain{partSize, [&](std::string& s) {
                                       parts += s;
                                       s.clear();
                                   }};
        taken.writeVertical(p, rest, &drain);
        check(parts + rest == expected, "the glyphs' vertical picture in parts differs");
    };

    // Cut to a width: TextCutter's pieces, found by its marks, are those of the walk over the
    // characters; and their pictures written at once in text's style are each one's alone.
    const std::size_t maxBytes = data[1] % 11;
    convert::TextCutter cutter;
    const std::span<const convert::Piece> pieces = cutter.cut(text, maxBytes);
    const std::vector<convert::Piece> walked = convert::cutUnits(n, maxBytes, [&](std::size_t at) {
        const std::size_t length = text.charLengthAt(at);
        return convert::Unit{length, length, text.bytes()[at] == ' '};
    });
    check(std::equal(pieces.begin(), pieces.end(), walked.begin(), walked.end(),
                     [](const convert::Piece& a, const convert::Piece& b) {
                         return a.offset == b.offset && a.length == b.length &&
                                a.tooWide == b.tooWide;
                     }),
          "the marks cut otherwise than the walk");
    convert::GlyphPictures cut({chars.bytes(), std::string(charsLength, '.'), "\n"});
    if (cut.usable() && convert::GlyphPictures::isOneLine(text)) {
        static_cast<void>(cut.take(text, font::PanelFont::standard()));
        const std::string_view separator = data[2] & 2 ? "\n" : "";
        bool separate = (data[2] & 1) != 0;
        std::string all = "x", each = "x";
        cut.writeRuns(pieces, separator, separate, all);
        for (const convert::Piece& piece : pieces) {
            if (std::exchange(separate, true)) each += separator;
            cut.write(piece.offset, piece.length, each, nullptr);
        }
        check(all == each, "a cut line's pictures at once differ from each alone");
    }

    // The vertical picture of the first 50 widths, each block by the rule.
    const std::string vertical = written(down);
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

    // Trimmed, both writers write the same part, within the planned size.
    for (convert::PicturePlan p : {across, down}) {
        p.trim = true;
        std::string fast, plain;
        convert::writePicture(p, raster, style, fast);
        convert::writePicture(p, raster, style, plain, convert::Writers::Plain);
        check(fast == plain, "the fastest writers trim otherwise than the plain one");
        check(fast.size() <= p.size, "a trimmed picture is larger than its plan");
        drained(p, std::string(convert::kPictureSeparator) + fast);
    }

    // In the shapes of characters, moved within a width or not, coloured or not: both rasters
    // write the same picture, within its planned size, whole or in parts; without its colours
    // it is the uncoloured one.
    for (const convert::CellShape shape :
         {convert::CellShape::Half, convert::CellShape::Quadrant, convert::CellShape::Braille,
          convert::CellShape::Pixels}) {
        convert::PictureStyle shaped = style;
        shaped.shape = shape;
        shaped.alignWidth = data[1] % 7 * 9;
        shaped.align = static_cast<convert::Align>(data[2] % 3);
        for (convert::PicturePlan p : {across, down}) {
            p.trim = (data[1] & 4) != 0;
            const auto writtenIn = [&](const convert::PictureStyle& in) {
                std::string fromColours, fromBits, taken, rest;
                convert::writePicture(p, raster, in, fromColours);
                convert::writePicture(p, bits, in, fromBits);
                check(fromColours == fromBits, "a shaped picture differs between the rasters");
                check(fromBits.size() <= convert::pictureSize(p, in),
                      "a shaped picture is larger than its plan");
                const convert::Drain drain{partSize, [&](std::string& part) {
                                               taken += part;
                                               part.clear();
                                           }};
                convert::writePicture(p, bits, in, rest, convert::Writers::Fastest, &drain);
                check(taken + rest == fromBits, "a shaped picture written in parts differs");
                if (p.layout == convert::Layout::Horizontal && !p.trim)
                    checkGlyphs(in, std::string(convert::kPictureSeparator) + fromBits);
                if (p.layout == convert::Layout::Vertical && !p.trim)
                    checkBlocks(in, p, std::string(convert::kPictureSeparator) + fromBits);
                return fromBits;
            };
            const std::string plain = writtenIn(shaped);
            convert::PictureStyle coloured = shaped;
            coloured.colouring.stops = {{255, 0, 0}};
            if (data[0] & 1) coloured.colouring.stops.push_back({0, 0, 255});
            coloured.colouring.axis =
                data[0] & 2 ? convert::GradientAxis::Lines : convert::GradientAxis::Columns;
            coloured.colouring.depth =
                data[0] & 4 ? convert::ColourDepth::Palette256 : convert::ColourDepth::TrueColour;
            const std::string withColours = writtenIn(coloured);
            std::string without;
            for (std::size_t k = 0; k < withColours.size(); ++k) {
                if (withColours[k] == '\x1b')
                    k = std::min(withColours.find('m', k), withColours.size());
                else
                    without += withColours[k];
            }
            // (Unless the style's own texts hold an escape.)
            const bool escapes =
                (style.ink + style.blank + style.lineBreak).find('\x1b') != std::string::npos;
            check(escapes || without == plain, "a coloured picture without its colours differs");
        }
    }
    return 0;
}
