#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "font/fontfiles.h"
#include "font/panelfont.h"

namespace {

namespace fs = std::filesystem;
using font::PanelFont;

// Every character the panel can be asked for: all single bytes, all lead and trail pairs.
template <typename F>
void forEachCharacter(F&& f) {
    for (int b = 0; b < 256; ++b) f(std::string(1, static_cast<char>(b)));
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            f(std::string{static_cast<char>(lead), static_cast<char>(trail)});
}

bool sameCell(const font::PanelGlyph& a, const font::PanelGlyph& b) {
    return a.rows == b.rows && a.found == b.found && a.clippedPixels == b.clippedPixels;
}

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of its own for each test, with copies of the installed font files, so that a test
// may touch them.
class GlyphCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string dir = (fs::temp_directory_path() / "charpic-glyphcache-XXXXXX").string();
        ASSERT_NE(::mkdtemp(dir.data()), nullptr);
        m_dir = dir;
        const std::string single = font::findSingleByteFile();
        const std::string dbl = font::findDoubleByteFile();
        ASSERT_FALSE(single.empty() || dbl.empty())
            << "font files missing (xfonts-base, xfonts-wqy)";
        m_single = (m_dir / "6x12.pcf.gz").string();
        m_double = (m_dir / "wenquanyi_9pt.pcf").string();
        fs::copy_file(single, m_single);
        fs::copy_file(dbl, m_double);
        m_cache = (m_dir / "cache" / "glyphs.bin").string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    bool cacheTaken() const { return PanelFont(m_single, m_double, m_cache).glyphsFromCache(); }

    fs::path m_dir;
    std::string m_single, m_double, m_cache;
};

TEST_F(GlyphCacheTest, CachedCellsAreTheCellsFreeTypePlaces) {
    const PanelFont fresh(m_single, m_double, m_cache);
    EXPECT_FALSE(fresh.glyphsFromCache()) << "no file yet";
    ASSERT_TRUE(fresh.writeCache(m_cache));
    // The temporary file was renamed, not left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(m_cache).parent_path()),
                            fs::directory_iterator()),
              1);

    const PanelFont cached(m_single, m_double, m_cache);
    ASSERT_TRUE(cached.glyphsFromCache());
    const PanelFont freeType(m_single, m_double);
    int found = 0, differing = 0;
    forEachCharacter([&](const std::string& c) {
        const font::PanelGlyph& expected = freeType.glyph(c);
        found += expected.found;
        if (!sameCell(cached.glyph(c), expected)) {
            if (++differing <= 5) ADD_FAILURE() << "cell differs for bytes of length " << c.size();
        }
    });
    EXPECT_EQ(differing, 0);
    EXPECT_GT(found, 21000) << "the font files did not load";
}

TEST_F(GlyphCacheTest, AStaleOrDamagedFileIsPassedOverAndMadeAnew) {
    struct Row {
        const char* name;
        std::function<void()> spoil;
    };
    const Row rows[] = {
        {"double-byte font file touched",
         [this] {
             fs::last_write_time(m_double, fs::last_write_time(m_double) + std::chrono::seconds(1));
         }},
        {"single-byte font file replaced by one of another size",
         [this] { std::ofstream(m_single, std::ios::app) << ' '; }},
        {"file cut short", [this] { fs::resize_file(m_cache, fs::file_size(m_cache) - 1); }},
        {"file of the right size, all zeros",
         [this] {
             const auto size = fs::file_size(m_cache);
             std::ofstream(m_cache, std::ios::binary | std::ios::trunc) << std::string(size, '\0');
         }},
        {"made for another double-byte file",
         [this] {
             fs::copy_file(m_double, m_dir / "other.pcf");
             ASSERT_TRUE(PanelFont(m_single, (m_dir / "other.pcf").string()).writeCache(m_cache));
         }},
        {"no file at all", [this] { fs::remove(m_cache); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(PanelFont(m_single, m_double).writeCache(m_cache));
        ASSERT_TRUE(cacheTaken());
        row.spoil();
        EXPECT_FALSE(cacheTaken());
        // What the installed font does on a miss: write it again, and it is taken.
        ASSERT_TRUE(PanelFont(m_single, m_double, m_cache).writeCache(m_cache));
        EXPECT_TRUE(cacheTaken());
    }
}

// A record damaged in place, the file's size and header as they were: it gave wrong glyphs on
// every later run. Now a single-byte one is found when the file is opened, a double-byte one
// when the first double-byte cell is asked for; FreeType's cell is given, and the installed
// font makes the file anew.
TEST_F(GlyphCacheTest, ADamagedRecordGivesFreeTypesCellAndTheFileIsMadeAnew) {
    const PanelFont freeType(font::findSingleByteFile(), font::findDoubleByteFile());
    const std::string zhong = "\xD6\xD0";  // 中
    struct Row {
        const char* name;
        std::string character;
        bool openedFromCache;
    };
    const Row rows[] = {{"single-byte A", "A", false}, {"double-byte 中", zhong, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(m_cache);
        ASSERT_TRUE(PanelFont::installed(m_cache)->glyphsFromCache() == false);
        const auto size = fs::file_size(m_cache);
        const std::size_t index = row.character.size() == 1
                                      ? 0x41
                                      : 256 + (0xD6 - 0x81) * (0xFE - 0x40 + 1) + (0xD0 - 0x40);
        {
            std::fstream f(m_cache, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(static_cast<std::streamoff>(size - (24322 - index) * 28));
            f.write("\x55\x55\x55\x55", 4);
        }
        const std::string damaged = contentsOf(m_cache);
        const auto font = PanelFont::installed(m_cache);
        EXPECT_EQ(font->glyphsFromCache(), row.openedFromCache);
        EXPECT_TRUE(sameCell(font->glyph(row.character), freeType.glyph(row.character)));
        EXPECT_TRUE(sameCell(font->glyph("B"), freeType.glyph("B")));
        // A damage found only when a glyph is needed is mended when the run's drawing is done.
        EXPECT_EQ(font->remakeDamagedCache(), row.openedFromCache);
        // (Its contents, not its time: a file made anew within the clock's tick keeps it.)
        EXPECT_NE(contentsOf(m_cache), damaged) << "not made anew";
        const auto again = PanelFont::installed(m_cache);
        EXPECT_TRUE(again->glyphsFromCache());
        EXPECT_TRUE(sameCell(again->glyph(row.character), freeType.glyph(row.character)));
    }
}

// The key of font files as their lookup found them (one stat each) is the key of the same
// files named by path: either font takes the cache file that the other made.
TEST_F(GlyphCacheTest, FoundFilesAndPathsMakeOneKey) {
    const font::FoundFonts found{font::fontFileAt(m_single), font::fontFileAt(m_double)};
    ASSERT_TRUE(found.missing().empty());
    EXPECT_FALSE(PanelFont::installed(found, m_cache)->glyphsFromCache());
    EXPECT_TRUE(cacheTaken());
    fs::remove(m_cache);
    ASSERT_TRUE(PanelFont(m_single, m_double).writeCache(m_cache));
    EXPECT_TRUE(PanelFont::installed(found, m_cache)->glyphsFromCache());
}

TEST_F(GlyphCacheTest, AFolderThatCannotBeMadeLeavesTheCacheOut) {
    std::ofstream(m_dir / "file") << "in the way";
    const std::string blocked = (m_dir / "file" / "glyphs.bin").string();
    const PanelFont font(m_single, m_double, blocked);
    EXPECT_FALSE(font.glyphsFromCache());
    EXPECT_FALSE(font.writeCache(blocked));
    EXPECT_TRUE(font.glyph("A").found) << "FreeType still draws";
}

// The cells carried without the font files (the web page): the same as FreeType's, checked
// against the key the file names, and refused whole when any part of it is spoilt.
TEST_F(GlyphCacheTest, ContentsCarriedAloneGiveFreeTypesCellsOrNone) {
    ASSERT_TRUE(PanelFont(m_single, m_double).writeCache(m_cache));
    const std::string contents = contentsOf(m_cache);
    const auto carried = PanelFont::fromCache(contents);
    ASSERT_NE(carried, nullptr);
    EXPECT_FALSE(carried->hasSingleByteFace() || carried->hasDoubleByteFace());
    const PanelFont freeType(m_single, m_double);
    int differing = 0;
    forEachCharacter([&](const std::string& c) {
        if (!sameCell(carried->glyph(c), freeType.glyph(c)) && ++differing <= 5)
            ADD_FAILURE() << "cell differs for bytes of length " << c.size();
    });
    EXPECT_EQ(differing, 0);
    EXPECT_FALSE(carried->failure()) << "no face was ever opened";

    const auto spoilt = [&](std::size_t at, char byte) {
        std::string s = contents;
        s[at] = byte;
        return s;
    };
    struct Row {
        const char* name;
        std::string contents;
    };
    const Row rows[] = {
        {"empty", ""},
        {"the header alone", contents.substr(0, 24)},
        {"cut short", contents.substr(0, contents.size() - 1)},
        {"one byte more", contents + '\0'},
        {"a key length past the end", spoilt(20, '\x7F')},
        {"a byte of the key", spoilt(30, static_cast<char>(contents[30] ^ 1))},
        {"a single-byte record", spoilt(contents.size() - (24322 - 0x41) * 28, '\x55')},
        {"a double-byte record", spoilt(contents.size() - 1, '\x55')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PanelFont::fromCache(row.contents), nullptr);
    }
}

TEST(GlyphCacheFileTest, LiesInTheUsersCacheFolder) {
    struct Row {
        const char* name;
        const char* xdgCacheHome;  // nullptr: unset
        const char* home;
        std::string expected;
    };
    const Row rows[] = {
        {"XDG_CACHE_HOME", "/x/cache", "/home/u", "/x/cache/charpic/glyphs.bin"},
        {"HOME alone", nullptr, "/home/u", "/home/u/.cache/charpic/glyphs.bin"},
        {"relative XDG_CACHE_HOME is ignored", "cache", "/home/u",
         "/home/u/.cache/charpic/glyphs.bin"},
        {"empty XDG_CACHE_HOME is ignored", "", "/home/u", "/home/u/.cache/charpic/glyphs.bin"},
        {"neither", nullptr, nullptr, ""},
    };
    const auto keep = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto put = [](const char* name, const char* value) {
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    };
    const auto cacheHome = keep("XDG_CACHE_HOME"), home = keep("HOME");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        put("XDG_CACHE_HOME", row.xdgCacheHome);
        put("HOME", row.home);
        EXPECT_EQ(font::defaultCacheFile(), row.expected);
    }
    put("XDG_CACHE_HOME", cacheHome ? cacheHome->c_str() : nullptr);
    put("HOME", home ? home->c_str() : nullptr);
}

}  // namespace
