#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/glyphpicture.h"
#include "convert/picture.h"
#include "text/codepage.h"

namespace {

using text::Text;

const font::PanelFont& font() { return font::PanelFont::standard(); }

// The picture as the raster path makes it: drawn on a raster as wide as it scans, then written.
std::string drawnAndWritten(const Text& text, const convert::PictureStyle& style,
                            const convert::Drain* drain = nullptr) {
    const convert::PicturePlan plan =
        convert::planPicture(text, convert::Layout::Horizontal, style);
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

TEST(GlyphPicturesTest, WritesWhatTheRasterPathWrites) {
    const std::vector<Text> texts = {
        Text(),
        Text(" "),
        text::toCp936("Hello, 世界! 0xDEADBEEF"),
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
    for (const convert::PictureStyle& style : styles()) {
        convert::GlyphPictures pictures(style);
        ASSERT_TRUE(pictures.usable()) << style.ink;
        for (const Text& text : texts) {
            SCOPED_TRACE(style.ink + ": \"" + text.bytes() + "\"");
            EXPECT_FALSE(pictures.take(text, font()));
            std::string out = "before";
            pictures.write(0, text.length(), out, nullptr);
            EXPECT_EQ(out, drawnAndWritten(text, style));
            EXPECT_EQ(pictures.pictureSize(text.length()), out.size() - 6);
        }
    }
}

TEST(GlyphPicturesTest, ARunIsThePictureOfThatRunAlone) {
    const Text line = text::toCp936("Ab中文,x·y田$ z\x81");
    for (const convert::PictureStyle& style : {styles()[0], styles()[3], styles()[8]}) {
        convert::GlyphPictures pictures(style);
        EXPECT_FALSE(pictures.take(line, font()));
        std::vector<convert::GlyphPictures::Run> runs;
        std::string each = "before";
        for (std::size_t from = 0; from < line.length(); from += line.charLengthAt(from)) {
            for (std::size_t to = from; to < line.length();) {
                to += line.charLengthAt(to);
                SCOPED_TRACE(style.ink + ", bytes " + std::to_string(from) + " to " +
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
    for (const convert::PictureStyle& style : {styles()[0], styles()[3], styles()[9]}) {
        convert::GlyphPictures pictures(style);
        EXPECT_FALSE(pictures.take(text, font()));
        const std::size_t line = convert::rowsSize(1, 6 * text.length(), style);
        for (const std::size_t size : {std::size_t{1}, std::size_t{700}, line * 5, line * 100}) {
            SCOPED_TRACE(style.ink + ", parts of " + std::to_string(size));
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
            if (size < line) {
                EXPECT_EQ(taken.size(), 12u);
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

// Cells of other shapes, colours and a place within a width are for the other writers.
TEST(GlyphPicturesTest, OnlyPlainPixels) {
    const convert::PictureStyle plain{"#", " ", "\n"};
    ASSERT_TRUE(convert::GlyphPictures(plain).usable());
    for (const auto shape :
         {convert::CellShape::Half, convert::CellShape::Quadrant, convert::CellShape::Braille}) {
        convert::PictureStyle style = plain;
        style.shape = shape;
        EXPECT_FALSE(convert::GlyphPictures(style).usable());
    }
    convert::PictureStyle coloured = plain;
    coloured.colouring.stops = {{255, 0, 0}};
    EXPECT_FALSE(convert::GlyphPictures(coloured).usable());
    convert::PictureStyle placed = plain;
    placed.alignWidth = 80;
    EXPECT_FALSE(convert::GlyphPictures(placed).usable());
}

}  // namespace
