// charpic-cli in the fonts of the desktop (--font, --size), as whole processes: its pictures
// in GNU Unifont against glyph rows that no part of the program wrote (unifont.hex), shaping,
// its checks of sizes and faces, and how it finds the program that draws so.
#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "suitefolder.h"
#include "text/utf8.h"

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

using clitest::Ran;
using clitest::Setting;

// Every glyph of unifont.hex: code point to its 16 rows, each as 8 or 16 '#'/' ' cells.
using HexGlyphs = std::map<char32_t, std::vector<std::string>>;

const HexGlyphs& hexGlyphs() {
    static const HexGlyphs glyphs = [] {
        HexGlyphs g;
        std::ifstream in(CHARPIC_UNIFONT_HEX);
        std::string line;
        while (std::getline(in, line)) {
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            const auto c = static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
            const std::string hex = line.substr(colon + 1);
            const std::size_t perRow = hex.size() / 16;  // 2 or 4 hex digits
            std::vector<std::string> rows;
            for (std::size_t r = 0; r < 16; ++r) {
                const unsigned long bits = std::stoul(hex.substr(r * perRow, perRow), nullptr, 16);
                std::string row;
                for (std::size_t x = 0; x < perRow * 4; ++x)
                    row += (bits >> (perRow * 4 - 1 - x)) & 1 ? '#' : ' ';
                rows.push_back(row);
            }
            g[c] = rows;
        }
        return g;
    }();
    return glyphs;
}

// The picture of these characters, left to right, straight from unifont.hex.
std::string hexPicture(const std::u32string& visual) {
    std::string picture;
    for (std::size_t r = 0; r < 16; ++r) {
        for (const char32_t c : visual) picture += hexGlyphs().at(c)[r];
        picture += '\n';
    }
    return picture;
}

std::string utf8(const std::u32string& s) {
    std::string out;
    for (const char32_t c : s) text::appendUtf8(out, c);
    return out;
}

class DesktopTest : public SuiteFolder<DesktopTest> {
protected:
    static void SetUpTestSuite() {
        SuiteFolder::SetUpTestSuite();
        if (HasFatalFailure()) return;
        // The oracle is there, or every comparison below would be empty.
        ASSERT_GT(hexGlyphs().size(), 50000u) << CHARPIC_UNIFONT_HEX;
    }

    static Ran run(const std::vector<std::string>& args, const std::string& input = {}) {
        return clitest::run(CHARPIC_CLI, args, input, s_dir,
                            {{"XDG_CACHE_HOME", (s_dir / "cache").string()}});
    }
    // The picture of `text` in a face, made of "#".
    static std::string picture(const std::string& text, const std::vector<std::string>& font,
                               const std::vector<std::string>& more = {}) {
        std::vector<std::string> args{"-c", "#"};
        args.insert(args.end(), font.begin(), font.end());
        args.insert(args.end(), more.begin(), more.end());
        args.push_back("--");
        args.push_back(text);
        const Ran r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
};

const std::vector<std::string> kUnifont{"--font", "Unifont", "--size", "16"};

TEST_F(DesktopTest, UnifontPicturesAreTheRowsOfUnifontHex) {
    struct Row {
        const char* name;
        std::u32string text;    // in logical order
        std::u32string visual;  // as the hex glyphs stand, left to right
    };
    const Row rows[] = {
        {"cjk", U"中文字符图", U"中文字符图"},
        {"latin", U"Ruvo, Hi!", U"Ruvo, Hi!"},
        {"cyrillic", U"Привет", U"Привет"},
        {"greek", U"Καλημέρα", U"Καλημέρα"},
        {"hangul", U"안녕하세요", U"안녕하세요"},
        {"hebrew_right_to_left", U"שלום", U"םולש"},
        {"hebrew_in_latin", U"ab שלום cd", U"ab םולש cd"},
        {"mixed_widths", U"A中b文", U"A中b文"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(picture(utf8(row.text), kUnifont), hexPicture(row.visual));
    }
    // The face as a file, and its own size by default, draw the same.
    EXPECT_EQ(picture("Ab中", {"--font", "/usr/share/fonts/opentype/unifont/unifont.otf"}),
              hexPicture(U"Ab中"));
}

TEST_F(DesktopTest, LayoutsAndFormsAsWithThePanelFont) {
    // Vertical: one block a character, an empty line after a wide one.
    const std::string a = hexPicture(U"A"), zhong = hexPicture(U"中");
    EXPECT_EQ(picture("中A", kUnifont, {"-v"}), zhong + "\n" + a);
    // Cut to 20 columns of one-column cells: 16 + 8 pixels do not fit, so two pictures.
    EXPECT_EQ(picture("中 A", kUnifont, {"-w", "20"}), zhong + "\n" + a);
    // A piece of a cut line is shaped alone, and may then be wider than it was within the
    // line (an Arabic word cut takes its final and isolated forms): no line is wider than the
    // width all the same, and every letter is drawn.
    for (const char* width : {"12", "16", "20", "30"}) {
        SCOPED_TRACE(width);
        const std::string cut = picture("مرحبا بالعالم", {"--font", "DejaVu Sans"}, {"-w", width});
        std::istringstream in(cut);
        std::size_t pictures = 1;
        for (std::string l; std::getline(in, l);) {
            EXPECT_LE(l.size(), std::stoul(width));
            pictures += l.empty();
        }
        EXPECT_GE(pictures, 2u);
    }
    // Trimmed: Unifont's "A" has ink in rows 4 … 13 and columns 1 … 6.
    std::string trimmed;
    for (std::size_t r = 4; r <= 13; ++r) trimmed += hexGlyphs().at(U'A')[r].substr(1, 6) + "\n";
    EXPECT_EQ(picture("A", kUnifont, {"--trim"}), trimmed);
    // A full-width D with a full-width blank, and HTML, keep their cells.
    const Ran wide = run({"--font", "Unifont", "-c", "田", "--blank", "　", "A"});
    EXPECT_EQ(wide.status, 0) << wide.err;
    std::string want;
    for (const char c : a) want += c == '#' ? "田" : c == ' ' ? "　" : "\n";
    EXPECT_EQ(wide.out, want);
    const Ran html = run({"--font", "Unifont", "--fragment", "-c", "#", "A"});
    EXPECT_EQ(html.status, 0) << html.err;
    EXPECT_THAT(html.out, HasSubstr("<pre"));
    // Standard input: a picture a line.
    const Ran lines = run({"--font", "Unifont", "-c", "#"}, "A\n中\n");
    EXPECT_EQ(lines.out, a + "\n" + zhong);
}

// Styles of characters: 16 rows are 8 lines of half, 4 of braille, each block of a vertical
// picture on its own; -w counts the style's columns, two pixels each for braille.
TEST_F(DesktopTest, StylesOfCharactersCountTheirOwnLinesAndColumns) {
    const auto lines = [](const std::string& out) {
        return static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n'));
    };
    const Ran half = run({"--font", "Unifont", "--style=half", "A"});
    EXPECT_EQ(half.status, 0) << half.err;
    EXPECT_EQ(lines(half.out), 8u);
    EXPECT_EQ(lines(run({"--font", "Unifont", "--style=braille", "-v", "中A"}).out), 4u + 1 + 4);
    // "abc" and "defgh", 24 and 40 pixels: within 20 columns of braille, not of half.
    const Ran braille = run({"--font", "Unifont", "--style=braille", "-w", "20", "abc defgh"});
    EXPECT_EQ(lines(braille.out), 4u + 1 + 4);
    const Ran cut = run({"--font", "Unifont", "--style=half", "-w", "20", "abc defgh"});
    EXPECT_GT(lines(cut.out), 8u + 1 + 8);
}

TEST_F(DesktopTest, ShapingJoinsMarksAndArabicLetters) {
    const std::vector<std::string> dejavu{"--font", "DejaVu Sans", "--size", "24"};
    // A combining mark stands on its base: as wide as the base alone, its ink above it, and as
    // the precomposed letter where there is one.
    const std::string x = picture("x", dejavu), xMark = picture("x\u0301", dejavu);
    EXPECT_EQ(xMark.find('\n'), x.find('\n'));
    EXPECT_NE(xMark, x);
    EXPECT_EQ(picture("e\u0301", dejavu), picture("\u00E9", dejavu));
    // Every picture of a face is equally high.
    const auto lines = [](const std::string& s) { return std::count(s.begin(), s.end(), '\n'); };
    EXPECT_EQ(lines(x), lines(picture("Ég", dejavu)));

    // An Arabic word takes its joined forms, right to left: not its letters' isolated forms.
    const std::string word = picture("سلام", dejavu);
    std::vector<std::string> isolated;
    for (const char* letter : {"م", "ا", "ل", "س"}) isolated.push_back(picture(letter, dejavu));
    std::string side;
    std::istringstream rowsOf[4] = {
        std::istringstream(isolated[0]), std::istringstream(isolated[1]),
        std::istringstream(isolated[2]), std::istringstream(isolated[3])};
    for (std::string r0, r1, r2, r3; std::getline(rowsOf[0], r0) && std::getline(rowsOf[1], r1) &&
                                     std::getline(rowsOf[2], r2) && std::getline(rowsOf[3], r3);)
        side += r0 + r1 + r2 + r3 + "\n";
    EXPECT_EQ(lines(word), lines(side));
    EXPECT_NE(word, side);
}

TEST_F(DesktopTest, ALongRunOfMarksOnOneBaseIsShapedInLinearTime) {
    const auto marks = [](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += "\u0301";
        return s;
    };
    // The longest line that standard input holds: HarfBuzz alone takes half a minute over it, in
    // the square of the marks; ten seconds, for a busy machine.
    const std::string line = "a" + marks(145633);
    const Ran r =
        clitest::run("/usr/bin/timeout",
                     {"10", CHARPIC_CLI, "--font", "DejaVu Sans", "--size", "24", "-c", "#", "-v"},
                     line + "b\n", s_dir, {{"XDG_CACHE_HOME", (s_dir / "cache").string()}});
    EXPECT_EQ(r.status, 0) << r.err;
    // Marks past 30 in a row draw nothing, as stacked so high they drew nothing either; they
    // stay with their base, and the next letter is a block of its own.
    const std::vector<std::string> dejavu{"--font", "DejaVu Sans", "--size", "24", "-v"};
    EXPECT_TRUE(r.out == picture("a" + marks(30) + "b", dejavu)) << r.out.size();
    EXPECT_EQ(picture("a" + marks(31) + "b", dejavu), picture("a" + marks(30) + "b", dejavu));
    EXPECT_NE(picture("a" + marks(30) + "b", dejavu), picture("ab", dejavu));
}

// The programs that draw in desktop fonts, each as some build makes it, draw the same bytes:
// charpic-cli that draws itself and the one that runs charpic-cli-desktop; the libraries
// linked as archives (HarfBuzz and graphite2 built here from Debian's sources) and Debian's
// shared ones. Each with a cache folder of its own, so that each asks fontconfig itself.
TEST_F(DesktopTest, EveryWayOfLinkingDrawsTheSameBytes) {
    std::vector<std::string> programs{CHARPIC_CLI};
    if (std::string(CHARPIC_CLI_LAUNCHER) != CHARPIC_CLI) programs.push_back(CHARPIC_CLI_LAUNCHER);
#ifdef CHARPIC_CLI_SHARED
    programs.push_back(CHARPIC_CLI_SHARED);
#endif
    if (programs.size() == 1) GTEST_SKIP() << "this build links them one way only";
    struct Row {
        std::vector<std::string> args;
        std::string input;
    };
    const std::string unifontFile = "/usr/share/fonts/opentype/unifont/unifont.otf";
    const Row rows[] = {
        {{"--font", "Unifont", "中文字符画中文字符画中文字符画中文字符画"}, ""},
        {{"--font", unifontFile, "-c", "#", "-v", "中A"}, ""},
        // Joined and reordered scripts, marks, ligatures, a cut line, fallbacks and the
        // missing-glyph box with its warning.
        {{"--font", "DejaVu Sans", "--size", "24", "-c", "#", "-w", "60"},
         "مرحبا بالعالم שלום x\u0301e\u0301 office ﬃ\nनमस्ते 中文 \U0010FFFD\n"},
        {{"--font", "WenQuanYi Zen Hei", "--size", "14", "--style=braille", "-v", "中文ab"}, ""},
        // A bitmap face, in its strike and at a size it has none of; a colour face, refused; a
        // family that is not there.
        {{"--font", "/usr/share/fonts/X11/misc/wenquanyi_9pt.pcf", "-c", "#", "中A"}, ""},
        {{"--font", "/usr/share/fonts/X11/misc/wenquanyi_9pt.pcf", "--size", "20", "A"}, ""},
        {{"--font", "Noto Color Emoji", "A"}, ""},
        {{"--font", "No Such Family At All", "A"}, ""},
        {{"--list-fonts"}, ""},
    };
    for (const Row& row : rows) {
        std::string named;
        for (const std::string& a : row.args) named += a + " ";
        SCOPED_TRACE(named);
        std::optional<Ran> first;
        for (std::size_t i = 0; i < programs.size(); ++i) {
            SCOPED_TRACE(programs[i]);
            const std::string cache = (s_dir / ("cache-" + std::to_string(i))).string();
            const Ran r =
                clitest::run(programs[i], row.args, row.input, s_dir, {{"XDG_CACHE_HOME", cache}});
            if (!first) {
                first = r;
                EXPECT_FALSE(r.out.empty() && r.err.empty());
                continue;
            }
            EXPECT_EQ(r.status, first->status);
            EXPECT_TRUE(r.out == first->out)
                << r.out.size() << " bytes against " << first->out.size();
            EXPECT_EQ(r.err, first->err);
        }
    }
}

TEST_F(DesktopTest, SizesAndFacesAreChecked) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const Row rows[] = {
        {"size_too_small",
         {"--size", "5", "A"},
         2,
         "--size wants the em in whole pixels from 6 to 256"},
        {"size_too_large", {"--size", "257", "A"}, 2, "not '257'"},
        {"size_no_number", {"--size", "big", "A"}, 2, "not 'big'"},
        {"exact_refuses_font", {"--exact", "--font", "Unifont", "A"}, 2, "--font would change"},
        {"gbk_refuses_size", {"--gbk", "--size", "16", "A"}, 2, "--size would change"},
        {"panel_width_refused", {"--font", "Unifont", "--panel-width=8", "A"}, 2, "--panel-width"},
        {"no_font_file", {"--font", "/etc/passwd", "A"}, 1, "/etc/passwd is no font"},
        {"missing_file",
         {"--font", "/nonexistent/a.ttf", "A"},
         1,
         "cannot open the font file /nonexistent/a.ttf"},
        {"bitmap_without_strike",
         {"--font", "/usr/share/fonts/X11/misc/wenquanyi_9pt.pcf", "--size", "20", "A"},
         2,
         "has no strike of 20 px; it has 12 px"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Ran r = run(row.args);
        EXPECT_EQ(r.status, row.status);
        EXPECT_THAT(r.err, HasSubstr(row.message)) << r.err;
        EXPECT_EQ(r.out, "");
    }

    // Another family than asked for draws, and one line says which.
    const Ran other = run({"--font", "No Such Family Anywhere", "-c", "#", "A"});
    EXPECT_EQ(other.status, 0);
    EXPECT_THAT(other.err,
                HasSubstr("no face of \"No Such Family Anywhere\" is installed; drawing in"))
        << other.err;
    EXPECT_EQ(std::count(other.err.begin(), other.err.end(), '\n'), 1);

    // A character that no face has: the missing-glyph box, and one warning at the end.
    const Ran missing = run({"--font", "Unifont", "-c", "#"}, "\U0010FFFD\n\U0010FFFD\n");
    EXPECT_EQ(missing.status, 0);
    EXPECT_THAT(missing.out, HasSubstr("#"));
    EXPECT_THAT(missing.err,
                HasSubstr("2 character(s) that no installed face has were drawn as the "
                          "face's missing-glyph box, the first on line 1"))
        << missing.err;
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1);
}

TEST_F(DesktopTest, PiecesOfALineCutToAWidthGoOutAsTheyAreMade) {
    // Every letter at 256 px is wider than 80 columns: a piece, and a picture, of its own.
    // Held until the line ends, 8,000 of them took some 390 MB.
    const auto peakKiB = [&](std::size_t letters) {
        return clitest::peakMemoryKiB(CHARPIC_CLI,
                                      {"--font", "DejaVu Sans", "--size", "256", "-w", "80"},
                                      std::string(letters, 'a') + "\n", s_dir,
                                      {{"XDG_CACHE_HOME", (s_dir / "cache").string()}});
    };
    const long thousandKiB = peakKiB(1000);
    EXPECT_GT(thousandKiB, 0);
#ifndef __SANITIZE_ADDRESS__  // it holds freed memory back on purpose
    EXPECT_LT(peakKiB(8000), thousandKiB * 3 / 2) << thousandKiB << " KiB for 1,000 letters";
#endif
}

TEST_F(DesktopTest, ALongLineCutToAWidthIsShapedInBoundedMemory) {
    // "Ruvo" between runs of spaces, some longer than all the rest together, and one "Ruvo"
    // that zero-width spaces make longer than many words: at 40 columns every piece is one
    // word, whatever the spaces at its cuts.
    std::string zeroWidth;
    for (int i = 0; i < 12000; ++i) zeroWidth += "\u200B";
    struct Run {
        std::size_t spaces;
        int words;
    };
    std::string line;
    std::size_t words = 0;
    for (const Run run : {Run{1, 3000}, Run{3, 3000}, Run{100, 500}, Run{5000, 5}, Run{50000, 1},
                          Run{2, 3000}, Run{40000, 1}})
        for (int i = 0; i < run.words; ++i, ++words)
            line += (words == 5000 ? "Ruvo" + zeroWidth : "Ruvo") + std::string(run.spaces, ' ');
    line += "Ruvo";  // spaces at the end of a line would widen its last picture
    ++words;
    ASSERT_GT(line.size(), std::size_t{250000});
    const std::vector<Setting> env{{"XDG_CACHE_HOME", (s_dir / "cache").string()}};
    const std::vector<std::string> args{"--font", "Unifont", "--size", "16", "-w", "40", "-c", "#"};
    const Ran r = clitest::run(CHARPIC_CLI, args, line + "\n", s_dir, env);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string ruvo = picture("Ruvo", kUnifont);
    std::string want = ruvo;
    for (std::size_t i = 1; i < words; ++i) want += "\n" + ruvo;
    EXPECT_TRUE(r.out == want) << r.out.size() << " bytes, not " << want.size();

    // As much memory for five times the line: shaped whole, 250 kB took some 60 MB.
    const auto peakKiB = [&](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += "Ruvo ";
        return clitest::peakMemoryKiB(CHARPIC_CLI, args, text + "\n", s_dir, env);
    };
    const long tenThousandKiB = peakKiB(10000);
    EXPECT_GT(tenThousandKiB, 0);
#ifndef __SANITIZE_ADDRESS__  // it holds freed memory back on purpose
    EXPECT_LT(peakKiB(50000), tenThousandKiB * 3 / 2) << tenThousandKiB << " KiB for 10,000 words";
#endif
}

// A BDF font of one glyph, "A" (a bar of ink), 16 px: its family name and metrics as given.
void writeBdf(const fs::path& path, const std::string& family, int ascent, int descent,
              int advance = 8) {
    std::ofstream f(path, std::ios::binary);
    f << "STARTFONT 2.1\nFONT -x-Test-Medium-R-Normal--16-160-75-75-C-80-ISO10646-1\n"
         "SIZE 16 75 75\nFONTBOUNDINGBOX 8 16 0 -2\nSTARTPROPERTIES 5\nFAMILY_NAME \""
      << family << "\"\nWEIGHT_NAME \"Medium\"\nPIXEL_SIZE 16\nFONT_ASCENT " << ascent
      << "\nFONT_DESCENT " << descent
      << "\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH " << advance
      << " 0\nBBX 8 16 0 -2\nBITMAP\n";
    for (int r = 0; r < 16; ++r) f << (r > 3 && r < 12 ? "18\n" : "00\n");
    f << "ENDCHAR\nENDFONT\n";
}

TEST_F(DesktopTest, FacesWithBrokenMetricsAndPathsOfNoFileAreRefusedAtOnce) {
    const fs::path dir = s_dir / "broken";
    fs::create_directories(dir);
    writeBdf(dir / "good.bdf", "Good", 14, 2);
    writeBdf(dir / "negative.bdf", "Negative", -500, -39);
    writeBdf(dir / "tall.bdf", "Tall", 1000, 2);
    writeBdf(dir / "still.bdf", "Still", 14, 2, 0);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    };
    const Row rows[] = {
        // It had pictures of a wrapped size, and of negative height.
        {"negative_height",
         {"--font", (dir / "negative.bdf").string(), "A"},
         "has broken metrics at 16 px: its lines would be -539 pixels high (ascent -500, "
         "descent -39); choose another face with --font"},
        {"negative_height_empty_text",
         {"--font", (dir / "negative.bdf").string(), "-v", ""},
         "its lines would be -539 pixels high"},
        {"too_tall", {"--font", (dir / "tall.bdf").string(), "A"}, "would be 1002 pixels high"},
        {"no_advance",
         {"--font", (dir / "still.bdf").string(), "-v", "AAA"},
         "(" + (dir / "still.bdf").string() +
             ") has broken metrics at 16 px: none of its glyphs advances the pen"},
        // FreeType waited on these for ever.
        {"fifo", {"--font", (dir / "fifo").string(), "A"}, "is no regular file"},
        {"folder", {"--font", dir.string() + "/", "A"}, "is no regular file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args{"60", CHARPIC_CLI};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const Ran r = clitest::run("/usr/bin/timeout", args, "", s_dir);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_THAT(r.err, HasSubstr(row.message)) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // The fixture itself draws.
    EXPECT_THAT(picture("A", {"--font", (dir / "good.bdf").string()}), HasSubstr("##"));
}

TEST_F(DesktopTest, NamesOfTheUsersAndOfFontFilesAreShownEscaped) {
    // They set the terminal's title, and its colours.
    const std::string escapes = "\x1b]0;PWNED\x07\x1b[31m";
    const std::string shown = "\\x1b]0;PWNED\\x07\\x1b[31m";
    const fs::path dir = s_dir / "named";
    fs::create_directories(dir);
    writeBdf(dir / "family.bdf", "Evil" + escapes, 14, 2);
    writeBdf(dir / "broken.bdf", "Evil" + escapes, 14, 2, 0);
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const Row rows[] = {
        {"pattern", {"--font", escapes, "A"}, 0, "no face of \"" + shown + "\" is installed"},
        {"path",
         {"--font", "/nonexistent/" + escapes + ".ttf", "A"},
         1,
         "cannot open the font file /nonexistent/" + shown + ".ttf: "},
        {"family_of_a_file",
         {"--font", (dir / "family.bdf").string(), "--size", "20", "A"},
         2,
         "the bitmap face \"Evil" + shown + "\" ("},
        {"family_of_a_broken_face",
         {"--font", (dir / "broken.bdf").string(), "A"},
         1,
         "the face \"Evil" + shown + "\" ("},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Ran r = run(row.args);
        EXPECT_EQ(r.status, row.status) << r.err;
        EXPECT_THAT(r.err, HasSubstr(row.message)) << r.err;
        EXPECT_EQ(r.err.find_first_of("\x1b\x07"), std::string::npos) << r.err;
    }
}

// Runs the charpic-cli that runs charpic-cli-desktop from `folder` as the current folder, with
// /proc hidden under an empty folder in a mount namespace of its own, as in a chroot without /proc;
// nullopt where this process may not make one.
std::optional<Ran> runWithoutProc(const fs::path& folder, const std::vector<std::string>& args) {
    const fs::path out = folder / "stdout", err = folder / "stderr";
    std::vector<char*> argv{const_cast<char*>(CHARPIC_CLI_LAUNCHER)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(77);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(77);
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        ::execv(CHARPIC_CLI_LAUNCHER, argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || (WIFEXITED(status) && WEXITSTATUS(status) == 77))
        return std::nullopt;
    return Ran{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
               clitest::readFile(out), clitest::readFile(err)};
}

TEST_F(DesktopTest, TheDrawingProgramIsRunFromThisProgramsFolderOnly) {
    // Programs of its name in the current folder and in ../libexec/charpic from it, which
    // leave a mark when run.
    const fs::path folder = s_dir / "planted" / "cwd", mark = s_dir / "planted-ran";
    for (const fs::path& p :
         {folder / "charpic-cli-desktop", folder / "../libexec/charpic/charpic-cli-desktop"}) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "#!/bin/sh\ntouch " << mark.string() << "\n";
        fs::permissions(p, fs::perms::owner_all);
    }
    const std::optional<Ran> r = runWithoutProc(folder, {"--font", "Unifont", "A"});
    if (!r) GTEST_SKIP() << "no mount namespace to hide /proc in";
    EXPECT_FALSE(fs::exists(mark)) << "a program of the current folder ran";
    EXPECT_EQ(r->status, 1);
    EXPECT_THAT(r->err, HasSubstr("charpic-cli: cannot run charpic-cli-desktop, which draws in "
                                  "the fonts of the desktop: the folder of this program cannot "
                                  "be known (/proc/self/exe: "))
        << r->err;

    // Beside a copy of charpic-cli, a drawing program that may not be run: the message names
    // it, not the libexec folder's, which is not there.
    const fs::path bin = s_dir / "copy" / "bin";
    fs::create_directories(bin);
    fs::copy_file(CHARPIC_CLI_LAUNCHER, bin / "charpic-cli", fs::copy_options::overwrite_existing);
    std::ofstream(bin / "charpic-cli-desktop") << "#!/bin/sh\n";
    fs::permissions(bin / "charpic-cli-desktop", fs::perms::owner_read | fs::perms::owner_write);
    const Ran denied =
        clitest::run((bin / "charpic-cli").string(), {"--font", "Unifont", "A"}, "", s_dir);
    EXPECT_EQ(denied.status, 1);
    EXPECT_THAT(denied.err, HasSubstr("(" + (bin / "charpic-cli-desktop").string() +
                                      "): Permission denied; reinstall charpic"))
        << denied.err;
}

}  // namespace
