/*
 * Draws CP936 text with the panel's bitmap fonts and checks where the pixels land. Most tests go
 * through drawn(), which puts black text at (1, 1) on a fresh white Raster, and then reduce the
 * picture with inkBox() to its bounds and pixel count, or compare two pictures with samePixels().
 * The glyph tests also read the font's cells directly, before anything is drawn. The last test
 * draws the same text on a Raster and on a BitRaster and demands equal answers at each point, so
 * the colour raster serves as the reference for the one-bit one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "font/drawing.h"
#include "font/fontfiles.h"
#include "font/panelfont.h"
#include "raster/raster.h"
#include "text/codepage.h"

namespace {

using raster::kNoColour;
using raster::kWhite;
using raster::Raster;
using text::Text;

// The panel's client area at its defined size of 500 × 32.
constexpr int kClientWidth = 498;
// Two lines of text fit in 30 rows: the second starts at row 15 and its 12-row cell ends at row
// 26. Tests that need a third line pass a greater height.
constexpr int kClientHeight = 30;

// A missing file is reported with ADD_FAILURE because a fatal assertion cannot be used in a
// function that returns a value. The caller therefore goes on with the incomplete font, and later
// failures in the same test may only follow from this one.
const font::PanelFont& font() {
    const font::PanelFont& f = font::PanelFont::standard();
    // The set-up installs both fonts: a missing one is a fault, not a reason to skip.
    if (!f.hasSingleByteFace() || !f.hasDoubleByteFace()) {
        ADD_FAILURE() << "panel font files missing (xfonts-base, xfonts-wqy)";
    }
    return f;
}

// The text starts at (1, 1), so a first cell covers rows 1 to 12 and columns 1 to 6, or 1 to 12
// for a double-byte character. Row 0 and column 0 stay free, which lets a test notice ink that
// leaves its cell upwards or to the left.
Raster drawn(const Text& text, int width = kClientWidth, int height = kClientHeight) {
    Raster r(width, height);
    EXPECT_FALSE(font::drawText(r, 1, 1, text, font(), raster::kBlack));
    return r;
}

// The bounds are inclusive and start inverted, so the first pixel sets all four. With no ink they
// keep these values, and checks such as right <= 12 would pass on a blank picture; look at the
// pixel count as well.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, pixels = 0;
};

// Whatever is not white counts as ink, so this gives the glyph's bounds only on a white
// background.
Box inkBox(const Raster& r) {
    Box b;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            if (r.pixelAt(x, y) != kWhite) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
                ++b.pixels;
            }
    return b;
}

TEST(RasterTest, FontsAreTheInstalledBitmapFaces) {
    EXPECT_TRUE(font().hasSingleByteFace());
    EXPECT_TRUE(font().hasDoubleByteFace());
    EXPECT_FALSE(font::findSingleByteFile().empty());
    EXPECT_FALSE(font::findDoubleByteFile().empty());
}

TEST(RasterTest, EveryPrintableSingleByteGlyphLiesWholeInItsCell) {
    // The range leaves out the space (0x20), which has no ink, and 0x7F, a control character. It
    // ends with 0x80, the euro sign, which CP936 holds as a single byte.
    for (int b = 0x21; b <= 0x80; ++b) {
        if (b == 0x7F) continue;
        const std::string s(1, static_cast<char>(b));
        SCOPED_TRACE("byte " + std::to_string(b));
        const font::PanelGlyph& cell = font().glyph(s);
        EXPECT_TRUE(cell.found);
        EXPECT_EQ(cell.clippedPixels, 0);
        const Box box = inkBox(drawn(s));
        ASSERT_GT(box.pixels, 0) << "blank glyph";
        EXPECT_GE(box.left, 1);
        EXPECT_LE(box.right, 6);
        EXPECT_GE(box.top, 1);
        EXPECT_LE(box.bottom, 12);
    }
}

TEST(RasterTest, EveryDoubleByteGlyphLiesWholeInItsCell) {
    int characters = 0, blank = 0, missing = 0;
    // The loops cover 126 lead bytes and 190 trail bytes, 23940 pairs in all. Pairs the code page
    // does not assign give a negative code point and are passed over.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const std::string s{static_cast<char>(lead), static_cast<char>(trail)};
            if (text::codePointOf(s) < 0) continue;
            ++characters;
            const font::PanelGlyph& cell = font().glyph(s);
            if (!cell.found) {
                ++missing;
                continue;
            }
            // Fatal, so that a fault common to all glyphs stops at the first pair instead of
            // filling the log with thousands of failures.
            ASSERT_EQ(cell.clippedPixels, 0) << std::hex << lead << ' ' << trail;
            int ink = 0;
            for (std::size_t r = 0; r < cell.rows.size(); ++r) {
                // A row keeps its pixels in the low 12 bits, one for each column of the cell. A
                // value such as 0x1000 leaves 1 after the shift and fails.
                ASSERT_EQ(cell.rows[r] >> 12, 0) << "ink right of the cell";
                ink += __builtin_popcount(cell.rows[r]);
            }
            blank += ink == 0;
        }
    }
    // Guards the loop itself: if the code page recognised few pairs, the checks above would pass
    // having looked at almost nothing.
    EXPECT_GT(characters, 21000);
    // The full-width space is the one blank glyph; a handful of private-use codes have none.
    EXPECT_LE(blank, 2);
    EXPECT_LE(missing, 20);
    // Drawn on the panel, a glyph stays in columns 1 … 12 and rows 1 … 12.
    const Box box = inkBox(drawn(text::toCp936("龘")));
    EXPECT_GT(box.pixels, 20);
    EXPECT_GE(box.left, 1);
    EXPECT_LE(box.right, 12);
    EXPECT_GE(box.top, 1);
    EXPECT_LE(box.bottom, 12);
}

TEST(RasterTest, RisingGlyphsMoveDownIntoTheirCell) {
    // WenQuanYi's quotation marks stand above the 6x12 ascent; their top row is the cell's.
    const Box box = inkBox(drawn(text::toCp936("“")));
    // Row 1 is the cell's first row, as drawn() starts there. A mark left at its own height would
    // show ink in row 0 or lose its upper rows.
    EXPECT_EQ(box.top, 1);
    EXPECT_LE(box.right, 12);
}

TEST(RasterTest, PointsOutsideTheClientAreaReadAsNoColour) {
    const Raster r = drawn("A");
    const int w = r.width(), h = r.height();
    // The last valid point is (w - 1, h - 1), so w and h are the first values outside. The first
    // four points leave by one edge each, the fifth by two.
    for (const auto& [x, y] : {std::pair{-1, 5}, {5, -1}, {w, 5}, {5, h}, {-100000, -1}})
        EXPECT_EQ(r.pixelAt(x, y), kNoColour) << x << ',' << y;
    // If the two were equal, a point outside could not be told from blank background, and the edge
    // tests would prove nothing.
    EXPECT_NE(kNoColour, kWhite);
    EXPECT_EQ(Raster(0, 0).pixelAt(0, 0), kNoColour);
}

bool samePixels(const Raster& a, const Raster& b) {
    // The sizes come first: without this check a small picture would equal a larger one that
    // merely begins with the same pixels.
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixelAt(x, y) != b.pixelAt(x, y)) return false;
    return true;
}

// A line takes 14 rows, two more than a glyph cell. From row 1 the second line starts at 1 + 14 =
// 15 and the third at 1 + 28 = 29. CR LF counts as one break, while LF CR counts as two and leaves
// an empty line.
TEST(RasterTest, LinesStartFourteenRowsApart) {
    struct Row {
        const char* name;
        Text text;
        int secondTop;  // the row where "CD" starts
    };
    const Row rows[] = {
        {"CR LF", "AB\r\nCD", 15},
        {"LF", "AB\nCD", 15},
        {"CR", "AB\rCD", 15},
        {"LF CR is two breaks", "AB\n\rCD", 29},
        {"empty line between", "AB\n\nCD", 29},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // 60 rows, because a line that starts at row 29 would show only its first row in the
        // panel's 30.
        Raster expected(kClientWidth, 60);
        // The expected picture comes from two separate calls without any line break, so the
        // handling of breaks is checked against plain drawing.
        EXPECT_FALSE(font::drawText(expected, 1, 1, "AB", font(), raster::kBlack));
        EXPECT_FALSE(font::drawText(expected, 1, row.secondTop, "CD", font(), raster::kBlack));
        EXPECT_TRUE(samePixels(drawn(row.text, kClientWidth, 60), expected));
    }
    // A break at the very end adds no line.
    EXPECT_TRUE(samePixels(drawn("AB\r\n", kClientWidth, 60), drawn("AB", kClientWidth, 60)));
}

TEST(RasterTest, GlyphsAreCutAtTheClientEdge) {
    // 90 cells of 6 pixels from column 1 would end at column 540. The 83rd starts at 1 + 82 * 6 =
    // 493 and would end at 498, one column past the last, 497.
    const Raster r = drawn(Text(std::string(90, 'H')));
    int inkInLastColumn = 0;
    for (int y = 1; y <= 12; ++y) inkInLastColumn += r.pixelAt(kClientWidth - 1, y) != kWhite;
    EXPECT_GT(inkInLastColumn, 0) << "the 83rd H reaches column 497";
    for (int x = kClientWidth; x <= 540; ++x)
        for (int y = 1; y <= 12; ++y) ASSERT_EQ(r.pixelAt(x, y), kNoColour);
}

TEST(RasterTest, DrawingChangesOnlyGlyphPixels) {
    Raster r(kClientWidth, kClientHeight);
    EXPECT_FALSE(font::drawText(r, 1, 1, "", font(), raster::kBlack));
    EXPECT_EQ(inkBox(r).pixels, 0);

    // A background that is neither white nor black shows whether the cell's blank pixels are left
    // alone or painted.
    r.fill(0x123456);
    EXPECT_FALSE(font::drawText(r, 1, 1, "A", font(), raster::kBlack));
    const Box a = inkBox(drawn("A"));
    int black = 0, kept = 0;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            const auto p = r.pixelAt(x, y);
            black += p == raster::kBlack;
            kept += p == 0x123456;
        }
    EXPECT_EQ(black, a.pixels);
    // Black and untouched pixels together must make up the whole picture, so no third colour, such
    // as a white cell background, was written.
    EXPECT_EQ(black + kept, r.width() * r.height());

    // Over an earlier drawing, without clearing: both glyphs' pixels are black.
    Raster twice = drawn("A");
    EXPECT_FALSE(font::drawText(twice, 1, 1, "V", font(), raster::kBlack));
    // Not an exact sum, since the two glyphs may share pixels; the second must only not erase the
    // first.
    EXPECT_GE(inkBox(twice).pixels, a.pixels);
}

TEST(RasterTest, BytesThatFormNoCharacterTakeAnEmptyCell) {
    // 0xFF is no character: an empty 6-pixel cell, and "A" after it stands in cell 2.
    const Box shifted =
        inkBox(drawn("\xFF"
                     "A"));
    const Box plain = inkBox(drawn("A"));
    // The empty cell moves the "A" from column 1 to 1 + 6 = 7. The equal pixel count below shows
    // that the unknown byte left no ink of its own.
    EXPECT_EQ(shifted.left, plain.left + 6);
    EXPECT_EQ(shifted.pixels, plain.pixels);
}

TEST(RasterTest, NarrowGlyphsAreCentredInTheirCell) {
    // "·" has a narrower advance than its 12-pixel cell: it moves right, not left.
    const Box dot = inkBox(drawn(text::toCp936("·")));
    ASSERT_GT(dot.pixels, 0);
    // The cell starts at column 1, so this demands at least two empty columns to the left of the
    // dot.
    EXPECT_GE(dot.left, 3);
    EXPECT_LE(dot.right, 12);
}

}  // namespace

namespace {

// Every point of a BitRaster, inside and just outside it, against a Raster drawn alike.
void expectSameDrawing(const raster::BitRaster& bits, const Raster& colours) {
    // A fatal failure here leaves only this helper; the calling test goes on with its next step.
    // The sizes must agree before the loops, which run one point past each edge to compare the
    // answers outside as well.
    ASSERT_EQ(bits.width(), colours.width());
    ASSERT_EQ(bits.height(), colours.height());
    for (int y = -1; y <= colours.height(); ++y)
        for (int x = -1; x <= colours.width(); ++x)
            ASSERT_EQ(bits.pixelAt(x, y), colours.pixelAt(x, y)) << x << ',' << y;
}

// Marks a row whose width is worked out from its text in the loop below.
constexpr int kAsWideAsTheText = -1;

TEST(BitRasterTest, DrawsWhatTheColourRasterDraws) {
    // Cells that cross the 64-pixel words at every offset, cut at every edge, on two lines.
    const Text mixed = text::toCp936(
        "Ab中文,x·y田$“龘”\xFF"
        "W");
    std::string longLine;
    for (int i = 0; i < 12; ++i) longLine += mixed.bytes();
    // Widths 63, 64 and 65 put the right edge just before, at and just after the end of a 64-pixel
    // word, and 129 is two words and one column. Negative positions cut glyphs at the left and
    // top. The row that starts at (60, 20) lies wholly outside its 50 by 13 raster.
    const struct {
        const char* name;
        Text text;
        int width, height, x, y;
    } rows[] = {
        {"the panel", mixed, kClientWidth, kClientHeight, 1, 1},
        {"odd offsets in a word", Text(longLine), kAsWideAsTheText, 13, 1, 1},
        {"even offsets in a word", Text(longLine), kAsWideAsTheText, 13, 2, 1},
        {"from the left edge", Text(longLine), 200, 13, 0, 0},
        {"cut on the left and the top", mixed, 100, 13, -7, -5},
        {"cut on the right: 63 columns", Text(longLine), 63, 13, 1, 1},
        {"cut on the right: 64 columns", Text(longLine), 64, 13, 1, 1},
        {"cut on the right: 65 columns", Text(longLine), 65, 13, 1, 1},
        {"cut at the bottom", mixed, 129, 7, 1, 1},
        {"two lines", Text("AB\r\n" + mixed.bytes()), 130, 30, 3, 2},
        {"one pixel", mixed, 1, 1, -2, -3},
        {"no pixels", mixed, 0, 0, 1, 1},
        {"outside", mixed, 50, 13, 60, 20},
    };
    for (auto row : rows) {
        SCOPED_TRACE(row.name);
        // For a length n the text takes 6n columns. The 2 extra ones make room for its start: from
        // column 2 it ends at 6n + 1, exactly the last column.
        if (row.width == kAsWideAsTheText) row.width = 6 * static_cast<int>(row.text.length()) + 2;
        Raster colours(row.width, row.height);
        EXPECT_FALSE(font::drawText(colours, row.x, row.y, row.text, font(), raster::kBlack));
        raster::BitRaster bits(row.width, row.height);
        EXPECT_FALSE(font::drawText(bits, row.x, row.y, row.text, font()));
        expectSameDrawing(bits, colours);
        // Over the drawing, without clearing, and then cleared.
        EXPECT_FALSE(font::drawText(colours, row.x + 3, row.y + 1, "VW", font(), raster::kBlack));
        // Three columns and one row further on, the new glyphs overlap the old ones. This checks
        // that ink is added to what is there and that none of it is replaced.
        EXPECT_FALSE(font::drawText(bits, row.x + 3, row.y + 1, "VW", font()));
        expectSameDrawing(bits, colours);
        colours.fill(kWhite);
        // Clearing must match a white fill, with no bit left over at the end of a row whose width
        // is no multiple of 64.
        bits.clear();
        expectSameDrawing(bits, colours);
    }
}

}  // namespace
