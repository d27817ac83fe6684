// charpic-cli as a user runs it: the built program in a process of its own.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "convert/limits.h"
#include "golden.h"
#include "process.h"
#include "suitefolder.h"
#include "text/codepage.h"

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

using clitest::Ran;
using clitest::readFile;

// Works in place on its own copy and steps over what it has just put in. Turning "\n" into "\r\n"
// would otherwise find the new "\n" again and never end. `from` must not be empty.
std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
        s.replace(at, from.size(), to);
    return s;
}

// The window's bytes for one picture as charpic-cli writes them by default: without the
// separator, LF line ends, in UTF-8 (or left in code page 936).
std::string withoutSeparator(const std::string& window) {
    // The separator is four CR LF, 8 bytes, before the picture. The next line cuts off exactly
    // those, so `window` must be at least that long.
    EXPECT_EQ(window.rfind("\r\n\r\n\r\n\r\n", 0), 0u);
    return replaceAll(window.substr(8), "\r\n", "\n");
}
// The separator and the line ends are ASCII, so they can be taken off before the conversion from
// code page 936.
std::string asUtf8(const std::string& window) {
    return text::fromCp936(text::Text(withoutSeparator(window)));
}

// The tests share one glyph cache under s_dir, so the glyphs need not be made afresh for each run.
// A test that is about the cache passes its own folder.
class CliTest : public SuiteFolder<CliTest> {
protected:
    // Runs charpic-cli with these arguments and standard input, its glyph cache in `cacheHome`
    // (by default one folder for the whole suite).
    static Ran run(const std::vector<std::string>& args, const std::string& input = {},
                   const std::string& cacheHome = (s_dir / "cache").string()) {
        return clitest::run(CHARPIC_CLI, args, input, s_dir, {{"XDG_CACHE_HOME", cacheHome}});
    }
};

// Leaves out the text, so that the caller can give it as an argument or on standard input.
std::vector<std::string> exactArgs(const golden::Case& c) {
    std::vector<std::string> args{"--exact", "-c", c.charsUtf8};
    if (c.vertical) args.push_back("-v");
    return args;
}

TEST_F(CliTest, ExactOutputIsTheWindowsBytes) {
    const auto cases = golden::cases();
    // With no cases the loops below would run zero times and the test would pass.
    ASSERT_GE(cases.size(), 4u);
    struct Cache {
        const char* name;
        std::string home;
    };
    // FreeType alone, a first run that makes the glyph cache, and a run that reads it.
    const Cache caches[] = {{"no glyph cache", "/dev/null"},
                            {"cache made", (s_dir / "exact-cache").string()},
                            {"cache read", (s_dir / "exact-cache").string()}};
    // The order matters: the second entry fills its folder and the third finds it filled.
    // "/dev/null" is no folder, so nothing can be stored below it and the first entry goes without
    // a cache.
    for (const Cache& cache : caches) {
        for (const golden::Case& c : cases) {
            SCOPED_TRACE(std::string(cache.name) + ", " + c.name);
            // Reports a file that could not be read as missing, before it shows up as a wrong
            // output.
            ASSERT_FALSE(c.expected.empty()) << "missing " << c.path;
            std::vector<std::string> args = exactArgs(c);
            // Must run before the text is added to `args`, or the program would get its text as an
            // argument here too.
            const Ran fromStdin = run(args, c.textUtf8 + "\n", cache.home);
            args.insert(args.end(), {"--", c.textUtf8});
            const Ran fromArgs = run(args, {}, cache.home);
            EXPECT_EQ(fromArgs.status, 0);
            EXPECT_EQ(fromArgs.err, "");
            // Compared inside EXPECT_TRUE, so a failure names the file and does not print the
            // bytes of code page 936.
            EXPECT_TRUE(fromArgs.out == c.expected) << "differs from " << c.path;
            EXPECT_TRUE(fromStdin.out == c.expected) << "from standard input";
        }
    }
    // If the cache had not been written, the third round would have been one more run without it
    // and shown nothing about reading.
    EXPECT_TRUE(fs::exists(fs::path(caches[1].home) / "charpic/glyphs.bin"));
    // One line after another, as one presses the start button again and again.
    std::string lines, window;
    // One run has one layout and one set of display characters, so just the cases that share those
    // of the first can go in together. The first case must itself be horizontal, since its
    // arguments are used for the run.
    for (const golden::Case& c : cases)
        if (!c.vertical && c.charsUtf8 == cases[0].charsUtf8) {
            lines += c.textUtf8 + "\n";
            window += c.expected;
        }
    // Each expected picture brings its own separator, so they are simply put one after another,
    // without the empty line that the default output has between two.
    EXPECT_TRUE(run(exactArgs(cases[0]), lines).out == window);
}

TEST_F(CliTest, DefaultOutputIsTheWindowsPictureInUtf8OrGbk) {
    for (const golden::Case& c : golden::cases()) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"-c", c.charsUtf8, "--", c.textUtf8};
        // Options go to the front, since anything after "--" is text. The same holds for --gbk
        // below.
        if (c.vertical) args.insert(args.begin(), "-v");
        EXPECT_EQ(run(args).out, asUtf8(c.expected));
        args.insert(args.begin(), "--gbk");
        EXPECT_EQ(run(args).out, withoutSeparator(c.expected));
    }
}

// HTML and trimmed pictures, in both layouts, cut to a width and not, byte for byte as the
// files hold them (CHARPIC_UPDATE_GOLDEN=1 writes them anew).
TEST_F(CliTest, HtmlAndTrimmedOutputMatchesItsFiles) {
    const auto cases = golden::cliCases();
    // A lower bound, so that a list of cases that is suddenly short or empty does not pass
    // unnoticed.
    ASSERT_GE(cases.size(), 20u);
    for (const golden::CliCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Ran ran = run(c.args, c.input);
        EXPECT_EQ(ran.status, 0) << ran.err;
        // The output becomes the expected file, so there is nothing to compare and the file need
        // not exist yet. The exit status has been checked by then in this mode too.
        if (golden::updating()) {
            golden::write(c.path, ran.out);
            continue;
        }
        ASSERT_TRUE(fs::exists(c.path)) << "missing " << c.path;
        EXPECT_TRUE(ran.out == c.expected) << "differs from " << c.path << ":\n" << ran.out;
    }
}

TEST_F(CliTest, OptionsAndErrors) {
    const std::string sixtyA(60, 'a');
    // Many rows expect the picture that another, simpler call gives. That the pictures themselves
    // are right is the business of the tests that compare with files.
    const auto picture = [](const std::vector<std::string>& args, const std::string& input) {
        return run(args, input).out;
    };
    // The horizontal picture of "-v" made from standard input, where no option is read.
    const std::string dashV = picture({"-c", "#"}, "-v\n");
    // One row of "AB" with each pixel as ink: two characters of 6 pixels.
    const std::string hash12 = "############\n";
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int status;
        // Unset is not the same as empty: an empty string demands that nothing was written, as in
        // the usage errors.
        std::optional<std::string> out;  // unset: checked below by `check`
        // Part of the message is enough, so the wording around it may change.
        std::string errHas;              // empty: nothing on standard error
        std::function<void(const std::string&)> check = {};
    };
    // Some outputs are worked out from the rules. An empty text still has its twelve rows, each a
    // bare line end, while the vertical layout has no block for it and writes nothing. With 😀 as
    // D, 2 columns wide, each blank pixel becomes two spaces. Sixty characters in a vertical
    // picture make 60 × 12 = 720 lines.
    const Row rows[] = {
        // bad usage: exit 2, nothing drawn, a hint how to mend it
        {"unknown option", {"--bogus", "x"}, "", 2, "", "unrecognized option '--bogus'"},
        {"missing value",
         {"x", "-c"},
         "",
         2,
         "",
         "requires an argument -- 'c': the display characters"},
        {"a text that starts with - without --",
         {"-c", "#", "-v2"},
         "",
         2,
         "",
         "invalid option -- '2'"},
        {"empty display characters", {"-c", "", "x"}, "", 2, "", "e.g. -c '#'"},
        {"panel width negative", {"--panel-width", "-1", "x"}, "", 2, "", "not '-1'"},
        {"panel width not a number", {"--panel-width=wide", "x"}, "", 2, "", "not 'wide'"},
        {"panel width too large",
         {"--panel-width=3000000000", "x"},
         "",
         2,
         "",
         "from 0 to 2147483647"},
        {"usage errors point to --help", {"-q"}, "", 2, "", "Try 'charpic-cli --help'"},
        // the terminal took the user's escape sequences raw from the message
        {"an escape in D is shown escaped",
         {"-c", "\x1B]0;pwned\x07", "x"},
         "",
         2,
         "",
         "charpic-cli: the display characters '\\x1b]0;pwned\\x07'"},
        {"--gbk refuses a tab in D as UTF-8 does",
         {"--gbk", "-c", "\t", "x"},
         "",
         2,
         "",
         "'\\x09' hold a control character"},
        // texts
        {"-- before a text that starts with -", {"-c", "#", "--", "-v"}, "", 0, dashV, ""},
        {"empty text: twelve empty lines", {""}, "", 0, std::string(12, '\n'), ""},
        {"empty text, vertical: nothing", {"-v", ""}, "", 0, "", ""},
        {"empty display characters with --exact",
         {"--exact", "-c", "", "A"},
         "",
         0,
         "\r\n\r\n\r\n\r\n" + replaceAll(std::string(12, '\n'), "\n", "\r\n"),
         ""},
        {"character that code page 936 lacks",
         {"-c", "#", "a😀b"},
         "",
         0,
         picture({"-c", "#", "a?b"}, ""),
         "1 character(s) that code page 936 lacks"},
        {"display characters that code page 936 lacks are written as given",
         {"-c", "😀", "a"},
         "",
         0,
         replaceAll(replaceAll(picture({"-c", "#", "a"}, ""), " ", "  "), "#", "😀"),
         ""},
        {"... but as \"?\" in code page 936",
         {"--gbk", "-c", "😀", "a"},
         "",
         0,
         picture({"-c", "?", "a"}, ""),
         "the display characters hold 1 character"},
        {"a width with --exact", {"--exact", "-w", "80", "x"}, "", 2, "", "--width would change"},
        {"a blank narrower than D", {"-c", "田", "--blank=.", "x"}, "", 2, "", "equally wide"},
        // styles, places and colours
        {"-c with a style of characters",
         {"--style=half", "-c", "#", "x"},
         "",
         2,
         "",
         "--chars applies only to --style=pixels"},
        {"--blank with a style of characters",
         {"--style=braille", "--blank=.", "x"},
         "",
         2,
         "",
         "--blank applies only to --style=pixels"},
        {"a style of characters with --gbk",
         {"--gbk", "--style=quadrant", "x"},
         "",
         2,
         "",
         "--style=quadrant writes UTF-8 characters, and --gbk writes code page 936"},
        {"a style of characters with --exact",
         {"--exact", "--style=half", "x"},
         "",
         2,
         "",
         "and --exact writes code page 936"},
        {"an unknown style", {"--style=dots", "x"}, "", 2, "", "not 'dots'"},
        {"--style=pixels is the default",
         {"--style=pixels", "-c", "#", "x"},
         "",
         0,
         picture({"-c", "#", "x"}, ""),
         ""},
        {"--align without a width", {"--align=center", "x"}, "", 2, "", "give -w N or -t"},
        {"--align with no limit", {"--align=right", "-w", "0", "x"}, "", 2, "", "give -w N or -t"},
        {"an unknown place", {"--align=middle", "-w", "9", "x"}, "", 2, "", "not 'middle'"},
        {"no colour of that name", {"--ink=reddish", "x"}, "", 2, "", "'reddish' is none"},
        {"a gradient of one colour", {"--gradient=red", "x"}, "", 2, "", "two colours or more"},
        {"a gradient with a wrong colour",
         {"--gradient-rows=red,#12345", "x"},
         "",
         2,
         "",
         "colour 2 of 'red,#12345' is none"},
        {"a colour with --exact", {"--exact", "--ink=red", "x"}, "", 2, "", "would change"},
        {"--color of a wrong value", {"--color=sometimes", "x"}, "", 2, "", "--color is auto"},
        {"--ink on a pipe: no colour",
         {"-c", "#", "--ink=red", "x"},
         "",
         0,
         picture({"-c", "#", "x"}, ""),
         ""},
        // panel width
        {"panel width 0: every pixel reads as ink",
         {"--panel-width=0", "-c", "#", "AB"},
         "",
         0,
         [&] {
             std::string s;
             // Twelve rows, the height of one picture.
             for (int i = 0; i < 12; ++i) s += hash12;
             return s;
         }(),
         ""},
        {"panel width 7: the second character is all ink",
         {"--panel-width=7", "-c", "#", "AB"},
         "",
         0,
         std::nullopt,
         "",
         [](const std::string& out) {
             // The first 6 columns belong to A and are not looked at. From column 6 on each line
             // is B's cell, which must be solid ink.
             std::istringstream lines(out);
             int n = 0;
             for (std::string line; std::getline(lines, line); ++n)
                 EXPECT_EQ(line.substr(6), "######");
             // Without the count an output of no lines would pass, as the loop would check
             // nothing.
             EXPECT_EQ(n, 12);
         }},
        // vertical limit of the window
        {"--exact vertical: the window's first 50 characters",
         {"--exact", "-v", "-c", "#", sixtyA},
         "",
         0,
         picture({"--exact", "-v", "-c", "#", sixtyA.substr(0, 50)}, ""),
         "line 1 has 60 characters, but the window's vertical picture holds 50"},
        {"vertical without --exact: all characters",
         {"-v", "-c", "#", sixtyA},
         "",
         0,
         std::nullopt,
         "",
         [](const std::string& out) { EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 720); }},
        // help and version
        {"help",
         {"--help"},
         "",
         0,
         std::nullopt,
         "",
         [](const std::string& out) {
             EXPECT_EQ(out.rfind("Usage: charpic-cli [OPTION]... [--] [TEXT]...\n", 0), 0u);
             EXPECT_THAT(out, HasSubstr("\nExit status:\n"));
         }},
        {"version",
         {"-V"},
         "",
         0,
         std::nullopt,
         "",
         [](const std::string& out) { EXPECT_EQ(out.rfind("charpic-cli ", 0), 0u); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Ran ran = run(row.args, row.input);
        EXPECT_EQ(ran.status, row.status);
        // A row that leaves `out` unset is judged by its `check`.
        if (row.out) {
            EXPECT_EQ(ran.out, *row.out);
        }
        // A row that gives no function has an empty one, which tests false and must not be called.
        if (row.check) row.check(ran.out);
        // Silence is a rule of its own here: a row that names no message fails on any warning.
        if (row.errHas.empty())
            EXPECT_EQ(ran.err, "");
        else
            EXPECT_THAT(ran.err, HasSubstr(row.errHas)) << ran.err;
    }
}

// The rules of the styles, applied here to charpic-cli's own pixel pictures ('#' and spaces):
// a block of `rows` × `columns` pixels a character, white past the picture's edges.
std::string characterOf(const std::string& style, const std::vector<std::string>& pixels,
                        std::size_t y, std::size_t x) {
    // The bounds are checked before the pixel is read, so a block that hangs over the right or
    // lower edge, or over a short line, sees white there.
    const auto ink = [&](std::size_t r, std::size_t c) {
        return y + r < pixels.size() && x + c < pixels[y + r].size() && pixels[y + r][x + c] == '#';
    };
    if (style == "half") {
        const char* const halves[] = {" ", "▀", "▄", "█"};
        // The upper pixel counts 1 and the lower 2, so a lower pixel alone picks entry 2, ▄, and
        // both pick entry 3, █.
        return halves[ink(0, 0) + 2 * ink(1, 0)];
    }
    if (style == "quadrant") {
        const char* const quadrants[] = {" ", "▘", "▝", "▀", "▖", "▌", "▞", "▛",
                                         "▗", "▚", "▐", "▜", "▄", "▙", "▟", "█"};
        // Upper left counts 1, upper right 2, lower left 4, lower right 8. Ink at the upper left
        // and lower right gives 1 + 8 = 9, which is ▚. The table's order depends on these weights.
        return quadrants[ink(0, 0) + 2 * ink(0, 1) + 4 * ink(1, 0) + 8 * ink(1, 1)];
    }
    // Braille: U+2800 and the dots' bits, three bytes of UTF-8.
    const unsigned dots = ink(0, 0) | ink(1, 0) << 1 | ink(2, 0) << 2 | ink(0, 1) << 3 |
                          ink(1, 1) << 4 | ink(2, 1) << 5 | ink(3, 0) << 6 | ink(3, 1) << 7;
    // The top two bits of `dots` go into the second byte and the other six into the third. The
    // lower left dot alone is 0x40, which gives E2 A1 80, U+2840. A block without ink gives U+2800
    // and not a space.
    return {'\xE2', static_cast<char>(0xA0 | dots >> 6), static_cast<char>(0x80 | (dots & 0x3F))};
}

// `pixels` must be one picture: its blocks are counted from its own first row and column.
std::string mappedPicture(const std::string& style, const std::vector<std::string>& pixels) {
    const std::size_t rows = style == "braille" ? 4 : 2, columns = style == "half" ? 1 : 2;
    std::size_t width = 0;
    // The longest line sets the width for all, so shorter lines are filled up with white.
    for (const std::string& line : pixels) width = std::max(width, line.size());
    std::string out;
    // The last step may reach past the end. A trimmed picture of 7 rows in half blocks starts at
    // rows 0, 2, 4 and 6 and gives 4 lines.
    for (std::size_t y = 0; y < pixels.size(); y += rows) {
        for (std::size_t x = 0; x < width; x += columns) out += characterOf(style, pixels, y, x);
        out += '\n';
    }
    return out;
}

// An empty line in the text stays as an empty string, which the styles test needs to find the ends
// of pictures.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Draws each text once in pixels and once in the style, maps the pixels by the rules above, and
// expects the same bytes.
TEST_F(CliTest, StylesAreTheirRulesAppliedToThePixelPicture) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        bool vertical = false;
    };
    const Row rows[] = {
        {"a horizontal picture", {"Ab中"}},
        {"trimmed", {"--trim", "Ab中"}},
        {"cut to a width", {"-w", "12", "ab cd"}},
        {"a long line cut to a width, its pieces written at once",
         {"-w", "12", "ab cd ef gh ij kl mn op qr st uv wx yz ab cd ef gh ij kl mn op"}},
        {"vertical: each block on its own, the empty line after 中 kept", {"-v", "a中b"}, true},
    };
    for (const char* style : {"half", "quadrant", "braille"}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(style) + ", " + row.name);
            // These two come first, so a row's -w must be its first argument: the code below looks
            // for it at index 2 and for its number at index 3.
            std::vector<std::string> args{"-c", "#"};
            args.insert(args.end(), row.args.begin(), row.args.end());
            // -w counts the style's columns: half of the pixels' for quadrant and braille.
            if (args[2] == "-w" && std::string_view(style) != "half") args[3] = "6";
            std::vector<std::string> styled{std::string("--style=") + style};
            // Leaves out the first two arguments, because --chars is refused together with a style
            // of characters.
            styled.insert(styled.end(), args.begin() + 2, args.end());
            // Puts the pixels' width back after the styled arguments have taken their copy. 12
            // columns of '#' are 12 pixels, as are 6 characters of two pixels each, so both runs
            // are cut at the same places.
            if (args[2] == "-w") args[3] = "12";
            const Ran pixels = run(args), shaped = run(styled);
            ASSERT_EQ(shaped.status, 0) << shaped.err;
            // The pictures, between their empty lines: those between two pictures, or after a
            // full-width character's block, each of which stays.
            std::string expected;
            std::vector<std::string> picture;
            // Maps the lines gathered so far as one picture. With nothing gathered it adds
            // nothing, so two empty lines in a row do no harm.
            const auto flush = [&] {
                if (!picture.empty()) expected += mappedPicture(style, picture);
                picture.clear();
            };
            for (const std::string& line : linesOf(pixels.out)) {
                if (line.empty()) {
                    flush();
                    // The empty line ended a picture and is also part of the output, so it is
                    // passed on.
                    expected += '\n';
                } else {
                    picture.push_back(line);
                    // A vertical block ends after its 12 rows even where no empty line follows, as
                    // after "a". Taken together with the next block, the narrow one would be
                    // filled up to the width of the wide one.
                    if (row.vertical && picture.size() == 12) flush();
                }
            }
            // The last picture has no empty line after it to set off the mapping.
            flush();
            EXPECT_EQ(shaped.out, expected);
        }
    }
}

TEST_F(CliTest, EveryLineOfStandardInputMakesOnePicture) {
    const std::string a = run({"-c", "#", "A"}).out;
    const std::string b = run({"-c", "#", "第二行"}).out;
    // The picture of an empty line: twelve rows with no columns.
    const std::string empty(12, '\n');
    struct Row {
        const char* name;
        std::string input;
        std::string out;
        std::string errHas;
    };
    const Row rows[] = {
        {"one empty line between pictures", "A\n第二行\n", a + "\n" + b, ""},
        {"no line break at the end", "A\n第二行", a + "\n" + b, ""},
        {"CR LF and CR break lines too", "A\r\n第二行\rA\n", a + "\n" + b + "\n" + a, ""},
        {"empty lines make empty pictures", "A\n\n\n第二行\n",
         a + "\n" + empty + "\n" + empty + "\n" + b, ""},
        {"no input, no picture", "", "", ""},
        {"invalid UTF-8 is drawn as ?", "A\n\xFF\xFE\n", a + "\n" + run({"-c", "#", "??"}).out,
         "2 byte(s) that are not UTF-8 were drawn as \"?\", the first on line 2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Ran ran = run({"-c", "#"}, row.input);
        EXPECT_EQ(ran.status, 0);
        EXPECT_EQ(ran.out, row.out);
        if (row.errHas.empty())
            EXPECT_EQ(ran.err, "");
        else
            EXPECT_THAT(ran.err, HasSubstr(row.errHas)) << ran.err;
    }
}

TEST_F(CliTest, TheWarningOfQuestionMarksNamesTheCharactersAndFont) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        // Compared as a whole, so a second warning or a changed hint fails too.
        std::string err;  // the whole of standard error
    };
    const std::string hint =
        "; --font draws them in a font of the desktop, e.g. charpic-cli --font Unifont "
        "(charpic-cli --list-fonts lists those fonts)\n";
    // The count is of all places and the list is of different characters. In the first row 한
    // occurs twice, so 4 characters are counted and three are named. In the second, ten are
    // counted, eight named, and "…" stands for the rest.
    const Row rows[] = {
        {"each once, in order, across lines",
         {},
         "ok\na한ß\n한😀\n",
         "charpic-cli: warning: 4 character(s) that code page 936 lacks (한 ß 😀) were drawn as "
         "\"?\", the first on line 2" +
             hint},
        {"the first eight, and more",
         {"--", "ÀÁÂÃÄÅÆÇÈÉ"},
         "",
         "charpic-cli: warning: 10 character(s) that code page 936 lacks (À Á Â Ã Ä Å Æ Ç …) were "
         "drawn as \"?\", the first on line 1" +
             hint},
        // --font goes with neither.
        {"no hint with --gbk",
         {"--gbk", "--", "ß"},
         "",
         "charpic-cli: warning: 1 character(s) that code page 936 lacks (ß) were drawn as \"?\", "
         "the first on line 1\n"},
        {"a control character the code page lacks, escaped",
         {"--", "a\xC2\x85"},
         "",
         "charpic-cli: warning: 1 character(s) that code page 936 lacks (\\xc2\\x85) were drawn "
         "as \"?\", the first on line 1" +
             hint},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args{"-c", "#"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const Ran ran = run(args, row.input);
        EXPECT_EQ(ran.status, 0);
        EXPECT_EQ(ran.err, row.err);
    }
}

TEST_F(CliTest, APictureOverTheSizeLimitIsLeftOutWhole) {
    // Display characters of 1,000 bytes make 72,000 bytes a text byte; one byte more than the
    // limit allows is too many.
    const std::string chars(1000, '#');
    // A character is 6 × 12 = 72 pixels and each takes the 1,000 bytes of D. The division rounds
    // down, so adding 1 is sure to go over the limit.
    const std::size_t bytes = convert::kPictureSizeLimit / (72 * chars.size()) + 1;
    const std::string huge(bytes, 'x');
    const std::string small = run({"-c", chars, "A"}).out;

    // The run ends with status 1, yet the message names the line, so the user can tell which one
    // was left out.
    const Ran alone = run({"-c", chars}, huge + "\n");
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(alone.out, "") << "nothing is written half";
    EXPECT_THAT(alone.err, HasSubstr("line 1: its picture would take")) << alone.err;

    const Ran between = run({"-c", chars}, "A\n" + huge + "\nA\n");
    EXPECT_EQ(between.status, 1);
    // The line left out takes its separator with it: one empty line stands between the two small
    // pictures, not two.
    EXPECT_TRUE(between.out == small + "\n" + small) << "the other lines are made";
    EXPECT_THAT(between.err, HasSubstr("line 2:")) << between.err;

    // The largest text within the limit is made.
    const std::string fits(convert::kPictureSizeLimit / (72 * chars.size()) - 1, 'x');
    const Ran made = run({"-c", chars}, fits + "\n");
    EXPECT_EQ(made.status, 0);
    // Twelve rows, in each 6 pixels for a text byte at the size of D, and one line end.
    EXPECT_EQ(made.out.size(), 12 * (6 * fits.size() * chars.size() + 1));

    // HTML is held to the limit as it is written: a page with no picture in it tells the size of
    // its head and end, two small pictures the bytes of a text byte.
    const auto html = [](std::size_t n) {
        return run({"--format=html", "-c", "#"}, std::string(n, 'x') + "\n");
    };
    // With '#' as D this text needs as many bytes for its pixels alone as `huge` did with the
    // longer D, so its picture is refused and just the head and end of the page remain.
    const std::size_t page = html(bytes * 1000).out.size();
    // The size of a picture of one character: a fixed part and the share of one text byte. The
    // second size less the first then gives that share by itself, and `one - perByte` is the fixed
    // part.
    const std::size_t one = html(1).out.size() - page;
    const std::size_t perByte = html(2).out.size() - page - one;
    // Were the fixed part 100 bytes and the share 900, a limit of 10,000 would allow (10,000 -
    // 100) / 900 = 11 characters.
    const std::size_t most = (convert::kPictureSizeLimit - (one - perByte)) / perByte;
    const Ran largest = html(most);
    EXPECT_EQ(largest.status, 0) << largest.err;
    EXPECT_LE(largest.out.size() - page, convert::kPictureSizeLimit);
    const Ran over = html(most + 1);
    EXPECT_EQ(over.status, 1);
    // Nothing of the refused picture was written, but the page around it is complete.
    EXPECT_EQ(over.out.size(), page);
    // The size for most + 1 characters: the first with the fixed part, then `most` more shares.
    EXPECT_THAT(over.err,
                HasSubstr("would take " + std::to_string(one + most * perByte) + " bytes"))
        << over.err;
}

// A line that -w cuts into pieces that each fit a picture is not too long: read in parts, it
// gives the pictures of the same text as arguments (its memory: faults_test).
TEST_F(CliTest, ALineCutToAWidthIsDrawnHoweverLong) {
    // 116,667 words of 2 bytes and the 116,666 spaces between them make 350,000 bytes.
    std::vector<std::string> words(116667, "ab");
    // The issue's line of 350,000 bytes was refused as too long, the arguments drawn.
    std::string issue;
    for (const std::string& w : words) issue += (issue.empty() ? "" : " ") + w;
    const Ran fromInput = run({"-w", "80", "-c", "#"}, issue + "\n");
    EXPECT_EQ(fromInput.status, 0) << fromInput.err;
    std::vector<std::string> args{"-w", "80", "-c", "#"};
    // Given word by word, because Linux takes no single argument of 128 KiB or more. The program
    // joins them with spaces, so it is the same text.
    args.insert(args.end(), words.begin(), words.end());
    EXPECT_TRUE(fromInput.out == run(args).out);
    EXPECT_EQ(fromInput.err, "");
    // A width of pieces beyond any picture's limit keeps the bound on the line.
    const Ran wide = run({"-w", "1000000", "-c", "#"}, issue + "\n");
    EXPECT_EQ(wide.status, 1);
    EXPECT_THAT(wide.err, HasSubstr("line 1 has more than 291268 bytes")) << wide.err;

    // Lines with what a cut or a part may split around the ends of the parts (4 KiB): runs of
    // spaces, wide characters, bytes that are no UTF-8; the same as one argument.
    std::string mixed;
    // The 4,200 spaces are longer than a part, so a run of them must cross from one part into the
    // next. E4 B8 begins a character that FF then breaks off, and 😀 is valid UTF-8 that code page
    // 936 lacks. At 40,000 bytes and a little, the text still fits in one argument.
    for (int i = 0; mixed.size() < 40000; ++i) {
        mixed += "ab中文 ";
        if (i % 97 == 0) mixed += std::string(4200, ' ');
        if (i % 61 == 0) mixed += "\xE4\xB8\xFF😀";
    }
    // From a width that no character fits, through usual ones, to one whose pieces are wide.
    for (const char* width : {"1", "7", "80", "2000"})
        for (const char* chars : {"#", "田"}) {
            SCOPED_TRACE(std::string("-w ") + width + " -c " + chars);
            // The short lines before and after show that reading goes on at the right place after
            // a line taken in parts, and that the lines are still counted properly.
            const Ran lines = run({"-w", width, "-c", chars}, "A\n" + mixed + "\nB\n");
            EXPECT_EQ(lines.status, 0);
            EXPECT_TRUE(lines.out == run({"-w", width, "-c", chars, "--", "A"}).out + "\n" +
                                         run({"-w", width, "-c", chars, "--", mixed}).out + "\n" +
                                         run({"-w", width, "-c", chars, "--", "B"}).out);
            EXPECT_THAT(lines.err, HasSubstr("were drawn as \"?\", the first on line 2"))
                << lines.err;
        }
}

TEST_F(CliTest, StreamsTenThousandLinesInFlatMemory) {
    // Texts of different lengths, so that a picture in the wrong place does not match by chance.
    const std::vector<std::string> texts{"Hello, 世界!", "字符图 pictures", "（ABC）“引号”", "a"};
    std::vector<std::string> pictures;
    for (const std::string& t : texts) pictures.push_back(run({"-c", "#", "--", t}).out);
    const auto input = [&](int lines) {
        std::string s;
        for (int i = 0; i < lines; ++i) s += texts[i % texts.size()] + "\n";
        return s;
    };
    // The inputs repeat the four texts in turn, so four pictures are enough to check all of the
    // output.
    const Ran tenThousand = run({"-c", "#"}, input(10000));
    ASSERT_EQ(tenThousand.status, 0);

    // 10,000 pictures, each the picture of its line, one empty line between two.
    std::size_t at = 0;
    for (int i = 0; i < 10000; ++i) {
        const std::string& expected = pictures[i % pictures.size()];
        // Compares in place, without a copy of each stretch. The ASSERT stops at the first
        // difference, since `at` would be wrong for all that follows.
        ASSERT_EQ(tenThousand.out.compare(at, expected.size(), expected), 0) << "picture " << i + 1;
        at += expected.size();
        // The empty line stands between pictures, so none is expected after the last.
        if (i + 1 < 10000) {
            ASSERT_EQ(tenThousand.out[at++], '\n');
        }
    }
    // Nothing may follow the last picture.
    EXPECT_EQ(at, tenThousand.out.size());

    // Ten times the lines, not more memory: the pictures go out as they are made. (The address
    // sanitizer holds freed memory back on purpose, so under it the figure says nothing.)
    const auto peakKiB = [&](int lines) {
        return clitest::peakMemoryKiB(CHARPIC_CLI, {"-c", "#"}, input(lines), s_dir,
                                      {{"XDG_CACHE_HOME", (s_dir / "cache").string()}});
    };
    const long thousandKiB = peakKiB(1000);
    // A peak of 0 would mean that nothing was measured, and the comparison below would rest on it.
    EXPECT_GT(thousandKiB, 0);
#ifndef __SANITIZE_ADDRESS__
    // The 9,000 further lines make more than 4 MB of pictures, so a program that kept them would
    // go far beyond the 512 KiB allowed here for chance differences between two runs.
    EXPECT_LT(peakKiB(10000), thousandKiB + 512) << thousandKiB << " KiB for 1,000 lines";
#endif
}

}  // namespace
