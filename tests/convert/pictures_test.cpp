#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "convert/picture.h"
#include "convert/widths.h"
#include "font/drawing.h"
#include "text/codepage.h"

namespace {

using raster::Raster;
using text::Text;

convert::PicturePlan horizontalPlan(std::size_t textLength) {
    convert::PicturePlan plan;
    plan.textLength = textLength;
    // Six cells a byte, or as many as a size_t holds.
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    plan.columns = textLength <= kMax / 6 ? 6 * textLength : kMax;
    return plan;
}

convert::PicturePlan verticalPlan(std::vector<std::int32_t> widths) {
    convert::PicturePlan plan;
    plan.layout = convert::Layout::Vertical;
    plan.characters = widths.size();
    plan.widths = std::move(widths);
    return plan;
}

convert::PicturePlan withBlockColumns(convert::PicturePlan plan,
                                      std::vector<std::int32_t> columns) {
    plan.blockColumns = std::move(columns);
    return plan;
}

// The pictures written by the fastest writers for the style, checked against the plain one,
// from either raster.
template <class R>
void appendHorizontalPicture(std::string& out, const R& r, std::size_t textLength,
                             const convert::PictureStyle& style) {
    std::string plain = out;
    convert::writePicture(horizontalPlan(textLength), r, style, out);
    convert::writePicture(horizontalPlan(textLength), r, style, plain, convert::Writers::Plain);
    EXPECT_EQ(out, plain) << "the fastest writers differ from the plain one";
}
template <class R>
void appendHorizontalPicture(std::string& out, const R& r, std::size_t textLength,
                             const Text& chars) {
    appendHorizontalPicture(out, r, textLength, convert::PictureStyle::window(chars));
}
template <class R>
void appendVerticalPicture(std::string& out, const R& r, std::vector<std::int32_t> widths,
                           const convert::PictureStyle& style) {
    std::string plain = out;
    convert::writePicture(verticalPlan(widths), r, style, out);
    convert::writePicture(verticalPlan(widths), r, style, plain, convert::Writers::Plain);
    EXPECT_EQ(out, plain) << "the fastest writers differ from the plain one";
}
template <class R>
void appendVerticalPicture(std::string& out, const R& r, std::vector<std::int32_t> widths,
                           const Text& chars) {
    appendVerticalPicture(out, r, std::move(widths), convert::PictureStyle::window(chars));
}

std::vector<std::string> lines(const std::string& picture) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at; (at = picture.find("\r\n", start)) != std::string::npos; start = at + 2)
        out.push_back(picture.substr(start, at - start));
    EXPECT_EQ(start, picture.size()) << "picture does not end in a line break";
    return out;
}

Raster drawn(const Text& text, int width = 498, int height = 30) {
    Raster r(width, height);
    EXPECT_FALSE(font::drawText(r, 1, 1, text, font::PanelFont::standard(), raster::kBlack));
    return r;
}

raster::BitRaster drawnInBits(const Text& text, int width, int height) {
    raster::BitRaster r(width, height);
    EXPECT_FALSE(font::drawText(r, 1, 1, text, font::PanelFont::standard()));
    return r;
}

std::string horizontal(const Text& text, const Text& chars) {
    std::string out(convert::kPictureSeparator);
    appendHorizontalPicture(out, drawn(text), text.length(), chars);
    return out;
}

std::string vertical(const Text& text, const Text& chars) {
    std::string out(convert::kPictureSeparator);
    appendVerticalPicture(out, drawn(text), convert::characterWidths(text), chars);
    return out;
}

TEST(PicturesTest, ByteCounts) {
    const Text tian = text::toCp936("田中");
    struct Row {
        const char* name;
        bool isHorizontal;
        Text text;
        Text chars;
        std::size_t bytes;
    };
    const Row rows[] = {
        // horizontal: 8 + 12 · (6·n·|D| + 2)
        {"A with Ruvo", true, "A", "Ruvo", 320},
        {"empty text", true, "", "Ruvo", 32},
        {"empty chars", true, "ABC", "", 32},
        {"one full-width character", true, text::toCp936("中"), "Ruvo", 8 + 12 * 50},
        {"two Chinese display characters", true, "A", tian, 8 + 12 * 26},
        // vertical: 12 lines a block, one more line after a full-width block
        {"A then a full-width character", false, text::toCp936("A中"), "Ruvo", 922},
        {"empty text, vertical", false, "", "Ruvo", 8},
        {"abc, vertical", false, "abc", "#", 8 + 3 * 12 * 8},
        {"full-width with empty chars", false, text::toCp936("中"), "", 8 + 13 * 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string out =
            row.isHorizontal ? horizontal(row.text, row.chars) : vertical(row.text, row.chars);
        EXPECT_EQ(out.size(), row.bytes);
        EXPECT_EQ(out.substr(0, 8), "\r\n\r\n\r\n\r\n");
        const convert::PicturePlan plan = convert::planPicture(
            row.text, row.isHorizontal ? convert::Layout::Horizontal : convert::Layout::Vertical,
            convert::PictureStyle::window(row.chars));
        EXPECT_EQ(plan.size + 8, row.bytes);
    }
}

TEST(PicturesTest, SizesTooLargeToCountComeOutAsTheLargestSizeT) {
    // A wrapped count would let a huge paste past the size limit.
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    const auto style = [](std::size_t d) {
        return convert::PictureStyle{std::string(d, '#'), std::string(d, ' '), "\r\n"};
    };
    EXPECT_EQ(convert::pictureSize(horizontalPlan(kMax / 6), style(2)), kMax);
    EXPECT_EQ(convert::pictureSize(horizontalPlan(std::size_t{1} << 61), style(4)), kMax);
    EXPECT_EQ(convert::pictureSize(horizontalPlan(kMax / 72), style(1)), kMax);
    // Just below, the counts are exact, for a blank longer than the ink too.
    EXPECT_EQ(convert::pictureSize(horizontalPlan(1000), style(1000)), 12u * (6 * 1000 * 1000 + 2));
    EXPECT_EQ(convert::pictureSize(verticalPlan({1, 2}), {"#", "...", "\n"}),
              12u * 19 + 12 * 37 + 1);
}

TEST(PicturesTest, DrawingGivesBackTheFaceThatCouldNotBeOpenedAndWritesNothingOfIt) {
    // A face is opened when its first glyph is needed; a file gone by then draws blank.
    const std::string missing = ::testing::TempDir() + "charpic-no-such-face.pcf";
    const font::PanelFont font(missing, missing);
    const Text text("A");
    const auto style = convert::PictureStyle::window(Text("#"));
    const convert::PicturePlan plan =
        convert::planPicture(text, convert::Layout::Horizontal, style);

    raster::BitRaster canvas;
    const std::optional<font::FontFailure> drawn =
        convert::drawForPicture(text, plan, style, font, std::nullopt, canvas);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->path, missing);
    // The face stays failed: later drawing, even of nothing, says so too.
    raster::Raster panel(20, 14);
    const std::optional<font::FontFailure> again =
        font::drawText(panel, 1, 1, Text(""), font, raster::kBlack);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->path, missing);

    std::string out = "kept";
    const std::optional<font::FontFailure> written =
        convert::drawAndWrite(text, plan, style, font, std::nullopt, out);
    ASSERT_TRUE(written);
    EXPECT_EQ(out, "kept") << "a picture of blank glyphs was appended";

    std::string good;
    EXPECT_FALSE(
        convert::drawAndWrite(text, plan, style, font::PanelFont::standard(), std::nullopt, good));
    EXPECT_EQ(good.size(), plan.size);
}

TEST(PicturesTest, ThePictureSizeHeldToTheLimitIsTheLargerReckoningWithoutWrapping) {
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    const convert::PictureStyle window = convert::PictureStyle::window(Text("Ruvo"));
    const convert::PictureStyle utf8{"RuvoRuvo", "        ", "\n"};  // longer cells, shorter lines
    const convert::PictureStyle html{"#", " ", "\n", "", "<pre>", "</pre>"};
    struct Row {
        const char* name;
        convert::PicturePlan plan;
        const convert::PictureStyle* written;
        bool separated;
        std::size_t bytes;
    };
    const Row rows[] = {
        {"the window's own bytes", horizontalPlan(1), &window, false, 12 * 26},
        {"with the separator before them", horizontalPlan(1), &window, true, 12 * 26 + 8},
        {"written larger than the window's", horizontalPlan(1), &utf8, true, 12 * 49},
        {"written smaller than the window's", horizontalPlan(1), &html, false, 12 * 26},
        {"vertical, a full-width block", verticalPlan({2}), &window, true, 12 * 50 + 2 + 8},
        // A count past a size_t must not wrap round to a small one with the separator added.
        {"too large to count", horizontalPlan(kMax / 6), &window, true, kMax},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const convert::PictureSize size =
            convert::limitedSize(row.plan, *row.written, window, row.separated);
        EXPECT_EQ(size.bytes, row.bytes);
        EXPECT_EQ(size.fits(), row.bytes <= convert::kPictureSizeLimit);
    }
    EXPECT_TRUE(convert::PictureSize{convert::kPictureSizeLimit}.fits());
    EXPECT_FALSE(convert::PictureSize{convert::kPictureSizeLimit + 1}.fits());

    // A picture formed otherwise: every cell at its longest, every line with its ends.
    EXPECT_EQ(convert::formedSize(12, 300, utf8).bytes, 300u * 8 + 12);
    EXPECT_EQ(convert::formedSize(3, 10, html).bytes, 10u + 3 + 11);
    EXPECT_EQ(convert::formedSize(2, kMax / 4, utf8).bytes, kMax);
    EXPECT_EQ(convert::formedSize(kMax, 0, window).bytes, kMax);
}

TEST(PicturesTest, EveryLineOfAHorizontalPictureHasTheSameLength) {
    const std::string out = horizontal("A", "Ruvo");
    const auto ls = lines(out.substr(8));
    ASSERT_EQ(ls.size(), 12u);
    for (const auto& l : ls) EXPECT_EQ(l.size(), 24u);
    // White cells are one space per byte of D, even for full-width D.
    const std::string wide = horizontal("A", text::toCp936("田中")).substr(8);
    EXPECT_NE(wide.find(std::string(4, ' ')), std::string::npos);
    for (const auto& l : lines(wide)) EXPECT_EQ(l.size(), 24u);
}

TEST(PicturesTest, CellRuleCountsEverythingButExactWhiteAsInk) {
    // One row of four scanned pixels, each a different value; 1 byte of text spans 6 columns.
    Raster r(5, 14);
    r.pixels()[1 * 5 + 1] = raster::kBlack;
    r.pixels()[1 * 5 + 2] = 0x808080;  // grey, as from smoothing
    r.pixels()[1 * 5 + 3] = 0xFFFFFE;  // almost white
    // column 5 and 6 lie outside the raster: kNoColour
    std::string out;
    appendHorizontalPicture(out, r, 1, "#");
    EXPECT_EQ(lines(out).at(0), "### ##");
    EXPECT_EQ(lines(out).at(0).size(), 6u);
}

TEST(PicturesTest, ColumnsBeyondThePanelBecomeDisplayCharacters) {
    for (const std::size_t n : {83u, 90u}) {
        SCOPED_TRACE(n);
        const std::string out = horizontal(Text(std::string(n, '-')), "#");
        for (const std::string& line : lines(out.substr(8))) {
            ASSERT_EQ(line.size(), 6 * n);
            // Panel columns 498 … 6n are cells 498 … 6n, from string offset 497.
            EXPECT_EQ(line.substr(497), std::string(6 * n - 497, '#'));
        }
    }
}

TEST(PicturesTest, VerticalBlocksScanTheirOwnColumns) {
    // Ink on the diagonal x == y makes each line show which column it scanned.
    Raster r(40, 14);
    for (int i = 0; i < 14; ++i) r.pixels()[i * 40 + i] = raster::kBlack;
    std::string out;
    const std::vector<std::int32_t> widths{1, 1, 2};
    appendVerticalPicture(out, r, widths, "#");
    const auto ls = lines(out);
    ASSERT_EQ(ls.size(), 12u * 3 + 1);
    for (int y = 1; y <= 12; ++y) {
        SCOPED_TRACE(y);
        std::string first(6, ' '), second(6, ' '), third(12, ' ');
        if (y <= 6) first[y - 1] = '#';
        if (y >= 7 && y <= 12) second[y - 7] = '#';
        // The third block starts after column 12, so the diagonal never reaches it in rows 1-12.
        EXPECT_EQ(ls[y - 1], first);
        EXPECT_EQ(ls[12 + y - 1], second);
        EXPECT_EQ(ls[24 + y - 1], third);
    }
    EXPECT_EQ(ls.back(), "") << "an empty line follows the full-width block";
}

TEST(PicturesTest, HalfWidthBlocksFollowEachOtherWithoutAnEmptyLine) {
    const auto ls = lines(vertical("abc", "#").substr(8));
    ASSERT_EQ(ls.size(), 36u);
    for (const auto& l : ls) EXPECT_EQ(l.size(), 6u);
    // The vertical blocks are the horizontal picture cut at character boundaries.
    const auto h = lines(horizontal("abc", "#").substr(8));
    for (int y = 0; y < 12; ++y)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ls[12 * i + y], h[y].substr(6 * i, 6));
}

TEST(PicturesTest, CharacterWidthsSplitAsThePanelDraws) {
    struct Row {
        const char* name;
        Text text;
        std::vector<std::int32_t> widths;
    };
    const Row rows[] = {
        {"empty", "", {}},
        {"A", "A", {1}},
        {"one full-width", "\xD6\xD0", {2}},
        {"a, full-width, b",
         "a\xD6\xD0"
         "b",
         {1, 2, 1}},
        {"low trail byte, then full-width", "\x81\x40\xD6\xD0", {2, 2}},
        {"euro then full-width", "\x80\xD6\xD0", {1, 2}},
        {"lone lead byte at the end", "a\xD6", {1, 1}},
        {"0xFF alone", "\xFF", {1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(convert::characterWidths(row.text), row.widths);
    }
}

// The cells of columns first … last of row y, one pixelAt at a time, as the cell rule says.
std::string ruleRow(const Raster& r, int first, int last, int y,
                    const convert::PictureStyle& style) {
    std::string line;
    for (int x = first; x <= last; ++x)
        line += r.pixelAt(x, y) == raster::kWhite ? style.blank : style.ink;
    return line.append(style.lineBreak);
}

TEST(PicturesTest, EveryLengthOfDisplayCharactersFollowsTheCellRule) {
    // The pictures are written four cells at a time or in whole chunks, chosen by the length of
    // the ink; every choice must give the cells of the rule, also where columns or rows leave the
    // raster and where a row's cells do not fill a whole group; in the window's style and in
    // others (another blank and line break, or a blank of another length than the ink).
    const Text text = text::toCp936("Ab中文,x·y田$");
    // Each scene also as a BitRaster drawn alike, which must give the same pictures.
    struct Scene {
        const char* name;
        Raster raster;
        std::optional<raster::BitRaster> bits;
    };
    std::vector<Scene> scenes;
    const auto add = [&](const char* name, int width, int height) {
        scenes.push_back({name, drawn(text, width, height), drawnInBits(text, width, height)});
    };
    add("panel", 498, 30);
    Raster speckled = drawn(text);
    for (int i = 0; i < speckled.width() * speckled.height(); i += 7)
        speckled.pixels()[i] = i % 3 ? 0x808080 : 0xFFFFFFFF;  // grey, and kNoColour's value
    scenes.push_back({"speckled", std::move(speckled), std::nullopt});
    // Right edges through a cell, on a cell boundary, and just before and after one.
    add("41 columns", 41, 30);
    add("42 columns", 42, 30);
    add("43 columns", 43, 30);
    add("48 columns", 48, 30);
    // The last row scanned ends with a 64-pixel word of a BitRaster, and with its words.
    add("64 columns and 13 rows", 64, 13);
    add("7 rows", 498, 7);
    add("12 rows: the last one scanned is missing", 498, 12);
    add("13 rows: exactly those scanned", 498, 13);
    add("no client area", 0, 0);

    for (const Scene& scene : scenes) {
        for (const std::size_t n : {0u, 1u, 3u, 7u, 15u}) {
            // The vertical picture of the first n bytes.
            const std::vector<std::int32_t> widths =
                convert::characterWidths(Text(text.bytes().substr(0, n)));
            for (const std::size_t d : {0u,  1u,  2u,  3u,  4u,  5u,  8u,  9u,  12u, 13u, 16u,
                                        17u, 20u, 21u, 24u, 25u, 28u, 29u, 31u, 32u, 33u, 70u}) {
                std::string chars;
                for (std::size_t i = 0; i < d; ++i) chars += static_cast<char>('a' + i % 26);
                const std::string spaces(d, ' '), dots(d, '.'), longer(d + 1, '-');
                const struct {
                    const char* name;
                    convert::PictureStyle style;
                } styles[] = {
                    {"window", {chars, spaces, "\r\n"}},
                    {"dots and LF", {chars, dots, "\n"}},
                    {"dots and a 6-byte line end", {chars, dots, "<eol>\n"}},
                    {"dots and a long line end", {chars, dots, "<this line ends here>"}},
                    {"longer blank", {chars, longer, "\n"}},
                };
                for (const auto& [name, style] : styles) {
                    SCOPED_TRACE(std::string(scene.name) + ", n " + std::to_string(n) + ", |D| " +
                                 std::to_string(d) + ", " + name);
                    const bool window = std::string(name) == "window";
                    std::string expected = "head";
                    for (int y = 1; y <= 12; ++y)
                        expected += ruleRow(scene.raster, 1, static_cast<int>(6 * n), y, style);
                    std::string actual = "head";
                    if (window)
                        appendHorizontalPicture(actual, scene.raster, n, Text(chars));
                    else
                        appendHorizontalPicture(actual, scene.raster, n, style);
                    ASSERT_EQ(actual, expected);
                    if (scene.bits) {
                        actual = "head";
                        appendHorizontalPicture(actual, *scene.bits, n, style);
                        ASSERT_EQ(actual, expected) << "from bits";
                    }

                    expected = "head";
                    int x0 = 0;
                    for (const std::int32_t w : widths) {
                        for (int y = 1; y <= 12; ++y)
                            expected += ruleRow(scene.raster, x0 + 1, x0 + 6 * w, y, style);
                        if (w == 2) expected += style.lineBreak;
                        x0 += 6 * w;
                    }
                    actual = "head";
                    if (window)
                        appendVerticalPicture(actual, scene.raster, widths, Text(chars));
                    else
                        appendVerticalPicture(actual, scene.raster, widths, style);
                    ASSERT_EQ(actual, expected);
                    if (scene.bits) {
                        actual = "head";
                        appendVerticalPicture(actual, *scene.bits, widths, style);
                        ASSERT_EQ(actual, expected) << "from bits";
                    }
                }
            }
        }
    }
}

TEST(PicturesTest, AStyleWritesItsOwnInkBlankAndLineBreak) {
    // UTF-8 "田" is 3 bytes against 2 spaces for white: the window's picture with its display
    // characters and line breaks recoded, cell for cell.
    const Text text = text::toCp936("田a中");
    const Text tian = text::toCp936("田");
    const convert::PictureStyle utf8{"田", "  ", "\n"};
    const auto recoded = [](std::string windowBytes) {
        std::string out;
        for (const std::string& line : lines(windowBytes))
            out += text::fromCp936(Text(line)) + "\n";
        return out;
    };
    std::string h = "x", v = "x";
    appendHorizontalPicture(h, drawn(text), text.length(), utf8);
    appendVerticalPicture(v, drawn(text), convert::characterWidths(text), utf8);
    EXPECT_EQ(h, "x" + recoded(horizontal(text, tian).substr(8)));
    EXPECT_EQ(v, "x" + recoded(vertical(text, tian).substr(8)));
    // A blank longer than the ink: (1, 1) inked, (2, 1) white, columns 3 … 6 outside the raster.
    Raster r(3, 3);
    r.pixels()[1 * 3 + 1] = raster::kBlack;
    std::string longBlank;
    appendHorizontalPicture(longBlank, r, 1, convert::PictureStyle{"#", "..", "|"});
    EXPECT_EQ(longBlank.substr(0, 8), "#..####|");
}

TEST(PicturesTest, AppendsAfterWhatIsThere) {
    std::string out = "before";
    appendHorizontalPicture(out, drawn("A"), 1, "Ruvo");
    EXPECT_EQ(out.substr(0, 6), "before");
    EXPECT_EQ(out.size(), 6u + 312u);
}

}  // namespace

namespace {

TEST(PicturesTest, APartOfADrawnLineIsThePictureOfThatPartAlone) {
    // Each character has a cell of its own, so the columns of a part of a drawn line are the
    // part drawn alone: a plan that starts at the part's first column writes the same picture.
    const Text line = text::toCp936("Ab中文,x·y田$ z");
    const Raster drawnLine = drawn(line, static_cast<int>(6 * line.length() + 1), 13);
    for (const Text& chars : {Text("Ruvo"), Text("#"), text::toCp936("田")}) {
        const auto style = convert::PictureStyle::window(chars);
        for (std::size_t from = 0; from < line.length(); from += line.charLengthAt(from)) {
            for (std::size_t to = from; to < line.length();) {
                to += line.charLengthAt(to);
                SCOPED_TRACE("bytes " + std::to_string(from) + " to " + std::to_string(to));
                const Text part(line.bytes().substr(from, to - from));
                for (const auto layout : {convert::Layout::Horizontal, convert::Layout::Vertical}) {
                    convert::PicturePlan plan = convert::planPicture(part, layout, style);
                    std::string alone;
                    EXPECT_FALSE(convert::drawAndWrite(
                        part, plan, style, font::PanelFont::standard(), std::nullopt, alone));
                    plan.firstColumn = 6 * from;
                    std::string fromLine;
                    convert::writePicture(plan, drawnLine, style, fromLine);
                    ASSERT_EQ(fromLine, alone);
                }
            }
        }
    }
}

}  // namespace

namespace {

// A plan's picture as the fastest writers write it, checked against the plain one.
std::string written(const convert::PicturePlan& plan, const Raster& r,
                    const convert::PictureStyle& style) {
    std::string fast, plain;
    convert::writePicture(plan, r, style, fast);
    convert::writePicture(plan, r, style, plain, convert::Writers::Plain);
    EXPECT_EQ(fast, plain) << "the fastest writers differ from the plain one";
    return fast;
}

std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A raster of this size with ink at each (x, y).
Raster inked(int width, int height, std::initializer_list<std::pair<int, int>> points) {
    Raster r(width, height);
    for (const auto& [x, y] : points) r.pixels()[y * width + x] = raster::kBlack;
    return r;
}

// The same ink as a BitRaster.
raster::BitRaster inBits(const Raster& r) {
    raster::BitRaster bits(r.width(), r.height());
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            if (r.pixelAt(x, y) == raster::kBlack)
                bits.row(y)[x >> 6] |= std::uint64_t{1} << (x & 63);
    return bits;
}

TEST(PicturesTest, ATrimmedPictureIsItsInksBoundingBox) {
    struct Row {
        const char* name;
        convert::PicturePlan plan;
        Raster raster;
        std::string expected;  // '#' ink, '.' white, '|' a line's end
    };
    const auto trimmed = [](convert::PicturePlan plan, std::size_t firstColumn = 0) {
        plan.trim = true;
        plan.firstColumn = firstColumn;
        return plan;
    };
    const Row rows[] = {
        {"horizontal", trimmed(horizontalPlan(2)), inked(14, 14, {{4, 3}, {8, 5}, {6, 4}}),
         "#....|..#..|....#|"},
        {"one inked pixel", trimmed(horizontalPlan(1)), inked(8, 14, {{6, 12}}), "#|"},
        {"no ink, no lines", trimmed(horizontalPlan(3)), inked(20, 14, {}), ""},
        {"columns outside the raster are ink", trimmed(horizontalPlan(1)), inked(4, 14, {}),
         repeated("###|", 12)},
        {"a part of a drawn line, from its own columns", trimmed(horizontalPlan(1), 6),
         inked(14, 14, {{3, 2}, {8, 2}, {12, 6}}), "#....|" + repeated(".....|", 3) + "....#|"},
        // Blocks of widths 1, 2, 1 at columns 1-6, 7-18, 19-24: lines 0-11, 12-23, an empty
        // line 24, then 25-36. The cells from the leftmost ink of any block to the rightmost,
        // as far as each block has them.
        {"vertical, trimmed as a whole", trimmed(verticalPlan({1, 2, 1})),
         inked(30, 14, {{3, 12}, {16, 12}, {21, 1}}),
         "#...|" + repeated("........|", 11) + ".......#|" + "|" + "#...|"},
        {"vertical, no ink", trimmed(verticalPlan({2, 1})), inked(30, 14, {}), ""},
        // A BitRaster is scanned a word of 64 pixels at a time: ink on either side of a
        // word's edge, and within one word.
        {"across the words of a row", trimmed(horizontalPlan(30)),
         inked(200, 14, {{64, 3}, {129, 5}}),
         "#" + std::string(65, '.') + "|" + std::string(66, '.') + "|" + std::string(65, '.') +
             "#|"},
        {"within one word", trimmed(horizontalPlan(30)), inked(200, 14, {{70, 2}, {72, 2}}),
         "#.#|"},
        {"up to the raster's last column", trimmed(horizontalPlan(30)),
         inked(181, 14, {{127, 1}, {180, 1}}), "#" + std::string(52, '.') + "#|"},
        // Blocks of columns of their own (a desktop font's clusters), of 3, 5 (wide), 0 and 2:
        // columns 1-3, 4-8, none, 9-10; lines 0-11, 12-23, an empty line 24, 25-36, 37-48.
        // The cells from column 1 to 4 of each block, as far as it has them.
        {"vertical, blocks of columns of their own",
         trimmed(withBlockColumns(verticalPlan({1, 2, 1, 1}), {3, 5, 0, 2})),
         inked(11, 14, {{2, 1}, {8, 12}, {10, 1}}),
         "#.|" + repeated("..|", 11) + repeated("....|", 11) + "...#|" + "|" + repeated("|", 12) +
             "#|"},
    };
    const convert::PictureStyle style{"#", ".", "|"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(written(row.plan, row.raster, style), row.expected);
        std::string fromBits;
        convert::writePicture(row.plan, inBits(row.raster), style, fromBits);
        EXPECT_EQ(fromBits, row.expected) << "from bits";
    }
}

TEST(PicturesTest, AStyleWritesItsLineStartAndPictureStartAndEnd) {
    const Text text = text::toCp936("a中");
    const Raster r = drawn(text);
    // Every line between its start and its break, the whole between the picture's start and end,
    // and the size planned for the style exact: with D of 4 bytes (whole vector moves), of 2
    // (a table of patterns) and UTF-8 D against spaces (the plain writer).
    for (const std::string& d : {std::string("Ruvo"), std::string("##"), std::string("田")}) {
        for (const auto layout : {convert::Layout::Horizontal, convert::Layout::Vertical}) {
            SCOPED_TRACE(d + (layout == convert::Layout::Vertical ? ", vertical" : ""));
            const std::string blank(d == "田" ? 2 : d.size(), ' ');
            const convert::PictureStyle bare{d, blank, "\n"};
            const convert::PictureStyle marked{d, blank, "]\n", "[", "<pre>", "</pre>"};
            const convert::PicturePlan plan = convert::planPicture(text, layout, marked);
            const std::string plain = written(plan, r, bare);
            std::string expected = "<pre>";
            for (std::size_t at = 0, end; (end = plain.find('\n', at)) != std::string::npos;
                 at = end + 1)
                expected += "[" + plain.substr(at, end - at) + "]\n";
            expected += "</pre>";
            const std::string out = written(plan, r, marked);
            EXPECT_EQ(out, expected);
            if (d != "田") {
                EXPECT_EQ(out.size(), plan.size);
            }
            // Trimmed, the same marks around fewer lines.
            convert::PicturePlan trimmed = plan;
            trimmed.trim = true;
            const std::string shown = written(trimmed, r, marked);
            EXPECT_EQ(shown.rfind("<pre>[", 0), 0u);
            EXPECT_LT(shown.size(), out.size());
            EXPECT_EQ(shown.substr(shown.size() - 8), "]\n</pre>");
        }
    }
}

TEST(PicturesTest, ALargePictureGoesToTheDrainInPartsOfWholeLines) {
    const Text text = text::toCp936(repeated("a中 Ruvo工作室", 12));
    const raster::BitRaster bits = drawnInBits(text, static_cast<int>(6 * text.length() + 1), 13);
    const convert::PictureStyle styles[] = {
        {"Ruvo", "    ", "\n"},
        {"#", ".", "\r\n"},
        {"<b>Ruvo</b>", "<b>    </b>", "]\n", "[", "<pre>", "</pre>\n"},
        {"田", "  ", "\n"},
    };
    for (const convert::PictureStyle& style : styles) {
        for (const auto layout : {convert::Layout::Horizontal, convert::Layout::Vertical}) {
            for (const bool trim : {false, true}) {
                convert::PicturePlan plan = convert::planPicture(text, layout, style);
                plan.trim = trim;
                std::string whole = "before";
                convert::writePicture(plan, bits, style, whole);
                // The longest line of the picture, with its start and break.
                const std::size_t line = layout == convert::Layout::Vertical
                                             ? convert::rowsSize(1, 12, style)
                                             : convert::rowsSize(1, plan.columns, style);
                for (const std::size_t size : {std::size_t{1}, std::size_t{700}, line * 5}) {
                    SCOPED_TRACE(style.ink +
                                 (layout == convert::Layout::Vertical ? " vertical" : "") +
                                 (trim ? " trimmed" : "") + ", parts of " + std::to_string(size));
                    std::vector<std::string> taken;
                    const convert::Drain drain{size, [&](std::string& s) {
                                                   taken.push_back(s);
                                                   s.clear();
                                               }};
                    std::string out = "before";
                    convert::writePicture(plan, bits, style, out, convert::Writers::Fastest,
                                          &drain);
                    std::string joined;
                    for (const std::string& part : taken) {
                        joined += part;
                        // Whole lines (or the picture's start or end); never the picture
                        // held whole.
                        const bool endsLine = part.ends_with(style.lineBreak) ||
                                              part.ends_with(style.pictureStart) ||
                                              part.ends_with(style.pictureEnd);
                        EXPECT_TRUE(endsLine) << part.substr(part.size() - 3);
                        EXPECT_LT(part.size(), 2 * size + 13 * line + 16);
                    }
                    EXPECT_EQ(joined + out, whole);
                    if (whole.size() > 4 * (size + 13 * line)) {
                        EXPECT_GT(taken.size(), 2u);
                    }
                }
            }
        }
    }
    // A picture no larger than the drain's size is appended whole.
    const convert::PictureStyle style{"#", ".", "\n"};
    const convert::PicturePlan plan =
        convert::planPicture(text, convert::Layout::Horizontal, style);
    int takes = 0;
    const convert::Drain drain{plan.size, [&](std::string&) { ++takes; }};
    std::string out;
    convert::writePicture(plan, bits, style, out, convert::Writers::Fastest, &drain);
    EXPECT_EQ(takes, 0);
    EXPECT_EQ(out.size(), plan.size);
}

}  // namespace
