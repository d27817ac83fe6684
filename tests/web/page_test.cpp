// The page's core: its pictures and their cells are charpic-cli's pictures, its notes, and the
// font cells it carries are FreeType's.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "convert/limits.h"
#include "font/fontfiles.h"
#include "font/panelfont.h"
#include "glyphdata.h"
#include "page.h"
#include "process.h"
#include "suitefolder.h"

namespace {

namespace fs = std::filesystem;

const font::PanelFont& carried() {
    static const auto font = font::PanelFont::fromCache(web::kGlyphCache);
    return *font;
}

// The picture that the cells make, each an inked one D and a white one `columns` spaces.
std::string fromCells(const web::Picture& picture, const std::string& chars) {
    std::string text;
    for (const char c : picture.cells)
        text += c == '#' ? chars : c == ' ' ? std::string(picture.columns, ' ') : std::string(1, c);
    return text;
}

class PageTest : public SuiteFolder<PageTest> {
protected:
    static clitest::Ran cli(const std::vector<std::string>& args) {
        return clitest::run(CHARPIC_CLI, args, {}, s_dir,
                            {{"XDG_CACHE_HOME", (s_dir / "cache").string()}, {"COLUMNS", {}}});
    }
};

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
    struct Row {
        const char* name;
        std::string text;
        std::string chars;
        bool vertical;
    };
    const Row rows[] = {
        {"the start text", "Ruvo工作室http://www.ruvo.example", "Ruvo", false},
        {"the start text, vertical", "Ruvo工作室http://www.ruvo.example", "Ruvo", true},
        {"full-width D", "中A", "田", false},
        {"emoji D, vertical", "a中b", "😀", true},
        {"a combining accent in D", "Hi", "e\xCC\x81", false},
        {"markup in TEXT and D", "<b>&amp;", "<i>\"'&", false},
        {"characters code page 936 lacks", "a😀b", "#", false},
        {"the euro sign, one byte", "€", "#", true},
        {"empty text", "", "#", false},
        {"empty text, vertical", "", "#", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args{"-c", row.chars};
        if (row.vertical) args.push_back("-v");
        args.insert(args.end(), {"--", row.text});
        const clitest::Ran ran = cli(args);
        ASSERT_EQ(ran.status, 0) << ran.err;
        const web::Picture picture = web::makePicture(
            carried(), row.text, row.chars,
            row.vertical ? convert::Layout::Vertical : convert::Layout::Horizontal);
        EXPECT_EQ(picture.text, ran.out);
        EXPECT_EQ(fromCells(picture, row.chars), ran.out);
        // A "?" is told under the box as charpic-cli tells it on standard error.
        EXPECT_EQ(picture.note.empty(), ran.err.empty()) << picture.note << ran.err;
    }
}

TEST_F(PageTest, WhatIsToldInsteadOfAPicture) {
    struct Row {
        const char* name;
        std::string text;
        std::string chars;
        std::string note;  // a part of it
    };
    const std::string big(80000, 'x');
    const Row rows[] = {
        {"empty D", "a", "", "显示字符是空的"},
        {"a control character in D", "a", "#\t", "控制字符"},
        {"D of no width", "a", "\xCC\x81", "不占宽度"},
        {"over the size limit", big, "#", convert::tooLargeMessage(72 * 80000 + 12 * 2)},
        {"lacking characters", "😀😀", "#", "有 2 个字符不在代码页 936 里"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const web::Picture picture =
            web::makePicture(carried(), row.text, row.chars, convert::Layout::Horizontal);
        EXPECT_NE(picture.note.find(row.note), std::string::npos) << picture.note;
        EXPECT_EQ(picture.text.empty(), picture.cells.empty());
    }
    // charpic-cli refuses the same.
    EXPECT_EQ(cli({"-c", "", "a"}).status, 2);
    EXPECT_EQ(cli({"-c", "\xCC\x81", "a"}).status, 2);
    EXPECT_EQ(cli({"-c", "#", big}).status, 1);
}

// A font file's bytes.
std::vector<std::uint8_t> bytesOf(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBitmap = "/usr/share/fonts/X11/misc/6x13.pcf.gz";

TEST_F(PageTest, FacePicturesFromBytesAreCharpicClisFontPictures) {
    struct Row {
        const char* file;
        int size;
        std::string text;
        std::string chars;
        bool vertical;
    };
    const Row rows[] = {
        {kDejaVu, 20, "office ﬁ Ta", "#", false},
        {kDejaVu, 20, "Wavé", "田", true},
        {kDejaVu, 11, "שלום abc", "@@", false},
        {kBitmap, 13, "Fixed 123", "Ruvo", false},
        {kBitmap, 13, "", "#", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text + " in " + row.file);
        font::OpenError error;
        const auto face = font::DesktopFont::fromMemory(bytesOf(row.file), "f", row.size, error);
        ASSERT_NE(face, nullptr) << error.message;
        convert::FacePictures pictures(*face);
        std::vector<std::string> args{"--font", row.file, "--size", std::to_string(row.size),
                                      "-c",     row.chars};
        if (row.vertical) args.push_back("-v");
        args.insert(args.end(), {"--", row.text});
        const clitest::Ran ran = cli(args);
        ASSERT_EQ(ran.status, 0) << ran.err;
        const web::Picture picture = web::makeFacePicture(
            *face, pictures, row.text, row.chars,
            row.vertical ? convert::Layout::Vertical : convert::Layout::Horizontal);
        EXPECT_EQ(picture.text, ran.out);
        EXPECT_EQ(fromCells(picture, row.chars), ran.out);
    }
}

TEST_F(PageTest, AFaceOfACollectionIsFoundByItsPostScriptName) {
    const char* collection = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
    font::OpenError error;
    const auto face = font::DesktopFont::fromMemory(bytesOf(collection), "wqy-zenhei.ttc", 16,
                                                    error, "WenQuanYiZenHeiMono");
    ASSERT_NE(face, nullptr) << error.message;
    EXPECT_NE(face->faceName().find("WenQuanYi Zen Hei Mono"), std::string::npos)
        << face->faceName();
    convert::FacePictures pictures(*face);
    const clitest::Ran ran =
        cli({"--font", "WenQuanYi Zen Hei Mono", "--size", "16", "-c", "#", "你好 ab"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(
        web::makeFacePicture(*face, pictures, "你好 ab", "#", convert::Layout::Horizontal).text,
        ran.out);
    EXPECT_EQ(font::DesktopFont::fromMemory(bytesOf(collection), "wqy-zenhei.ttc", 16, error,
                                            "NoSuchFace"),
              nullptr);
    EXPECT_NE(error.message.find("has no face \"NoSuchFace\""), std::string::npos) << error.message;
}

TEST_F(PageTest, FacesThatCannotDrawAndPicturesTooLargeAreTold) {
    font::OpenError error;
    EXPECT_EQ(font::DesktopFont::fromMemory({'n', 'o', 'p', 'e'}, "nope.ttf", 16, error), nullptr);
    EXPECT_NE(error.message.find("nope.ttf is no font"), std::string::npos) << error.message;
    EXPECT_EQ(font::DesktopFont::fromMemory({}, "empty.ttf", 16, error), nullptr);
    EXPECT_EQ(font::DesktopFont::fromMemory(bytesOf(kBitmap), "6x13.pcf.gz", 14, error), nullptr);
    EXPECT_EQ(error.kind, font::OpenError::Kind::noSuchSize);
    EXPECT_NE(error.message.find("no strike of 14 px"), std::string::npos) << error.message;

    const auto face = font::DesktopFont::fromMemory(bytesOf(kBitmap), "6x13", 13, error);
    ASSERT_NE(face, nullptr);
    convert::FacePictures pictures(*face);
    // 13 rows of 6 cells a letter: 78 bytes a letter and 13 line breaks, over the limit.
    const std::string big(70000, 'x');
    const web::Picture picture =
        web::makeFacePicture(*face, pictures, big, "#", convert::Layout::Horizontal);
    EXPECT_EQ(picture.note, convert::tooLargeMessage(78 * 70000 + 13));
    EXPECT_TRUE(picture.text.empty());
    EXPECT_EQ(cli({"--font", kBitmap, "--size", "13", "-c", "#", big}).status, 1);
    // What the face lacks is told.
    EXPECT_NE(web::makeFacePicture(*face, pictures, "a中b", "#", convert::Layout::Horizontal)
                  .note.find("有 1 个字符这个字体里没有"),
              std::string::npos);
}

}  // namespace
