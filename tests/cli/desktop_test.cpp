// charpic-cli in the fonts of the desktop (--font, --size), as whole processes: its pictures
// in GNU Unifont against glyph rows that no part of the program wrote (unifont.hex), shaping,
// and its checks of sizes and faces.
#include <stdlib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "text/utf8.h"

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

using clitest::Ran;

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

class DesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string dir = (fs::temp_directory_path() / "charpic-desktop-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(dir.data()), nullptr);
        s_dir = dir;
        // The oracle is there, or every comparison below would be empty.
        ASSERT_GT(hexGlyphs().size(), 50000u) << CHARPIC_UNIFONT_HEX;
    }
    static void TearDownTestSuite() { fs::remove_all(s_dir); }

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

    static fs::path s_dir;
};

fs::path DesktopTest::s_dir;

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

}  // namespace
