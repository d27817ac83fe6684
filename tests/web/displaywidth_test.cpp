// The page's display widths against charpic-cli's, which asks utf8proc itself: every code point
// alone and after others, the clusters that join, and malformed UTF-8.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "display.h"
#include "displaywidth.h"
#include "text/utf8.h"

namespace {

bool surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

TEST(DisplayWidthTest, EveryCodePointAloneAndAfterOthersAsUtf8procHasIt) {
    // Before each code point: nothing, a letter, an emoji, a zero-width joiner, a regional
    // indicator, a Hangul leading consonant, a combining mark.
    const std::vector<std::string> before = {
        "",         "a", "\xF0\x9F\x98\x80", "\xE2\x80\x8D", "\xF0\x9F\x87\xA8", "\xE1\x84\x80",
        "e\xCC\x81"};
    int differing = 0;
    for (const std::string& b : before) {
        SCOPED_TRACE(b);
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if (surrogate(c)) continue;
            const std::string s = b + text::utf8Of(c);
            if (web::displayWidth(s) != cli::displayWidth(s) && ++differing <= 5)
                ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c);
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(DisplayWidthTest, ClustersAndMalformedInput) {
    struct Row {
        const char* name;
        std::string s;
        std::optional<int> width;  // by hand
    };
    const Row rows[] = {
        {"ASCII", "Ruvo", 4},
        {"full-width", "田", 2},
        {"emoji", "😀", 2},
        {"emoji with a skin tone", "👍🏽", 2},
        {"a family joined by ZWJ", "👨‍👩‍👧", 2},
        {"a flag, and a regional indicator alone (1 column each)", "🇨🇳🇨", 2},
        {"a letter and its accent", "e\xCC\x81", 1},
        {"Hangul syllable of jamo", "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8", 2},
        {"a combining mark alone", "\xCC\x81", 0},
        {"a control character", "a\tb", std::nullopt},
        {"NUL", std::string("a\0b", 3), std::nullopt},
        {"overlong", "\xC0\xAF", std::nullopt},
        {"a surrogate", "\xED\xA0\x80", std::nullopt},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
        {"cut short", "\xE4\xB8", std::nullopt},
        {"a stray continuation byte", "a\x80", std::nullopt},
        {"empty", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(web::displayWidth(row.s), row.width);
        EXPECT_EQ(cli::displayWidth(row.s), row.width);
    }
}

// Strings of characters that take part in clusters, mixed at random: the stateful rule
// (emoji sequences, runs of regional indicators, Hangul) walked as utf8proc walks it.
TEST(DisplayWidthTest, RandomClustersAsUtf8procHasThem) {
    const std::vector<char32_t> pieces = {
        'a',     0x301,  0x200D, 0x1F600, 0x1F3FD, 0x1F1E8, 0x1F1F3, 0x1100, 0x1161,
        0x11A8,  0xAC00, 0xAC01, 0x0E33,  0x0903,  0x0600,  0xFE0F,  0x2764, 0x1F468,
        0x1F469, 0x4E2D, 0xFF21, 0xE0061, 0x0D,    0x0A,    0x20,    0x1F9D1};
    std::mt19937 random(936);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1), length(1, 8);
    int differing = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string s;
        for (std::size_t n = length(random); n > 0; --n) s += text::utf8Of(pieces[piece(random)]);
        if (web::displayWidth(s) != cli::displayWidth(s) && ++differing <= 5) ADD_FAILURE() << s;
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
