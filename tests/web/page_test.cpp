// The page's core: its pictures and their cells are charpic-cli's pictures, its notes, and the
// font cells it carries are FreeType's.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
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

namespace {

namespace fs = std::filesystem;

const font::PanelFont& carried() {
    static const auto font = font::PanelFont::fromCache(web::kGlyphCache);
    return *font;
}

// The picture that the cells make, each an inked one D and a white one the blank, or
// `columns` spaces.
std::string fromCells(const web::Picture& picture, const std::string& chars,
                      const std::optional<std::string>& blank) {
    const std::string white = blank ? *blank : std::string(picture.columns, ' ');
    std::string text;
    for (const char c : picture.cells)
        text += c == '#' ? chars : c == ' ' ? white : std::string(1, c);
    return text;
}

class PageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string dir = (fs::temp_directory_path() / "charpic-page-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(dir.data()), nullptr);
        s_dir = dir;
    }
    static void TearDownTestSuite() { fs::remove_all(s_dir); }

    static clitest::Ran cli(const std::vector<std::string>& args) {
        return clitest::run(CHARPIC_CLI, args, {}, s_dir,
                            {{"XDG_CACHE_HOME", (s_dir / "cache").string()}, {"COLUMNS", {}}});
    }
    static fs::path s_dir;
};

fs::path PageTest::s_dir;

TEST(PageCellsTest, TheCarriedCellsAreFreeTypes) {
    ASSERT_NE(font::PanelFont::fromCache(web::kGlyphCache), nullptr);
    const font::PanelFont freeType(font::findSingleByteFile(), font::findDoubleByteFile());
    int differing = 0, found = 0;
    const auto check = [&](const std::string& c) {
        const font::PanelGlyph& a = carried().glyph(c);
        const font::PanelGlyph& b = freeType.glyph(c);
        found += b.found;
        if ((a.rows != b.rows || a.found != b.found) && ++differing <= 5)
            ADD_FAILURE() << "cell differs for bytes of length " << c.size();
    };
    for (int b = 0; b < 256; ++b) check(std::string(1, static_cast<char>(b)));
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            check({static_cast<char>(lead), static_cast<char>(trail)});
    EXPECT_EQ(differing, 0);
    EXPECT_GT(found, 21000) << "the font files did not load";
}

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
        args.insert(args.end(), {"--", row.text});
        const clitest::Ran ran = cli(args);
        ASSERT_EQ(ran.status, 0) << ran.err;
        const web::Picture picture = web::makePicture(carried(), row.text, row.chars, row.options);
        EXPECT_EQ(picture.text, ran.out);
        EXPECT_EQ(fromCells(picture, row.chars, row.options.blank), ran.out);
        // What charpic-cli warns of on standard error is told under the box.
        EXPECT_EQ(picture.note.empty(), ran.err.empty()) << picture.note << ran.err;
    }
}

TEST_F(PageTest, WhatIsToldInsteadOfAPicture) {
    struct Row {
        const char* name;
        std::string text;
        std::string chars;
        std::string note;  // a part of it
        web::PictureOptions options = {};
    };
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
        EXPECT_EQ(picture.text.empty(), picture.cells.empty());
    }
    // charpic-cli refuses the same.
    EXPECT_EQ(cli({"-c", "", "a"}).status, 2);
    EXPECT_EQ(cli({"-c", "\xCC\x81", "a"}).status, 2);
    EXPECT_EQ(cli({"-c", "#", big}).status, 1);
    EXPECT_EQ(cli({"-c", "田", "--blank", " ", "a"}).status, 2);
    EXPECT_EQ(cli({"-c", "#", "--blank", "", "a"}).status, 2);
    // Cut to a width, the same text is pictures that each fit.
    EXPECT_EQ(web::makePicture(carried(), big, "#", {.width = 80}).note, "");
}

}  // namespace
