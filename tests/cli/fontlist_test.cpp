// charpic-cli --list-fonts and --preview as whole processes, over a font folder of their own
// (a private fontconfig configuration): the families listed, the colour face left out, the
// bitmap sizes, each family's picture under its heading, and the pictures written out family by
// family.
#include <stdlib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process.h"

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

using clitest::Ran;

// The font files of the folder, by the names they take there; Debian's packages of them are in
// scripts/setup.sh, so a missing one is a fault of the machine, not a skip.
const std::pair<const char*, const char*> kFontFiles[] = {
    {"DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"DejaVuSerif.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"},
    {"6x12.pcf.gz", "/usr/share/fonts/X11/misc/6x12.pcf.gz"},
    {"6x13.pcf.gz", "/usr/share/fonts/X11/misc/6x13.pcf.gz"},
    {"unifont.otf", "/usr/share/fonts/opentype/unifont/unifont.otf"},
    {"NotoColorEmoji.ttf", "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"},
};

class FontListTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string dir = (fs::temp_directory_path() / "charpic-fontlist-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(dir.data()), nullptr);
        m_dir = dir;
        fs::create_directory(m_dir / "fonts");
        for (const auto& [name, file] : kFontFiles) {
            ASSERT_TRUE(fs::exists(file)) << file;
            fs::create_symlink(file, m_dir / "fonts" / name);
        }
        // Only this folder: no bitmap faces hidden, no other family listed.
        std::ofstream(m_dir / "fonts.conf")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
               "\"urn:fontconfig:fonts.dtd\">\n"
               "<fontconfig><dir>"
            << (m_dir / "fonts").string() << "</dir><cachedir>" << (m_dir / "fccache").string()
            << "</cachedir></fontconfig>\n";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::vector<clitest::Setting> env() const {
        return {{"FONTCONFIG_FILE", (m_dir / "fonts.conf").string()},
                {"XDG_CACHE_HOME", (m_dir / "cache").string()}};
    }
    Ran run(const std::vector<std::string>& args) const {
        return clitest::run(CHARPIC_CLI, args, {}, m_dir, env());
    }
    // What --font draws of `text` in `family`, which --preview must show under its heading.
    std::string picture(const std::string& family, const std::string& text,
                        const std::vector<std::string>& more = {}) const {
        std::vector<std::string> args{"-c", "#", "--trim", "--font", family};
        args.insert(args.end(), more.begin(), more.end());
        args.insert(args.end(), {"--", text});
        const Ran r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }

    fs::path m_dir;
};

TEST_F(FontListTest, ListsTheFamiliesThatFontDraws) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string errHas;
    };
    const Row rows[] = {
        // The colour face is left out; the bitmap family shows the sizes of its two files.
        {"every family",
         {},
         0,
         "DejaVu Sans\nDejaVu Serif\nFixed\tbitmap: 12, 13 px\nUnifont\n",
         ""},
        {"a family", {"DejaVu Serif"}, 0, "DejaVu Serif\n", ""},
        {"a family by --font", {"--font", "unifont"}, 0, "Unifont\n", ""},
        {"the sizes that match", {":pixelsize=13"}, 0, "Fixed\tbitmap: 13 px\n", ""},
        {"a language", {":lang=ko"}, 0, "Unifont\n", ""},
        {"only the colour face matches",
         {"Noto Color Emoji"},
         1,
         "",
         "no installed family that --font draws matches 'Noto Color Emoji'"},
        {"no family matches", {"Nothing Such"}, 1, "", "matches 'Nothing Such'"},
        {"no pattern", {":weight=heavyish"}, 2, "", "is no fontconfig pattern"},
        {"two patterns", {"--font", "Unifont", "DejaVu Sans"}, 2, "", "not both"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args{"--list-fonts"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const Ran r = run(args);
        EXPECT_EQ(r.status, row.status) << r.err;
        EXPECT_EQ(r.out, row.out);
        if (row.errHas.empty())
            EXPECT_EQ(r.err, "");
        else
            EXPECT_THAT(r.err, HasSubstr(row.errHas));
    }
}

TEST_F(FontListTest, PreviewDrawsTheTextUnderEachFamilysName) {
    // Each family's picture is what --font draws, under its line of the list.
    const Ran all = run({"--preview", "-c", "#", "--trim", "Ab"});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out, "DejaVu Sans\n" + picture("DejaVu Sans", "Ab") + "\nDejaVu Serif\n" +
                           picture("DejaVu Serif", "Ab") + "\nFixed\tbitmap: 12, 13 px\n" +
                           picture("Fixed", "Ab") + "\nUnifont\n" + picture("Unifont", "Ab"));

    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string out;
    };
    const Row rows[] = {
        // What the face lacks comes from a fallback face, and the heading names it.
        {"lacked characters named",
         {"--font", "DejaVu Sans", "--size", "16", "A한ßA한"},
         "DejaVu Sans: lacks 한 (drawn from other faces)\n" +
             picture("DejaVu Sans", "A한ßA한", {"--size", "16"})},
        {"without a text, the family's name",
         {"--font", "DejaVu Serif"},
         "DejaVu Serif\n" + picture("DejaVu Serif", "DejaVu Serif")},
        {"a size of the bitmap family",
         {"--font", "Fixed", "--size", "13", "Ab"},
         "Fixed\tbitmap: 12, 13 px\n" + picture("Fixed", "Ab", {"--size", "13"})},
        {"a size the bitmap family lacks, said",
         {"--font", ":spacing=charcell", "--size", "14", "Ab"},
         "Fixed\tbitmap: 12, 13 px: not drawn: it has no strike of 14 px\n"},
        {"vertical",
         {"--font", "Unifont", "-v", "Ab"},
         "Unifont\n" + picture("Unifont", "Ab", {"-v"})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args{"--preview", "-c", "#", "--trim"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const Ran r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, row.out);
    }

    // A style of more pixels a cell, its place within the width and its colour, as --font
    // draws them.
    const std::vector<std::string> styled{
        "--style=quadrant", "--trim",          "-w",     "30",     "--align=right",
        "--ink=red",        "--colour=always", "--font", "Unifont"};
    std::vector<std::string> preview{"--preview"}, drawn = styled;
    preview.insert(preview.end(), styled.begin(), styled.end());
    preview.push_back("Ab");
    drawn.push_back("Ab");
    const Ran styledPreview = run(preview), styledPicture = run(drawn);
    EXPECT_EQ(styledPreview.status, 0) << styledPreview.err;
    EXPECT_THAT(styledPicture.out, HasSubstr("\x1b[38;5;196m"));
    EXPECT_EQ(styledPreview.out, "Unifont\n" + styledPicture.out);

    struct Refused {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string errHas;
    };
    const Refused refused[] = {
        {"html", {"--format=html"}, 2, "--format=html is not for --preview"},
        {"the window's bytes", {"--exact"}, 2, "--preview would change the picture"},
        {"the panel", {"--panel-width=9"}, 2, "--panel-width"},
        {"no family", {"--font", "Nothing Such"}, 1, "no installed family"},
        {"a file",
         {"--font", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
         2,
         "takes a fontconfig pattern, not a font file"},
    };
    for (const Refused& row : refused) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args{"--preview"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const Ran r = run(args);
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(r.out, "");
        EXPECT_THAT(r.err, HasSubstr(row.errHas));
    }
}

TEST_F(FontListTest, PreviewWritesEachFamilyBeforeOpeningTheNext) {
    // The first family's picture is far larger than the pipe and the program's buffer, so the
    // program is still at it when its heading arrives. The files of the later families go then:
    // a program that drew every family before writing would have drawn them all.
    const std::string chars(40, '#');
    bool removed = false;
    const Ran r =
        clitest::runReading(CHARPIC_CLI,
                            {"--preview", "--font", ":scalable=true", "--size", "64", "-c", chars,
                             "Hello world, hello"},
                            m_dir, env(), [&](const std::string& soFar) {
                                if (removed || soFar.find('\n') == std::string::npos) return;
                                EXPECT_EQ(soFar.substr(0, soFar.find('\n')), "DejaVu Sans");
                                fs::remove(m_dir / "fonts" / "DejaVuSerif.ttf");
                                fs::remove(m_dir / "fonts" / "unifont.otf");
                                removed = true;
                            });
    ASSERT_TRUE(removed);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::size_t serif = r.out.find("\nDejaVu Serif: not drawn: ");
    EXPECT_NE(serif, std::string::npos);
    EXPECT_GT(serif, std::size_t{1} << 20) << "the first picture is over a MiB";
    EXPECT_NE(r.out.find("\nUnifont: not drawn: "), std::string::npos);
}

}  // namespace
