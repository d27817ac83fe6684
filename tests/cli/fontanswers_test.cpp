// charpic-cli --font with fontconfig's answers kept in the cache folder, as whole processes
// over a font folder and configuration of their own: a font installed or removed, or the
// configuration changed, gives the new face (and the new fallback) on the next run, and an
// answer still true is used as kept; one that is not this user's alone is not read.
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "process.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

namespace fs = std::filesystem;

using clitest::Ran;

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kUnifont = "/usr/share/fonts/opentype/unifont/unifont.otf";

class FontAnswersTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string dir = (fs::temp_directory_path() / "charpic-fontanswers-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(dir.data()), nullptr);
        m_dir = dir;
        ASSERT_TRUE(fs::exists(kDejaVu));
        ASSERT_TRUE(fs::exists(kUnifont));
        fs::create_directory(m_dir / "fonts");
        fs::create_directory(m_dir / "more");
        fs::create_directory(m_dir / "fccache");
        fs::create_directory(m_dir / "cache");
        fs::copy_file(kDejaVu, m_dir / "fonts" / "DejaVuSans.ttf");
        writeConfig({m_dir / "fonts"});
    }
    void TearDown() override { fs::remove_all(m_dir); }

    void writeConfig(const std::vector<fs::path>& dirs) {
        std::ofstream conf(m_dir / "fonts.conf");
        conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
                "\"urn:fontconfig:fonts.dtd\">\n<fontconfig>";
        for (const fs::path& d : dirs) conf << "<dir>" << d.string() << "</dir>";
        conf << "<cachedir>" << (m_dir / "fccache").string() << "</cachedir></fontconfig>\n";
    }
    // Dates every file and folder of the test an hour back: an answer is kept only over what
    // has not just changed, as a change within the clock's tick would not show.
    void settle() {
        const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const auto& e : fs::recursive_directory_iterator(m_dir))
            if (e.path().filename() != "cache") fs::last_write_time(e.path(), past);
        fs::last_write_time(m_dir, past);
    }
    Ran run(const std::vector<std::string>& args) const {
        return clitest::run(CHARPIC_CLI, args, {}, m_dir,
                            {{"FONTCONFIG_FILE", (m_dir / "fonts.conf").string()},
                             {"XDG_CACHE_HOME", (m_dir / "cache").string()}});
    }
    Ran draw(const std::string& font, const std::string& text) const {
        return run({"-c", "#", "--trim", "--font", font, "--", text});
    }
    // The inode of each answer kept, in order of name: an answer rewritten has a new one.
    std::vector<ino_t> answers() const {
        std::vector<ino_t> inodes;
        if (!fs::exists(m_dir / "cache" / "charpic")) return inodes;
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(m_dir / "cache" / "charpic"))
            if (e.path().filename().string().rfind("fontconfig-", 0) == 0) files.push_back(e);
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) {
            struct stat st {};
            ::stat(f.c_str(), &st);
            inodes.push_back(st.st_ino);
        }
        return inodes;
    }

    fs::path m_dir;
};

TEST_F(FontAnswersTest, AFontInstalledOrRemovedIsSeenOnTheNextRun) {
    const std::string unifont = draw(kUnifont, "Ab").out;
    const std::string dejavu = draw(kDejaVu, "Ab").out;
    ASSERT_NE(unifont, dejavu);
    settle();

    Ran r = draw("Unifont", "Ab");
    EXPECT_THAT(r.err,
                HasSubstr("no face of \"Unifont\" is installed; drawing in \"DejaVu Sans\""));
    EXPECT_EQ(r.out, dejavu);
    const std::vector<ino_t> kept = answers();
    ASSERT_FALSE(kept.empty());
    // Unchanged: the same answer, from the same file.
    r = draw("Unifont", "Ab");
    EXPECT_THAT(r.err, HasSubstr("no face of \"Unifont\""));
    EXPECT_EQ(answers(), kept);

    fs::copy_file(kUnifont, m_dir / "fonts" / "unifont.otf");
    r = draw("Unifont", "Ab");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.err, Not(HasSubstr("no face")));
    EXPECT_EQ(r.out, unifont);
    settle();
    EXPECT_EQ(draw("Unifont", "Ab").out, unifont);

    fs::remove(m_dir / "fonts" / "unifont.otf");
    r = draw("Unifont", "Ab");
    EXPECT_THAT(r.err, HasSubstr("no face of \"Unifont\" is installed"));
    EXPECT_EQ(r.out, dejavu);
}

TEST_F(FontAnswersTest, ADamagedAnswerIsPassedOverAndMadeAnew) {
    fs::copy_file(kUnifont, m_dir / "fonts" / "unifont.otf");
    const std::string unifont = draw(kUnifont, "Ab").out;
    settle();
    EXPECT_EQ(draw("Unifont", "Ab").out, unifont);
    ASSERT_EQ(answers().size(), 1u);
    for (const auto& e : fs::directory_iterator(m_dir / "cache" / "charpic")) {
        if (e.path().filename().string().rfind("fontconfig-", 0) != 0) continue;
        // One byte of the face's path changed, and the file cut short.
        std::string bytes = clitest::readFile(e.path());
        const std::size_t at = bytes.find("unifont.otf");
        ASSERT_NE(at, std::string::npos);
        for (const std::size_t size : {bytes.size(), bytes.size() / 2}) {
            std::string damaged = bytes.substr(0, size);
            if (at < size) damaged[at] = 'x';
            std::ofstream(e.path(), std::ios::binary | std::ios::trunc) << damaged;
            const Ran r = draw("Unifont", "Ab");
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, unifont);
            // Made anew as it was.
            EXPECT_EQ(clitest::readFile(e.path()), bytes);
        }
    }
}

TEST_F(FontAnswersTest, AnAnswerFileNotThisUsersAloneIsNotReadButMadeAnew) {
    fs::copy_file(kUnifont, m_dir / "fonts" / "unifont.otf");
    const std::string unifont = draw(kUnifont, "Ab").out;
    settle();
    EXPECT_EQ(draw("Unifont", "Ab").out, unifont);
    fs::path file;
    for (const auto& e : fs::directory_iterator(m_dir / "cache" / "charpic"))
        if (e.path().filename().string().rfind("fontconfig-", 0) == 0) file = e.path();
    ASSERT_FALSE(file.empty());
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"open to the group's writes", [&] { ::chmod(file.c_str(), 0660); }},
        // Opened without waiting for a writer, and refused.
        {"a FIFO",
         [&] {
             fs::remove(file);
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        struct stat before {};
        c.make();
        ASSERT_EQ(::lstat(file.c_str(), &before), 0);
        const Ran r = draw("Unifont", "Ab");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, unifont);
        // Replaced by a file of this user's alone.
        struct stat after {};
        ASSERT_EQ(::lstat(file.c_str(), &after), 0);
        EXPECT_TRUE(S_ISREG(after.st_mode));
        EXPECT_EQ(after.st_mode & 07777, 0600u);
        EXPECT_NE(after.st_ino, before.st_ino);
    }
}

TEST_F(FontAnswersTest, AChangedConfigurationIsSeenOnTheNextRun) {
    fs::copy_file(kUnifont, m_dir / "more" / "unifont.otf");
    const std::string unifont = draw(kUnifont, "Ab").out;
    settle();
    EXPECT_THAT(draw("Unifont", "Ab").err, HasSubstr("no face of \"Unifont\""));
    EXPECT_FALSE(answers().empty());

    writeConfig({m_dir / "fonts", m_dir / "more"});
    const Ran r = draw("Unifont", "Ab");
    EXPECT_THAT(r.err, Not(HasSubstr("no face")));
    EXPECT_EQ(r.out, unifont);
}

TEST_F(FontAnswersTest, AFallbackInstalledIsSeenOnTheNextRun) {
    // DejaVu Sans has no Chinese: unset characters while it is the only face, Unifont's once
    // Unifont is there; by family and by the face's path alike.
    const std::string zh = "中";
    const std::string unifontZh = draw(kUnifont, zh).out;
    for (const std::string& font :
         {std::string("DejaVu Sans"), m_dir.string() + "/fonts/DejaVuSans.ttf"}) {
        SCOPED_TRACE(font);
        fs::remove(m_dir / "fonts" / "unifont.otf");
        settle();
        const Ran without = draw(font, zh);
        EXPECT_NE(without.out, unifontZh);
        const std::vector<ino_t> kept = answers();
        EXPECT_FALSE(kept.empty());
        EXPECT_EQ(draw(font, zh).out, without.out);
        EXPECT_EQ(answers(), kept);

        fs::copy_file(kUnifont, m_dir / "fonts" / "unifont.otf");
        EXPECT_EQ(draw(font, zh).out, unifontZh);
    }
}

}  // namespace

TEST_F(FontAnswersTest, TheAnswersKeptAreBounded) {
    // fontconfig's own cache, made by the first run, settled before any answer is kept.
    ASSERT_EQ(draw("DejaVu Sans", "A").status, 0);
    settle();
    // Each size of a pattern is an answer of its own; the oldest go past the most that are kept.
    for (int size = 10; size < 80; ++size) {
        const Ran r =
            run({"-c", "#", "--font", "DejaVu Sans", "--size", std::to_string(size), "--", "A"});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::size_t kept = answers().size();
    EXPECT_GT(kept, 0u);
    EXPECT_LE(kept, 64u);
}
