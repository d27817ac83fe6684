// The page's core: its pictures and their cells are charpic-cli's pictures, its notes, and the
// font cells it carries are FreeType's.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "convert/limits.h"
#include "convert/start.h"
#include "font/fontfiles.h"
#include "font/panelfont.h"
#include "glyphdata.h"
#include "page.h"
#include "process.h"
#include "suitefolder.h"

namespace {

namespace fs = std::filesystem;

// Holds the page's code to charpic-cli's real output: a test makes a picture in-process, runs the
// program as a child process with the same text and options, and compares the two. Table rows pair
// a PictureOptions with its command-line spelling, so both halves have to change together.
// Panel-font pictures draw from the one font shared here, while face pictures build a Face from a
// font file's bytes. A picture is checked as text and again as the cells or HTML the page shows,
// since both must describe the same drawing. Notes are mostly matched against standard error for
// presence alone, because the wording differs.
const font::PanelFont& carried() {
    // Built on the first call and kept for the whole run, so the returned reference stays good and
    // the cache is parsed here just once.
    static const auto font = font::PanelFont::fromCache(web::kGlyphCache);
    return *font;
}

// The picture that the cells make, each an inked one D and a white one the blank, or
// `columns` spaces.
std::string fromCells(const web::Picture& picture, const std::string& chars,
                      const std::optional<std::string>& blank) {
    // An unset blank and an empty one differ: unset means `columns` spaces, while a given string
    // is used as it stands, even "".
    const std::string white = blank ? *blank : std::string(picture.columns, ' ');
    std::string text;
    // Whatever is neither '#' nor a space, such as a line break, is copied through. With D "Ruvo"
    // and blank "__", the cells "# #" become "Ruvo__Ruvo".
    for (const char c : picture.cells)
        text += c == '#' ? chars : c == ' ' ? white : std::string(1, c);
    return text;
}

// The base class is given this class as its template argument and supplies s_dir, the folder the
// program runs in.
class PageTest : public SuiteFolder<PageTest> {
protected:
    // Static, so that the lambdas in the tests below can call it without capturing the fixture.
    static clitest::Ran cli(const std::vector<std::string>& args) {
        // The cache folder is moved into the suite's own, so a run neither reads nor fills the
        // user's cache. COLUMNS is overridden as well, to keep the width of the terminal running
        // the tests out of the program's environment.
        return clitest::run(CHARPIC_CLI, args, {}, s_dir,
                            {{"XDG_CACHE_HOME", (s_dir / "cache").string()}, {"COLUMNS", {}}});
    }
};

// Needs the panel's font files on the machine, since they are the reference that the carried cells
// are compared with.
TEST(PageCellsTest, TheCarriedCellsAreFreeTypes) {
    // fromCache answers null for a cache it can't use. This has to stop the test before carried()
    // dereferences the result.
    ASSERT_NE(font::PanelFont::fromCache(web::kGlyphCache), nullptr);
    const font::PanelFont freeType(font::findSingleByteFile(), font::findDoubleByteFile());
    int differing = 0, found = 0;
    // Takes the raw bytes of a code page 936 character, not UTF-8. A cell missing from both fonts
    // counts as agreement only if the rows they hand back are equal too.
    const auto check = [&](const std::string& c) {
        const font::PanelGlyph& a = carried().glyph(c);
        const font::PanelGlyph& b = freeType.glyph(c);
        // Counted from the FreeType side, so the total tells whether the reference font itself
        // loaded.
        found += b.found;
        if ((a.rows != b.rows || a.found != b.found) && ++differing <= 5)
            ADD_FAILURE() << "cell differs for bytes of length " << c.size();
    };
    // All 256 byte values are tried, NUL and lone lead bytes included. The length-and-character
    // constructor keeps NUL as a one-byte string.
    for (int b = 0; b < 256; ++b) check(std::string(1, static_cast<char>(b)));
    // 126 lead bytes by 191 trail bytes make 24066 pairs. Pairs that encode no character are left
    // in on purpose: both fonts must agree that they are not found.
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            check({static_cast<char>(lead), static_cast<char>(trail)});
    // Only the first five differences are printed, but the counter goes on rising after them, so
    // this reports the full number.
    EXPECT_EQ(differing, 0);
    // Without this floor, two fonts that found nothing would agree everywhere and the test would
    // pass.
    EXPECT_GT(found, 21000) << "the font files did not load";
}

// Compares each picture twice with the program's output: as finished text, and as cells expanded
// with D and the blank.
TEST_F(PageTest, PicturesAndTheirCellsAreCharpicClis) {
    using convert::Layout;
    struct Row {
        const char* name;
        std::string text;
        std::string chars;
        web::PictureOptions options;
        std::vector<std::string> args;  // charpic-cli's options for the same picture
    };
    const std::string start(convert::kStartText);
    // Options left out of a row keep their defaults, and then its args must leave them out too. D
    // is not among the args, because the loop passes it with -c from `chars`.
    const std::vector<Row> rows = {
        {"the start text", start, "Ruvo", {}, {}},
        {"the start text, vertical", start, "Ruvo", {.layout = Layout::Vertical}, {"-v"}},
        {"full-width D", "中A", "田", {}, {}},
        {"emoji D, vertical", "a中b", "😀", {.layout = Layout::Vertical}, {"-v"}},
        {"a combining accent in D", "Hi", "e\xCC\x81", {}, {}},
        {"markup in TEXT and D", "<b>&amp;", "<i>\"'&", {}, {}},
        {"characters code page 936 lacks", "a😀b", "#", {}, {}},
        {"the euro sign, one byte", "€", "#", {.layout = Layout::Vertical}, {"-v"}},
        {"empty text", "", "#", {}, {}},
        {"empty text, vertical", "", "#", {.layout = Layout::Vertical}, {"-v"}},
        {"cut to a width after the spaces", "ab cd  ef", "#", {.width = 30}, {"-w", "30"}},
        {"cut at a width narrower than a full-width character",
         "a中b",
         "田",
         {.width = 20},
         {"-w", "20"}},
        {"a width wider than the line", start, "Ruvo", {.width = 10000}, {"-w", "10000"}},
        {"vertical blocks wider than the width",
         "a中",
         "#",
         {.layout = Layout::Vertical, .width = 8},
         {"-v", "-w", "8"}},
        {"trimmed", "-i-", "#", {.trim = true}, {"--trim"}},
        {"trimmed, vertical",
         "中 a",
         "#",
         {.layout = Layout::Vertical, .trim = true},
         {"-v", "--trim"}},
        {"trimmed, nothing inked", "  ", "#", {.trim = true}, {"--trim"}},
        {"cut and trimmed", "ab cd", "#", {.width = 20, .trim = true}, {"-w", "20", "--trim"}},
        {"a full-width blank", "中", "田", {.blank = "\xE3\x80\x80"}, {"--blank", "\xE3\x80\x80"}},
        {"every option",
         "ab cd",
         "田",
         {.width = 40, .trim = true, .blank = "__"},
         {"-w", "40", "--trim", "--blank", "__"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args{"-c", row.chars};
        args.insert(args.end(), row.args.begin(), row.args.end());
        // The "--" ends the options. Without it a text such as "-i-" would be read as an option
        // rather than drawn.
        args.insert(args.end(), {"--", row.text});
        const clitest::Ran ran = cli(args);
        // A failed run leaves no output worth comparing, so the test ends here and the rows after
        // it are not tried.
        ASSERT_EQ(ran.status, 0) << ran.err;
        const web::Picture picture = web::makePicture(carried(), row.text, row.chars, row.options);
        EXPECT_EQ(picture.text, ran.out);
        // Catches cells that drift from the text: the page shows the one and copies the other, and
        // both must give the program's bytes.
        EXPECT_EQ(fromCells(picture, row.chars, row.options.blank), ran.out);
        // What charpic-cli warns of on standard error is told under the box.
        EXPECT_EQ(picture.note.empty(), ran.err.empty()) << picture.note << ran.err;
    }
}

// The colours of an HTML picture's cells, in order.
std::vector<std::string> coloursOf(const std::string& html) {
    std::vector<std::string> colours;
    // "color:" is six characters long, so at + 6 lands on the '#', and seven characters from there
    // take in "#rrggbb". From "color:#ff0000" comes "#ff0000". Repeats are kept, since order and
    // number are compared.
    for (std::size_t at = html.find("color:#"); at != std::string::npos;
         at = html.find("color:#", at + 1))
        colours.push_back(html.substr(at + 6, 7));
    return colours;
}

// The text of HTML: its tags left out and its character references read.
std::string textOf(const std::string& html) {
    std::string text;
    // The loop header doesn't advance; each branch moves `at` past what it has read.
    for (std::size_t at = 0; at < html.size();) {
        if (html[at] == '<') {
            // Expects markup in which each '<' has its '>', and no '>' inside an attribute value,
            // for the first one found ends the tag.
            at = html.find('>', at) + 1;
        } else if (html[at] == '&') {
            const std::size_t end = html.find(';', at);
            // For "&amp;" at 0, the semicolon is at 4, and three characters from 1 give "amp".
            const std::string name = html.substr(at + 1, end - at - 1);
            // The four named references are spelled out and any other one is read as an
            // apostrophe, so a new kind of reference in the HTML needs a case here.
            text += name == "amp"    ? "&"
                    : name == "lt"   ? "<"
                    : name == "gt"   ? ">"
                    : name == "quot" ? "\""
                                     : "'";
            at = end + 1;
        } else {
            // Copied byte by byte, which leaves multi-byte UTF-8 characters whole.
            text += html[at++];
        }
    }
    return text;
}

// One stop stands for a single ink and two or more for a gradient, in order. The axis matters to
// gradients and may be left out for columns.
convert::Colouring colours(std::vector<convert::Rgb> stops,
                           convert::GradientAxis axis = convert::GradientAxis::Columns) {
    convert::Colouring c;
    c.stops = std::move(stops);
    c.axis = axis;
    return c;
}

// The shapes, the places within a width and the colours: the text is charpic-cli's, the HTML
// to paste is charpic-cli's --format=html --fragment to the byte, and the page's own HTML has
// the text and the colours of charpic-cli's HTML.
void expectStyledAsCharpicCli(
    const std::vector<std::string>& args, const std::string& text,
    const std::function<web::Picture(const web::PictureOptions&)>& make,
    web::PictureOptions options,
    const std::function<clitest::Ran(const std::vector<std::string>&)>& cli) {
    // Two runs are needed from the same options: one for the plain text, one for the HTML
    // fragment.
    std::vector<std::string> textArgs = args, htmlArgs = args;
    textArgs.insert(textArgs.end(), {"--", text});
    htmlArgs.insert(htmlArgs.end(), {"--format=html", "--fragment", "--", text});
    const clitest::Ran plain = cli(textArgs);
    const clitest::Ran html = cli(htmlArgs);
    // An ASSERT returns from this helper alone, so a caller looping over rows goes on to the next
    // one.
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(html.status, 0) << html.err;
    const web::Picture shown = make(options);
    EXPECT_EQ(shown.text, plain.out);
    // A styled or coloured picture is handed over as HTML, and the cell string used for plain
    // pictures stays empty.
    EXPECT_TRUE(shown.cells.empty());
    EXPECT_EQ(textOf(shown.html), plain.out);
    // Compared as lists, not as markup, because the page's own HTML may be built differently from
    // the program's. A picture without colours gives two empty lists.
    EXPECT_EQ(coloursOf(shown.html), coloursOf(html.out));
    EXPECT_GT(shown.htmlCells, 0u);
    EXPECT_EQ(shown.note.empty(), plain.err.empty()) << shown.note << " / " << plain.err;
    // `options` is this function's own copy, so setting the flag doesn't reach the caller's row.
    // It is set only after the page's own HTML has been checked, as it changes what `make` returns
    // in `html`.
    options.fragment = true;
    EXPECT_EQ(make(options).html, html.out);
}

// Covers what the plain-cell test can't: cell shapes other than pixels, alignment within a width,
// and colours.
TEST_F(PageTest, StylesPlacesAndColoursAreCharpicClis) {
    using convert::Align;
    using convert::CellShape;
    using convert::Layout;
    // These must equal what charpic-cli understands by the names in the args, or the colour lists
    // would differ.
    const convert::Rgb red{255, 0, 0}, gold{255, 215, 0}, blue{0, 0, 255};
    struct Row {
        const char* name;
        std::string text;
        web::PictureOptions options;
        std::vector<std::string> args;
    };
    const std::vector<Row> rows = {
        {"half blocks", "Hi", {.shape = CellShape::Half}, {"--style=half"}},
        {"quadrants, vertical",
         "a中",
         {.layout = Layout::Vertical, .shape = CellShape::Quadrant},
         {"-v", "--style=quadrant"}},
        {"braille cut to a width",
         "ab cd ef",
         {.width = 10, .shape = CellShape::Braille},
         {"--style=braille", "-w", "10"}},
        {"centred within a width",
         "Hi",
         {.width = 80, .align = Align::Center},
         {"--align=center", "-w", "80"}},
        {"braille at the right, trimmed",
         "-i-",
         {.width = 40, .trim = true, .shape = CellShape::Braille, .align = Align::Right},
         {"--style=braille", "--align=right", "-w", "40", "--trim"}},
        {"one ink", "Hi", {.colouring = colours({red})}, {"--ink=red"}},
        {"a gradient from left to right, cut",
         "ab cd",
         {.width = 40, .colouring = colours({red, gold, blue})},
         {"--gradient=red,gold,blue", "-w", "40"}},
        {"a gradient from top to bottom in quadrants, centred",
         "中",
         {.width = 30,
          .shape = CellShape::Quadrant,
          .align = Align::Center,
          .colouring = colours({gold, red}, convert::GradientAxis::Lines)},
         {"--style=quadrant", "--align=center", "-w", "30", "--gradient-rows=gold,red"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // D is a cell of pixels only.
        std::vector<std::string> args = row.args;
        // Rows that leave the shape unset are pixel rows, such as the one-ink row, and these need
        // -c to match the "#" given to makePicture below.
        if (row.options.shape == CellShape::Pixels) args.insert(args.begin(), {"-c", "#"});
        expectStyledAsCharpicCli(
            args, row.text,
            [&](const web::PictureOptions& o) {
                // The options come from the helper, not from the row, because it asks for the
                // picture a second time with `fragment` set.
                return web::makePicture(carried(), row.text, "#", o);
            },
            row.options, [](const std::vector<std::string>& a) { return cli(a); });
    }
}

// Both boxes are read together. An optional without a value means refusal, with the reason in
// `note`.
TEST(PageColoursTest, TheColourBoxesReadAsCharpicClisOptions) {
    using convert::GradientAxis;
    struct Row {
        std::string ink, gradient;
        std::optional<std::size_t> stops;  // unset: refused
        std::string note;                  // a part of it
    };
    // Two empty boxes are accepted and give zero stops, which is not a refusal. When both are
    // filled the gradient wins: "red" with three gradient colours gives three stops, not four.
    // Spaces around a name are ignored, but an empty item, as after the comma in "red,", is
    // refused.
    const std::vector<Row> rows = {
        {"", "", 0, ""},
        {" red ", "", 1, ""},
        {"#00ff00", "", 1, ""},
        {"red", "gold, blue,#000000", 3, ""},
        {"nope", "", std::nullopt, "“nope”不是颜色"},
        {"", "red,", std::nullopt, "“”不是颜色"},
        {"", "red", std::nullopt, "渐变要两个或更多颜色"},
        {"red,blue", "", std::nullopt, "墨色只要一个颜色"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ink + " / " + row.gradient);
        std::string note;
        const auto c = web::colouringOf(row.ink, row.gradient, GradientAxis::Lines, note);
        // Stops the test on a mismatch, so the stop count below is read only for a row that
        // expects one.
        ASSERT_EQ(c.has_value(), row.stops.has_value()) << note;
        if (c) {
            EXPECT_EQ(c->stops.size(), *row.stops);
            EXPECT_EQ(c->axis, GradientAxis::Lines);
        }
        EXPECT_NE(note.find(row.note), std::string::npos) << note;
    }
}

// Covers refusals, which leave a note and no picture, and the milder case of characters the code
// page lacks.
TEST_F(PageTest, WhatIsToldInsteadOfAPicture) {
    struct Row {
        const char* name;
        std::string text;
        std::string chars;
        std::string note;  // a part of it
        web::PictureOptions options = {};
    };
    // Long enough to pass the size limit when uncut: the expected message names 72 * 80000 + 24 =
    // 5760024 bytes.
    const std::string big(80000, 'x');
    const std::vector<Row> rows = {
        {"empty D", "a", "", "显示字符是空的"},
        {"a control character in D", "a", "#\t", "控制字符"},
        {"D of no width", "a", "\xCC\x81", "不占宽度"},
        {"over the size limit", big, "#", convert::tooLargeMessage(72 * 80000 + 12 * 2)},
        {"lacking characters", "😀😀", "#", "有 2 个字符不在代码页 936 里"},
        {"a blank narrower than D",
         "a",
         "田",
         "空白格子在屏幕上是 1 列，显示字符是 2 列",
         {.blank = " "}},
        {"a control character in the blank", "a", "#", "空白格子里有控制字符", {.blank = "\t"}},
        {"an empty blank", "a", "#", "空白格子在屏幕上是 0 列", {.blank = ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const web::Picture picture = web::makePicture(carried(), row.text, row.chars, row.options);
        EXPECT_NE(picture.note.find(row.note), std::string::npos) << picture.note;
        // A picture is given whole or not at all: text without cells, or cells without text, would
        // fail here.
        EXPECT_EQ(picture.text.empty(), picture.cells.empty());
    }
    // charpic-cli refuses the same.
    EXPECT_EQ(cli({"-c", "", "a"}).status, 2);
    EXPECT_EQ(cli({"-c", "\xCC\x81", "a"}).status, 2);
    // Status 1, not 2: the arguments are valid and it is the picture's size that is refused. The
    // bad D and bad blanks around it are errors in the arguments.
    EXPECT_EQ(cli({"-c", "#", big}).status, 1);
    EXPECT_EQ(cli({"-c", "田", "--blank", " ", "a"}).status, 2);
    EXPECT_EQ(cli({"-c", "#", "--blank", "", "a"}).status, 2);
    // Cut to a width, the same text is pictures that each fit.
    EXPECT_EQ(web::makePicture(carried(), big, "#", {.width = 80}).note, "");
}

// A font file's bytes.
std::vector<std::uint8_t> bytesOf(const char* path) {
    // Binary mode keeps the bytes as they are. A file that can't be opened yields an empty vector,
    // which then fails as a font rather than here.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A scalable font, drawn at several sizes below. These paths must exist on the machine that runs
// the tests.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// A compressed bitmap font, opened at 13 px; asking it for 14 is an error that a later test relies
// on.
constexpr const char* kBitmap = "/usr/share/fonts/X11/misc/6x13.pcf.gz";

// A face of a font file's bytes at `size` px, or none with the reason in `error`.
std::unique_ptr<web::Face> faceOf(const char* path, int size, font::OpenError& error,
                                  const std::string& postscript = {}) {
    // The path is passed a second time as the name to use in error messages; the font itself is
    // read from the bytes.
    auto font = font::DesktopFont::fromMemory(bytesOf(path), path, size, error, postscript);
    // The Face takes over the font, so the caller has one object to keep alive while pictures are
    // made.
    return font ? std::make_unique<web::Face>(std::move(font)) : nullptr;
}

// The page gets a font as bytes and the program opens it by path, yet shaping, cutting and
// trimming must come out the same.
TEST_F(PageTest, FacePicturesFromBytesAreCharpicClisFontPictures) {
    using convert::Layout;
    struct Row {
        const char* file;
        int size;
        std::string text;
        std::string chars;
        web::PictureOptions options;
        std::vector<std::string> args;  // charpic-cli's options beyond --font, --size and -c
    };
    // The bitmap font's letters are 6 cells wide, which makes its rows easy to check by hand. At
    // width 14 with "#", two letters take 12 columns and a third would need 18, so "ab" fits. At
    // width 4 not even one letter does.
    const std::vector<Row> rows = {
        {kDejaVu, 20, "office ﬁ Ta", "#", {}, {}},
        {kDejaVu, 20, "Wavé", "田", {.layout = Layout::Vertical}, {"-v"}},
        {kDejaVu, 11, "שלום abc", "@@", {}, {}},
        {kBitmap, 13, "Fixed 123", "Ruvo", {}, {}},
        {kBitmap, 13, "", "#", {}, {}},
        // Cut between clusters after the spaces, each piece a picture.
        {kBitmap, 13, "ab cd  ef", "#", {.width = 14}, {"-w", "14"}},
        {kDejaVu, 16, "office ﬁ Ta Wavé", "#", {.width = 40}, {"-w", "40"}},
        // A cut Arabic word takes other joining forms, and its pieces are cut again.
        {kDejaVu, 16, "مرحبا بالعالم", "#", {.width = 16}, {"-w", "16"}},
        // A letter wider than the width stands alone.
        {kBitmap, 13, "abc", "#", {.width = 4}, {"-w", "4"}},
        {kDejaVu, 20, "W a", "#", {.layout = Layout::Vertical, .width = 8}, {"-v", "-w", "8"}},
        {kDejaVu, 20, "-i-", "#", {.trim = true}, {"--trim"}},
        {kDejaVu, 20, "Wé a", "#", {.layout = Layout::Vertical, .trim = true}, {"-v", "--trim"}},
        {kBitmap,
         13,
         "ab cd",
         "田",
         {.width = 40, .trim = true, .blank = "__"},
         {"-w", "40", "--trim", "--blank", "__"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text + " in " + row.file);
        font::OpenError error;
        const auto face = faceOf(row.file, row.size, error);
        // Ends the test with the font's own message if the file is missing or refused.
        ASSERT_NE(face, nullptr) << error.message;
        std::vector<std::string> args{"--font", row.file, "--size", std::to_string(row.size),
                                      "-c",     row.chars};
        args.insert(args.end(), row.args.begin(), row.args.end());
        args.insert(args.end(), {"--", row.text});
        const clitest::Ran ran = cli(args);
        ASSERT_EQ(ran.status, 0) << ran.err;
        // The face already carries its size, so only the text, D and options are passed, while the
        // program needs --size.
        const web::Picture picture = web::makeFacePicture(*face, row.text, row.chars, row.options);
        EXPECT_EQ(picture.text, ran.out);
        EXPECT_EQ(fromCells(picture, row.chars, row.options.blank), ran.out);
        // What charpic-cli warns of, the page tells.
        EXPECT_EQ(picture.note.empty(), ran.err.empty()) << picture.note << " / " << ran.err;
    }
}

TEST_F(PageTest, FacePicturesInStylesPlacesAndColoursAreCharpicClis) {
    font::OpenError error;
    const auto face = faceOf(kDejaVu, 16, error);
    ASSERT_NE(face, nullptr) << error.message;
    // Has to say the same as the arguments passed further down: width 40, braille, centred, red to
    // blue.
    web::PictureOptions options{.width = 40,
                                .shape = convert::CellShape::Braille,
                                .align = convert::Align::Center,
                                .colouring = colours({{255, 0, 0}, {0, 0, 255}})};
    // The ligature character and the accented letter make the text depend on the font's shaping,
    // not just on single letters.
    const std::string text = "office ﬁ Ta Wavé";
    expectStyledAsCharpicCli(
        {"--font", kDejaVu, "--size", "16", "--style=braille", "--align=center", "-w", "40",
         "--gradient=red,blue"},
        text,
        [&](const web::PictureOptions& o) { return web::makeFacePicture(*face, text, "#", o); },
        options, [](const std::vector<std::string>& a) { return cli(a); });
}

// A collection holds several faces in one file, so the bytes alone don't say which is wanted; the
// PostScript name picks it.
TEST_F(PageTest, AFaceOfACollectionIsFoundByItsPostScriptName) {
    const char* collection = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
    font::OpenError error;
    const auto face = faceOf(collection, 16, error, "WenQuanYiZenHeiMono");
    ASSERT_NE(face, nullptr) << error.message;
    // Shows that the chosen face is the Mono one and not merely the first in the file.
    EXPECT_NE(face->font->faceName().find("WenQuanYi Zen Hei Mono"), std::string::npos)
        << face->font->faceName();
    // The program is given the family name with spaces and finds the installed font itself, so
    // equal output means that both ways reach the same face.
    const clitest::Ran ran =
        cli({"--font", "WenQuanYi Zen Hei Mono", "--size", "16", "-c", "#", "你好 ab"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(web::makeFacePicture(*face, "你好 ab", "#").text, ran.out);
    // A name that matches no face is an error; it does not fall back to another face of the
    // collection.
    EXPECT_EQ(font::DesktopFont::fromMemory(bytesOf(collection), "wqy-zenhei.ttc", 16, error,
                                            "NoSuchFace"),
              nullptr);
    EXPECT_NE(error.message.find("has no face \"NoSuchFace\""), std::string::npos) << error.message;
}

// Opening failures come back as a null font with a reason in `error`; a picture that is too large
// comes back with only a note.
TEST_F(PageTest, FacesThatCannotDrawAndPicturesTooLargeAreTold) {
    font::OpenError error;
    EXPECT_EQ(font::DesktopFont::fromMemory({'n', 'o', 'p', 'e'}, "nope.ttf", 16, error), nullptr);
    // The message carries the name given with the bytes, as there is no path to show.
    EXPECT_NE(error.message.find("nope.ttf is no font"), std::string::npos) << error.message;
    // No bytes at all is an ordinary refusal, which is also what a font file that couldn't be read
    // comes to.
    EXPECT_EQ(font::DesktopFont::fromMemory({}, "empty.ttf", 16, error), nullptr);
    EXPECT_EQ(font::DesktopFont::fromMemory(bytesOf(kBitmap), "6x13.pcf.gz", 14, error), nullptr);
    // The kind tells a wrong size apart from a bad file, so that callers needn't read the message.
    EXPECT_EQ(error.kind, font::OpenError::Kind::noSuchSize);
    EXPECT_NE(error.message.find("no strike of 14 px"), std::string::npos) << error.message;

    const auto face = faceOf(kBitmap, 13, error);
    ASSERT_NE(face, nullptr);
    // 13 rows of 6 cells a letter: 78 bytes a letter and 13 line breaks, over the limit.
    const std::string big(70000, 'x');
    const web::Picture picture = web::makeFacePicture(*face, big, "#");
    // 78 * 70000 + 13 comes to 5460013, and the note must name that exact size.
    EXPECT_EQ(picture.note, convert::tooLargeMessage(78 * 70000 + 13));
    EXPECT_TRUE(picture.text.empty());
    // The same text and font uncut: the program refuses it as well, with the status it uses for
    // size.
    EXPECT_EQ(cli({"--font", kBitmap, "--size", "13", "-c", "#", big}).status, 1);
    // What the face lacks is told.
    EXPECT_NE(web::makeFacePicture(*face, "a中b", "#").note.find("有 1 个字符这个字体里没有"),
              std::string::npos);
    // Cut to a width, the same text is pictures that each fit; a blank as wide as D is asked
    // for as in the panel font.
    EXPECT_EQ(web::makeFacePicture(*face, big, "#", {.width = 80}).note, "");
    // A space is one column and 田 is two, so lines mixing them would not align.
    EXPECT_NE(web::makeFacePicture(*face, "a", "田", {.blank = " "}).note.find("两者须一样宽"),
              std::string::npos);
}

}  // namespace
