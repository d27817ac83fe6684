#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/glyphpicture.h"
#include "convert/html.h"
#include "convert/picture.h"
#include "text/codepage.h"

namespace {

using text::Text;

const font::PanelFont& font() { return font::PanelFont::standard(); }

// The picture as the raster path makes it: drawn on a raster as wide as it scans, then written.
std::string drawnAndWritten(const Text& text, const convert::PictureStyle& style,
                            const convert::Drain* drain = nullptr,
                            convert::Layout layout = convert::Layout::Horizontal) {
    const convert::PicturePlan plan = convert::planPicture(text, layout, style);
    raster::BitRaster canvas;
    EXPECT_FALSE(convert::drawForPicture(text, plan, style, font(), std::nullopt, canvas));
    std::string out = "before";
    convert::writePicture(plan, canvas, style, out, convert::Writers::Fastest, drain);
    return out;
}

// Every length of D that the writer takes, in its pattern sizes, and HTML's line and picture
// starts and ends.
const std::vector<convert::PictureStyle>& styles() {
    static const std::vector<convert::PictureStyle> all = {
        {"#", ".", "\n"},
        {"##", "..", "\r\n"},
        {"田", "   ", "\n"},
        {"Ruvo", "    ", "\n"},
        {"Ruvo5", "  .  ", "\n"},
        {"RuvoRuvo", "        ", "\r\n"},
        {"0123456789a", "           ", "\n"},
        {"0123456789abcdef", "                ", "\n"},
        {"<b>Ruvo</b>", "<b>    </b>", "]\n", "[", "<pre>", "</pre>\n"},
        {"<span>Ruvo</span>", "<span>    </span>", "</div>\n", "<div class=\"l\">", "<pre>",
         "</pre>\n"},
        {"0123456789abcdefghijk", "                     ", "\n"},
    };
    return all;
}

// A terminal's styles that are written by groups of cells: each shape, uncoloured, in one
// colour and in gradients over columns and lines, at both depths, and coloured pixels of D of
// each length of group (up to the chunk of 64 bytes).
convert::PictureStyle styled(convert::CellShape shape, std::vector<convert::Rgb> stops,
                             convert::GradientAxis axis = convert::GradientAxis::Columns,
                             convert::ColourDepth depth = convert::ColourDepth::TrueColour,
                             convert::PictureStyle style = {"#", " ", "\n"}) {
    style.shape = shape;
    style.colouring = {std::move(stops), axis, depth};
    convert::prepareTables(style);
    return style;
}

const std::vector<convert::PictureStyle>& shapedStyles() {
    using convert::CellShape, convert::GradientAxis, convert::ColourDepth;
    const std::vector<convert::Rgb> red = {{255, 0, 0}},
                                    three = {{255, 0, 0}, {255, 215, 0}, {0, 0, 255}},
                                    two = {{10, 200, 30}, {250, 250, 250}};
    static const std::vector<convert::PictureStyle> all = [&] {
        std::vector<convert::PictureStyle> styles;
        for (const CellShape shape :
             {CellShape::Half, CellShape::Quadrant, CellShape::Braille, CellShape::Pixels}) {
            if (shape != CellShape::Pixels) styles.push_back(styled(shape, {}));
            styles.push_back(styled(shape, red, GradientAxis::Columns, ColourDepth::Palette256));
            styles.push_back(styled(shape, red));
            styles.push_back(styled(shape, three));
            styles.push_back(styled(shape, two, GradientAxis::Columns, ColourDepth::Palette256));
            styles.push_back(styled(shape, three, GradientAxis::Lines));
            styles.push_back(styled(shape, two, GradientAxis::Lines, ColourDepth::Palette256));
        }
        styles.push_back(styled(CellShape::Half, {}, {}, {}, {"", "", "\r\n", "> "}));
        // Markup's pixels in gradients: each inked cell a span in its colour.
        for (const GradientAxis axis : {GradientAxis::Columns, GradientAxis::Lines})
            for (const auto& [ink, blank] : {std::pair{"Ruvo", "    "}, {"<&>", "   "}})
                styles.push_back(styled(CellShape::Pixels, three, axis, ColourDepth::TrueColour,
                                        convert::htmlStyle(ink, blank, 3, false)));
        // A gradient over lines in pixels of D of each length of group.
        for (const std::string_view d : {"Ruvo", "田", "0123456789abcdefghijk"})
            styles.push_back(styled(CellShape::Pixels, three, GradientAxis::Lines,
                                    ColourDepth::TrueColour,
                                    {std::string(d), std::string(d.size(), ' '), "\n"}));
        for (const convert::PictureStyle& d :
             {convert::PictureStyle{"Ruvo", "    ", "\n"},
              {"田", "  ", "\r\n"},
              {"#", "", "\n"},
              // Cells whose texts in 256 colours are 16 bytes, and 17.
              {"Ruvo5", "     ", "\n"},
              {"Ruvo56", "      ", "\n"},
              {"0123456789abcdefghijk", "                     ", "\n"}})
            for (const auto& stops : {red, three})
                for (const ColourDepth depth : {ColourDepth::TrueColour, ColourDepth::Palette256})
                    styles.push_back(
                        styled(CellShape::Pixels, stops, GradientAxis::Columns, depth, d));
        return styles;
    }();
    return all;
}

// Every style that the writer takes.
std::vector<convert::PictureStyle> everyStyle() {
    std::vector<convert::PictureStyle> every = styles();
    every.insert(every.end(), shapedStyles().begin(), shapedStyles().end());
    return every;
}

// What a test's trace names a style by.
std::string nameOf(const convert::PictureStyle& style) {
    return style.ink + " shape " + std::to_string(static_cast<int>(style.shape)) + ", " +
           std::to_string(style.colouring.stops.size()) + " stops, axis " +
           std::to_string(static_cast<int>(style.colouring.axis)) + ", depth " +
           std::to_string(static_cast<int>(style.colouring.depth));
}

TEST(GlyphPicturesTest, WritesWhatTheRasterPathWrites) {
    const std::vector<Text> texts = {
        Text(),
        Text(" "),
        text::toCp936("Hello, 世界! 0xDEADBEEF"),
        // Rows of three runs of ink in a byte's 6 columns.
        Text("mmm"),
        text::toCp936("你好，世界！（ABC）“引号”"),
        // Bytes that form no character: a lone lead byte at the end and inside, and a byte
        // with no glyph.
        Text("a\x81"),
        Text("\x81"
             "a\xff"
             "b"),
        // A double-byte code that no face draws.
        Text("\xa2\xa1x"),
        text::toCp936(std::string(300, 'W') + "中文字符图"),
    };
    for (const convert::PictureStyle& style : everyStyle()) {
        convert::GlyphPictures pictures(style);
        ASSERT_TRUE(pictures.usable()) << nameOf(style);
        for (const Text& text : texts) {
            SCOPED_TRACE(nameOf(style) + ": \"" + text.bytes() + "\"");
            EXPECT_FALSE(pictures.take(text, font()));
            std::string out = "before";
            pictures.write(0, text.length(), out, nullptr);
            EXPECT_EQ(out, drawnAndWritten(text, style));
            // Exact where every cell is as long; a bound where they differ.
            const convert::PicturePlan plan =
                convert::planPicture(text, convert::Layout::Horizontal, style);
            EXPECT_EQ(pictures.pictureSize(text.length()), plan.size);
            EXPECT_LE(out.size() - 6, plan.size);
        }
    }
}

// A gradient's openings are kept by colour, and its columns' choices by width, from one picture
// to the next: pictures of widths that come back, a gradient of more colours than are kept (so
// that they are forgotten between two pictures, and the choices with them), and of more widths
// than are kept, each as the raster path writes it alone.
TEST(GlyphPicturesTest, AGradientsColoursKeptFromOnePictureToTheNext) {
    using convert::CellShape, convert::GradientAxis, convert::ColourDepth;
    // Each stretch walks colours of its own, some 255: over the 3,600 cells or more of a
    // picture of 1,200 bytes, more colours than are kept.
    const std::vector<convert::Rgb> many = {
        {0, 0, 0},     {255, 128, 0}, {0, 255, 128}, {128, 0, 255},   {255, 255, 0}, {0, 128, 255},
        {255, 0, 128}, {128, 255, 0}, {0, 0, 255},   {255, 255, 255}, {0, 255, 0},   {255, 0, 0}};
    const std::vector<Text> texts = {
        text::toCp936(std::string(1200, 'W')),        Text("Ab c"), text::toCp936("中文 x"),
        text::toCp936(std::string(1199, 'M') + "中"), Text("Ab c"), text::toCp936("中文 x"),
        text::toCp936(std::string(1200, 'W'))};
    // Two colours, few openings: 12 widths of 2,000 bytes and more are more choices than are
    // kept (even of braille's 3 cells a byte), then widths seen before.
    std::vector<Text> wide = {Text("Ab c"), Text("xy")};
    for (std::size_t k = 0; k < 12; ++k) wide.push_back(Text(std::string(2000 + k, 'W')));
    wide.push_back(Text("Ab c"));
    wide.push_back(Text(std::string(2000, 'W')));
    wide.push_back(Text("xy"));
    const std::vector<convert::Rgb> two = {{255, 0, 0}, {0, 0, 255}};
    for (const auto& [stops, pictured] : {std::pair{many, texts}, std::pair{two, wide}})
        for (const CellShape shape :
             {CellShape::Pixels, CellShape::Half, CellShape::Quadrant, CellShape::Braille})
            for (const ColourDepth depth : {ColourDepth::TrueColour, ColourDepth::Palette256}) {
                const convert::PictureStyle style =
                    styled(shape, stops, GradientAxis::Columns, depth,
                           convert::PictureStyle{"Ruvo", "    ", "\n"});
                convert::GlyphPictures pictures(style);
                ASSERT_TRUE(pictures.usable());
                for (const Text& text : pictured) {
                    SCOPED_TRACE(nameOf(style) + ": " + std::to_string(text.length()) + " bytes");
                    EXPECT_FALSE(pictures.take(text, font()));
                    std::string out = "before";
                    pictures.write(0, text.length(), out, nullptr);
                    ASSERT_EQ(out, drawnAndWritten(text, style));
                }
            }
}

// A vertical picture's blocks are its glyphs: each shaped or coloured style against the raster
// path, whole and through a drain of a block's size, for narrow and wide characters, bytes that
// form none, blocks narrower than the widest (whose colours span it) and gradients over all the
// picture's lines (the empty ones after wide blocks among them).
TEST(GlyphPicturesTest, WritesVerticalPicturesAsTheRasterPathDoes) {
    const std::vector<Text> texts = {
        Text(),
        Text("a"),
        text::toCp936("Hello, 世界! 0xDEADBEEF"),
        text::toCp936("中文 a\x81"),
        Text("\x81"
             "a\xff"
             "b\xa2\xa1x"),
        text::toCp936(std::string(40, 'W') + "中"),
    };
    int written = 0;
    for (const convert::PictureStyle& style : shapedStyles()) {
        convert::GlyphPictures pictures(style);
        ASSERT_TRUE(pictures.writesBlocks()) << nameOf(style);
        for (const Text& text : texts) {
            SCOPED_TRACE(nameOf(style) + ": \"" + text.bytes() + "\"");
            EXPECT_FALSE(pictures.take(text, font()));
            const convert::PicturePlan plan =
                convert::planPicture(text, convert::Layout::Vertical, style);
            std::string out = "before";
            pictures.writeVertical(plan, out, nullptr);
            EXPECT_EQ(out, drawnAndWritten(text, style, nullptr, convert::Layout::Vertical));
            std::string drained;
            const convert::Drain drain{64, [&](std::string& part) {
                                           drained += part;
                                           part.clear();
                                       }};
            out = "before";
            pictures.writeVertical(plan, out, &drain);
            EXPECT_EQ(drained + out,
                      drawnAndWritten(text, style, nullptr, convert::Layout::Vertical));
            ++written;
        }
    }
    EXPECT_GT(written, 100);
}

TEST(GlyphPicturesTest, ARunIsThePictureOfThatRunAlone) {
    const Text line = text::toCp936("Ab中文,x·y田$ z\x81");
    for (const convert::PictureStyle& style :
         {styles()[0], styles()[3], styles()[8], shapedStyles()[0], shapedStyles()[4],
          shapedStyles()[10], shapedStyles()[17], shapedStyles()[18], shapedStyles()[23],
          shapedStyles().back()}) {
        convert::GlyphPictures pictures(style);
        EXPECT_FALSE(pictures.take(line, font()));
        std::vector<convert::GlyphPictures::Run> runs;
        std::string each = "before";
        for (std::size_t from = 0; from < line.length(); from += line.charLengthAt(from)) {
            for (std::size_t to = from; to < line.length();) {
                to += line.charLengthAt(to);
                SCOPED_TRACE(nameOf(style) + ", bytes " + std::to_string(from) + " to " +
                             std::to_string(to));
                const Text part(line.bytes().substr(from, to - from));
                std::string out = "before";
                pictures.write(from, to - from, out, nullptr);
                ASSERT_EQ(out, drawnAndWritten(part, style));
                runs.push_back({from, to - from});
                each += (runs.size() > 1 ? "|" : "") + out.substr(6);
            }
        }
        // All runs at once, with a separator between two.
        std::string all = "before";
        pictures.writeRuns(runs, "|", false, all);
        EXPECT_EQ(all, each);
        std::string separated = "x";
        pictures.writeRuns(std::span(runs).first(1), "|", true, separated);
        EXPECT_EQ(separated, "x|" + drawnAndWritten(Text("A"), style).substr(6));
    }
}

TEST(GlyphPicturesTest, ACutLinesPiecesAtOnceAreEachAlone) {
    // Text's pictures (a line break of a byte, no line or picture starts) are written as one
    // run of units: every length of cell, pieces of 1 to 9 bytes and spaces left out between
    // them, with and without a separator, before the first or not.
    const Text line = text::toCp936("Ab中文,x·y田$ z\x81 Ruvo工作室 0xDEADBEEF 第二行 a");
    std::vector<convert::GlyphPictures::Run> runs;
    for (std::size_t from = 0, length = 1; from < line.length(); length = length % 9 + 1) {
        std::size_t to = from;
        while (to < line.length() && to - from < length) to += line.charLengthAt(to);
        runs.push_back({from, to - from});
        from = to + (to < line.length() && line.bytes()[to] == ' ');
    }
    for (const convert::PictureStyle& style : styles()) {
        convert::GlyphPictures pictures(style);
        EXPECT_FALSE(pictures.take(line, font()));
        for (const std::string_view separator : {"", "|"})
            for (const bool first : {false, true}) {
                SCOPED_TRACE(style.ink + ", separator \"" + std::string(separator) + "\"" +
                             (first ? " first" : ""));
                std::string all = "before", each = "before";
                pictures.writeRuns(runs, separator, first, all);
                bool separate = first;
                for (const convert::GlyphPictures::Run& run : runs) {
                    if (std::exchange(separate, true)) each += separator;
                    each +=
                        drawnAndWritten(Text(line.bytes().substr(run.offset, run.length)), style)
                            .substr(6);
                }
                EXPECT_EQ(all, each);
            }
    }
}

TEST(GlyphPicturesTest, ALargePictureGoesToTheDrainInTheRasterPathsParts) {
    const Text text = text::toCp936(std::string(120, 'x') + "a中 Ruvo工作室");
    for (const convert::PictureStyle& style :
         {styles()[0], styles()[3], styles()[9], shapedStyles()[0], shapedStyles()[10],
          shapedStyles()[17], shapedStyles().back()}) {
        convert::GlyphPictures pictures(style);
        EXPECT_FALSE(pictures.take(text, font()));
        const std::size_t line = convert::rowsSize(1, 6 * text.length(), style);
        const std::size_t lines =
            12 / static_cast<std::size_t>(convert::cellPixels(style.shape).rows);
        for (const std::size_t size : {std::size_t{1}, std::size_t{700}, line * 5, line * 100}) {
            SCOPED_TRACE(nameOf(style) + ", parts of " + std::to_string(size));
            std::vector<std::string> expected, taken;
            const auto drainTo = [size](std::vector<std::string>& parts) {
                return convert::Drain{size, [&parts](std::string& s) {
                                          parts.push_back(s);
                                          s.clear();
                                      }};
            };
            const convert::Drain rasterDrain = drainTo(expected), glyphDrain = drainTo(taken);
            const std::string rest = drawnAndWritten(text, style, &rasterDrain);
            std::string out = "before";
            pictures.write(0, text.length(), out, &glyphDrain);
            EXPECT_EQ(taken, expected);
            EXPECT_EQ(out, rest);
            if (size == 1) {
                EXPECT_EQ(taken.size(), lines);
            }
        }
    }
}

TEST(GlyphPicturesTest, OnlyCellsOfOneLengthThatAPatternHolds) {
    EXPECT_FALSE(convert::GlyphPictures({"中", "  ", "\n"}).usable());
    EXPECT_FALSE(convert::GlyphPictures({"", "", "\n"}).usable());
    EXPECT_FALSE(convert::GlyphPictures({std::string(22, '#'), std::string(22, ' ')}).usable());
    EXPECT_TRUE(convert::GlyphPictures({std::string(21, '#'), std::string(21, ' ')}).usable());
    EXPECT_TRUE(convert::GlyphPictures::isOneLine(Text("a b")));
    EXPECT_FALSE(convert::GlyphPictures::isOneLine(Text("a\rb")));
    EXPECT_FALSE(convert::GlyphPictures::isOneLine(Text("a\n")));
}

// A place within a width, and markup in other shapes or colours, are for the other writers;
// and coloured pixels of a D longer than a pattern holds.
TEST(GlyphPicturesTest, NotPlacedNorMarkedUpInShapes) {
    const convert::PictureStyle plain{"#", " ", "\n"};
    ASSERT_TRUE(convert::GlyphPictures(plain).usable());
    for (const auto shape : {convert::CellShape::Half, convert::CellShape::Quadrant,
                             convert::CellShape::Braille, convert::CellShape::Pixels}) {
        convert::PictureStyle placed = plain;
        placed.shape = shape;
        placed.alignWidth = 80;
        EXPECT_FALSE(convert::GlyphPictures(placed).usable());
        convert::PictureStyle markup = plain;
        markup.shape = shape;
        markup.cellCss = "";
        markup.colouring.stops = {{255, 0, 0}};
        EXPECT_FALSE(convert::GlyphPictures(markup).usable());
        // Markup's gradients only in pixels, and only where their spans fit a slot.
        markup.inkText = "#";
        markup.colouring.stops.push_back({0, 0, 255});
        EXPECT_EQ(convert::GlyphPictures(markup).usable(), shape == convert::CellShape::Pixels);
        markup.cellCss = std::string(40, ' ');
        EXPECT_FALSE(convert::GlyphPictures(markup).usable());
    }
    convert::PictureStyle coloured = plain;
    coloured.colouring.stops = {{255, 0, 0}};
    EXPECT_TRUE(convert::GlyphPictures(coloured).usable());
    coloured.ink = std::string(22, '#');
    EXPECT_FALSE(convert::GlyphPictures(coloured).usable());
    coloured.ink.clear();
    EXPECT_FALSE(convert::GlyphPictures(coloured).usable());
}

}  // namespace
