// Pictures in the block and braille shapes, moved within a width and coloured, written from
// small pixel pictures drawn from ASCII art ('#' ink, '.' white), each expected picture typed
// by hand from the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "convert/colours.h"
#include "convert/html.h"
#include "convert/picture.h"
#include "raster/raster.h"

namespace {

using convert::Align;
using convert::CellShape;

// The art drawn with its top-left at (1, 1), as a text is drawn, on both rasters, 16 columns
// a cell; the rasters reach one column and one row past it.
struct Drawn {
    raster::Raster colours;
    raster::BitRaster bits;
};
Drawn drawArt(const std::vector<std::string>& art) {
    const int height = static_cast<int>(art.size()), width = static_cast<int>(art[0].size());
    Drawn d{raster::Raster(width + 2, height + 2), raster::BitRaster(width + 2, height + 2)};
    for (int left = 0; left < width; left += 16) {
        std::vector<std::uint16_t> rows(art.size());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 16 && left + x < width; ++x)
                if (art[y][left + x] == '#') rows[y] |= static_cast<std::uint16_t>(1u << x);
        d.colours.drawGlyph(1 + left, 1, 16, rows, raster::kBlack);
        d.bits.drawGlyph(1 + left, 1, 16, rows);
    }
    return d;
}

convert::PicturePlan horizontal(const std::vector<std::string>& art, bool trim = false) {
    convert::PicturePlan plan;
    plan.rows = static_cast<int>(art.size());
    plan.columns = art[0].size();
    plan.trim = trim;
    return plan;
}

convert::PictureStyle textStyle(CellShape shape, std::string ink = "#") {
    convert::PictureStyle style{std::move(ink), " ", "\n"};
    style.shape = shape;
    return style;
}

// The picture of the plan from either raster, which must be the same.
std::string written(const convert::PicturePlan& plan, const Drawn& d,
                    const convert::PictureStyle& style) {
    std::string fromColours, fromBits;
    convert::writePicture(plan, d.colours, style, fromColours);
    convert::writePicture(plan, d.bits, style, fromBits);
    EXPECT_EQ(fromColours, fromBits) << "the two rasters give different pictures";
    EXPECT_LE(fromBits.size(), convert::pictureSize(plan, style)) << "over its planned size";
    convert::PictureStyle prepared = style;
    convert::prepareTables(prepared);
    std::string fromPrepared;
    convert::writePicture(plan, d.bits, prepared, fromPrepared);
    EXPECT_EQ(fromPrepared, fromBits) << "a prepared style writes another picture";
    return fromBits;
}

// Five rows and five columns: the last line of half and quadrant, and of braille the last
// three rows and the last column, reach past the picture.
const std::vector<std::string> kArt = {
    "#.#.#", "##..#", "....#", ".##..", "#...#",
};

TEST(ShapesTest, EachShapeDrawsExactlyTheInkedPixels) {
    struct Row {
        const char* name;
        std::vector<std::string> art;
        CellShape shape;
        bool trim;
        std::string expected;
    };
    const Row rows[] = {
        {"half", kArt, CellShape::Half, false, "█▄▀ █\n ▄▄ ▀\n▀   ▀\n"},
        {"quadrant", kArt, CellShape::Quadrant, false, "▙▘▌\n▗▖▘\n▘ ▘\n"},
        {"braille", kArt, CellShape::Braille, false, "⢓⡁⠇\n⠁⠀⠁\n"},
        {"pixels, the default", kArt, CellShape::Pixels, false,
         "# # #\n##  #\n    #\n ##  \n#   #\n"},
        // the sixteen quadrants, in the order of their bits: upper left 1, upper right 2,
        // lower left 4, lower right 8
        {"every quadrant",
         {"..#..###..#..###..#..###..#..###", "........#.#.#.#..#.#.#.#########"},
         CellShape::Quadrant,
         false,
         " ▘▝▀▖▌▞▛▗▚▐▜▄▙▟█\n"},
        // each dot alone: left and right of rows 1, 2, 3, then of row 4
        {"every braille dot",
         {"#..#............", "....#..#........", "........#..#....", "............#..#"},
         CellShape::Braille,
         false,
         "⠁⠈⠂⠐⠄⠠⡀⢀\n"},
        {"half of a white picture: spaces", {"...", "..."}, CellShape::Half, false, "   \n"},
        {"braille of a white picture: U+2800, so that the line keeps its width",
         {"...", "..."},
         CellShape::Braille,
         false,
         "⠀⠀\n"},
        // trimmed first, then made into lines from the trimmed picture's top
        {"half, untrimmed",
         {".......", "..#....", "..##...", "......."},
         CellShape::Half,
         false,
         "  ▄    \n  ▀▀   \n"},
        {"half, trimmed",
         {".......", "..#....", "..##...", "......."},
         CellShape::Half,
         true,
         "█▄\n"},
        {"braille, trimmed",
         {".......", "..#....", "..##...", "......."},
         CellShape::Braille,
         true,
         "⠓\n"},
        {"trimmed picture without ink: no lines", {"...", "..."}, CellShape::Quadrant, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(written(horizontal(row.art, row.trim), drawArt(row.art), textStyle(row.shape)),
                  row.expected);
    }
}

TEST(ShapesTest, ColumnsOutsideTheRasterAreInkAsInPixels) {
    // Columns 4 and 5 lie past a raster of 4 columns (the art's own 3 and the one at x = 0).
    const std::vector<std::string> art = {"#..", "..."};
    Drawn d = drawArt(art);
    d.bits = raster::BitRaster(4, 4);
    d.colours = raster::Raster(4, 4);
    convert::PicturePlan plan = horizontal(art);
    plan.columns = 5;
    std::string out;
    convert::writePicture(plan, d.bits, textStyle(CellShape::Half), out);
    EXPECT_EQ(out, "   ██\n");
}

// A vertical plan of blocks of three rows and two columns a unit of width: each block is made
// into lines on its own, and the empty line after a wide block stays.
TEST(ShapesTest, VerticalBlocksAreMadeIntoLinesEachOnItsOwn) {
    const std::vector<std::string> art = {
        "#..##.",
        ".##..#",
        "#..#.#",
    };
    convert::PicturePlan plan;
    plan.layout = convert::Layout::Vertical;
    plan.rows = 3;
    plan.columnsPerWidth = 2;
    plan.widths = {2, 1};
    plan.characters = 2;
    const Drawn d = drawArt(art);
    EXPECT_EQ(written(plan, d, textStyle(CellShape::Half)), "▀▄▄▀\n▀  ▀\n\n▀▄\n ▀\n");
    EXPECT_EQ(written(plan, d, textStyle(CellShape::Braille)), "⠕⠪\n\n⠱\n");
    // Trimmed as a whole: without ink in the wide block's first row the picture starts a row
    // lower, and that block's lines with it; the second block keeps its rows.
    const std::vector<std::string> lower = {
        "......",
        ".##..#",
        "#..#.#",
    };
    plan.trim = true;
    EXPECT_EQ(written(plan, drawArt(lower), textStyle(CellShape::Half)), "▄▀▀▄\n\n ▄\n ▀\n");
}

TEST(ShapesTest, APictureIsMovedAsAWholeWithinTheWidth) {
    struct Row {
        const char* name;
        CellShape shape;
        std::string ink;
        int cellColumns;
        Align align;
        int width;
        std::string expected;
    };
    const Row rows[] = {
        {"left: as it is", CellShape::Half, "#", 1, Align::Left, 10, "█▄▀ █\n ▄▄ ▀\n▀   ▀\n"},
        {"center: half of 5 rounded down", CellShape::Half, "#", 1, Align::Center, 10,
         "  █▄▀ █\n   ▄▄ ▀\n  ▀   ▀\n"},
        {"right", CellShape::Braille, "#", 1, Align::Right, 10, "       ⢓⡁⠇\n       ⠁⠀⠁\n"},
        {"a D of two columns counts twice", CellShape::Pixels, "田", 2, Align::Center, 13,
         " 田  田  田\n 田田    田\n         田\n   田田    \n 田      田\n"},
        {"wider than the width: not moved", CellShape::Quadrant, "#", 1, Align::Right, 2,
         "▙▘▌\n▗▖▘\n▘ ▘\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        convert::PictureStyle style = textStyle(row.shape, row.ink);
        if (row.cellColumns == 2) style.blank = "  ";
        style.cellColumns = row.cellColumns;
        style.align = row.align;
        style.alignWidth = row.width;
        EXPECT_EQ(written(horizontal(kArt), drawArt(kArt), style), row.expected);
    }
    // The empty line after a wide block gets no spaces: none is added at a line's end.
    const std::vector<std::string> art = {"#..#", "#..#"};
    convert::PicturePlan plan;
    plan.layout = convert::Layout::Vertical;
    plan.rows = 2;
    plan.columnsPerWidth = 2;
    plan.widths = {2};
    plan.characters = 1;
    convert::PictureStyle style = textStyle(CellShape::Half);
    style.align = Align::Right;
    style.alignWidth = 6;
    EXPECT_EQ(written(plan, drawArt(art), style), "  █  █\n\n");
}

// Every SGR sequence of a picture left out.
std::string withoutSgr(const std::string& s) {
    std::string out;
    for (std::size_t at = 0; at < s.size(); ++at) {
        if (s.compare(at, 2, "\x1b[") != 0) {
            out += s[at];
            continue;
        }
        const std::size_t end = s.find_first_not_of("0123456789;", at + 2);
        EXPECT_TRUE(end != std::string::npos && s[end] == 'm') << "not an SGR sequence";
        at = std::min(end, s.size());
    }
    return out;
}

TEST(ShapesTest, InkedCellsAreColouredAndBlanksNever) {
    const std::string red = "\x1b[38;2;255;0;0m", end = "\x1b[39m";
    const convert::Rgb kRed{255, 0, 0}, kBlue{0, 0, 255};
    struct Row {
        const char* name;
        CellShape shape;
        std::vector<convert::Rgb> stops;
        convert::GradientAxis axis;
        convert::ColourDepth depth;
        std::string expected;
    };
    using enum convert::GradientAxis;
    using enum convert::ColourDepth;
    const Row rows[] = {
        {"one colour: once a run of inked cells",
         CellShape::Half,
         {kRed},
         Columns,
         TrueColour,
         red + "█▄▀" + end + " " + red + "█" + end + "\n " + red + "▄▄" + end + " " + red + "▀" +
             end + "\n" + red + "▀" + end + "   " + red + "▀" + end + "\n"},
        {"256 colours",
         CellShape::Braille,
         {kRed},
         Columns,
         Palette256,
         "\x1b[38;5;196m⢓⡁⠇\x1b[39m\n\x1b[38;5;196m⠁\x1b[39m⠀\x1b[38;5;196m⠁\x1b[39m\n"},
        // columns 0 … 4 of red to blue: 255·(4 − c)/4 and 255·c/4, rounded
        {"a gradient over the columns",
         CellShape::Half,
         {kRed, kBlue},
         Columns,
         TrueColour,
         "\x1b[38;2;255;0;0m█\x1b[38;2;191;0;64m▄\x1b[38;2;128;0;128m▀\x1b[39m "
         "\x1b[38;2;0;0;255m█\x1b[39m\n"
         " \x1b[38;2;191;0;64m▄\x1b[38;2;128;0;128m▄\x1b[39m \x1b[38;2;0;0;255m▀\x1b[39m\n"
         "\x1b[38;2;255;0;0m▀\x1b[39m   \x1b[38;2;0;0;255m▀\x1b[39m\n"},
        {"a gradient over the lines",
         CellShape::Braille,
         {kRed, kBlue},
         Lines,
         Palette256,
         "\x1b[38;5;196m⢓⡁⠇\x1b[39m\n\x1b[38;5;21m⠁\x1b[39m⠀\x1b[38;5;21m⠁\x1b[39m\n"},
        {"pixels",
         CellShape::Pixels,
         {kRed},
         Columns,
         TrueColour,
         red + "#" + end + " " + red + "#" + end + " " + red + "#" + end + "\n" + red + "##" + end +
             "  " + red + "#" + end + "\n    " + red + "#" + end + "\n " + red + "##" + end +
             "  \n" + red + "#" + end + "   " + red + "#" + end + "\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        convert::PictureStyle style = textStyle(row.shape);
        const std::string plain = written(horizontal(kArt), drawArt(kArt), style);
        style.colouring = {row.stops, row.axis, row.depth};
        const std::string coloured = written(horizontal(kArt), drawArt(kArt), style);
        EXPECT_EQ(coloured, row.expected);
        EXPECT_EQ(withoutSgr(coloured), plain);
    }
}

// Over lines of more than 64 pixels, read 64 at a time: the ink in one colour, written a group
// of cells at a time with its runs, is a gradient that stays at that colour, written a cell at
// a time; and either without its colours is the picture without.
TEST(ShapesTest, OneColourOverLongLinesIsTheSameCellByCellAsInGroups) {
    std::vector<std::string> art(5, std::string(150, '.'));
    for (std::size_t y = 0; y < art.size(); ++y)
        for (std::size_t x = 0; x < art[y].size(); ++x)
            if ((x * 7 + y * 3) % 5 < 2 || (x > 60 && x < 70)) art[y][x] = '#';
    for (const CellShape shape :
         {CellShape::Pixels, CellShape::Half, CellShape::Quadrant, CellShape::Braille}) {
        SCOPED_TRACE(static_cast<int>(shape));
        convert::PictureStyle style = textStyle(shape);
        const std::string plain = written(horizontal(art), drawArt(art), style);
        style.colouring.stops = {{255, 0, 0}};
        const std::string ink = written(horizontal(art), drawArt(art), style);
        style.colouring.stops = {{255, 0, 0}, {255, 0, 0}};
        EXPECT_EQ(written(horizontal(art), drawArt(art), style), ink);
        EXPECT_EQ(withoutSgr(ink), plain);
        EXPECT_NE(ink, plain);
    }
}

TEST(ShapesTest, HtmlCarriesTheColoursAsCssAndEveryCellIsASpan) {
    convert::PictureStyle style = convert::htmlStyle("#", " ", 1, false);
    style.shape = CellShape::Braille;
    const std::vector<std::string> art = {"#...", "....", "....", "...."};
    EXPECT_EQ(written(horizontal(art), drawArt(art), style),
              "<pre class=\"charpic\"><span><span>⠁</span><span>⠀</span></span>\n</pre>\n");
    style.colouring.stops = {{255, 0, 0}};
    EXPECT_EQ(written(horizontal(art), drawArt(art), style),
              "<pre class=\"charpic\"><span><span style=\"color:#ff0000;\">⠁</span>"
              "<span>⠀</span></span>\n</pre>\n");
    // A fragment's cells carry their style, the colour after it; D is escaped.
    style = convert::htmlStyle("<", " ", 1, true);
    style.colouring.stops = {{0, 0, 255}};
    const std::vector<std::string> one = {"#."};
    EXPECT_EQ(written(horizontal(one), drawArt(one), style),
              "<pre style=\"" + std::string(convert::kHtmlPreStyle) + "\"><span><span style=\"" +
                  std::string(convert::kHtmlCellStyle) +
                  "width:1ch;color:#0000ff;\">&lt;</span><span style=\"" +
                  std::string(convert::kHtmlCellStyle) + "width:1ch;\"> </span></span>\n</pre>\n");
}

TEST(ColoursTest, CssColoursAndThePalette) {
    struct Row {
        const char* text;
        std::optional<convert::Rgb> rgb;
    };
    const Row rows[] = {
        {"red", convert::Rgb{255, 0, 0}},
        {"RebeccaPurple", convert::Rgb{0x66, 0x33, 0x99}},
        {"aliceblue", convert::Rgb{0xF0, 0xF8, 0xFF}},
        {"yellowgreen", convert::Rgb{0x9A, 0xCD, 0x32}},
        {"grey", convert::Rgb{128, 128, 128}},
        {"#0a0B0c", convert::Rgb{10, 11, 12}},
        {"#fff", std::nullopt},
        {"#gggggg", std::nullopt},
        {"reddish", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(convert::parseCssColour(row.text), row.rgb);
    }
    // The cube's corners and levels, and the greys between them.
    EXPECT_EQ(convert::nearestPaletteColour({0, 0, 0}), 16);
    EXPECT_EQ(convert::nearestPaletteColour({255, 255, 255}), 231);
    EXPECT_EQ(convert::nearestPaletteColour({255, 135, 0}), 208);
    EXPECT_EQ(convert::nearestPaletteColour({128, 128, 128}), 244);
    EXPECT_EQ(convert::sgrForeground({1, 2, 3}, convert::ColourDepth::TrueColour),
              "\x1b[38;2;1;2;3m");
    EXPECT_EQ(convert::cssHex({255, 0, 16}), "#ff0010");
}

// A gradient's colours one after another are those of each position on its own.
TEST(ColoursTest, AWalkAlongAGradientMeetsEachOfItsColours) {
    const std::vector<convert::Rgb> all = {{255, 0, 0}, {255, 215, 0}, {0, 0, 255},
                                           {7, 250, 3}, {0, 0, 0},     {255, 255, 255}};
    for (std::size_t k = 0; k <= all.size(); ++k) {
        const std::vector<convert::Rgb> stops(all.begin(), all.begin() + static_cast<long>(k));
        for (const std::size_t count :
             {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5},
              std::size_t{7}, std::size_t{64}, std::size_t{491}, std::size_t{492},
              std::size_t{6001}, std::size_t{436'902}}) {
            convert::GradientWalk walk(stops, count);
            for (std::size_t at = 0; at < count; ++at) {
                const convert::Rgb walked = walk.next(),
                                   alone = convert::gradientAt(stops, at, count);
                ASSERT_EQ(walked, alone) << k << " stops, " << at << " of " << count;
            }
        }
    }
}

}  // namespace
