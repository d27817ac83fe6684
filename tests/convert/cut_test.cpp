// Cutting code-page-936 text into pieces of a width: the pieces' rule on a few typed cases, and
// the marks that TextCutter cuts by (and the sizes it finds with its pieces) against a walk over
// the characters by cutUnits.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "convert/cut.h"

namespace {

using convert::Piece;

std::string shown(std::span<const Piece> pieces) {
    std::string s;
    for (const Piece& p : pieces)
        s += "{" + std::to_string(p.offset) + "," + std::to_string(p.length) +
             (p.tooWide ? ",wide" : "") + "}";
    return s;
}

// A character a unit, as wide as its bytes: the rule as cutUnits states it.
std::vector<Piece> walked(const text::Text& text, std::size_t maxBytes) {
    return convert::cutUnits(text.length(), maxBytes, [&](std::size_t at) {
        const std::size_t length = text.charLengthAt(at);
        return convert::Unit{length, length, text.bytes()[at] == ' '};
    });
}

TEST(CutTest, PiecesEndBeforeTheLastSpaceInReachAndLeaveTheSpacesAtACutOut) {
    struct Case {
        std::string bytes;
        std::size_t maxBytes;
        std::vector<Piece> pieces;
    };
    const std::string zhong = "\xd6\xd0", wen = "\xce\xc4";  // 中, 文
    const std::vector<Case> cases = {
        {"", 3, {{0, 0}}},
        {"abcd", 3, {{0, 3}, {3, 1}}},
        {"ab cd", 3, {{0, 2}, {3, 2}}},
        // The space just past the reach counts: the cut takes all in reach.
        {"abc d", 3, {{0, 3}, {4, 1}}},
        {"ab   cd  ", 3, {{0, 2}, {5, 2}}},
        {"ab   cd ", 3, {{0, 2}, {5, 3}}},
        {"  ab", 1, {{0, 1}, {2, 1}, {3, 1}}},
        {"a " + zhong, 2, {{0, 1}, {2, 2}}},
        {"a" + zhong + wen, 2, {{0, 1}, {1, 2}, {3, 2}}},
        {zhong + wen, 1, {{0, 2, true}, {2, 2, true}}},
        {"a b", 0, {{0, 1, true}, {2, 1, true}}},
        {"x   ", 2, {{0, 1}}},
        // A lone first byte of a pair is a character of one byte.
        {"a\x81 b", 2, {{0, 2}, {3, 1}}},
    };
    convert::TextCutter cutter;
    for (const Case& c : cases) {
        const text::Text text(c.bytes);
        SCOPED_TRACE("\"" + c.bytes + "\" within " + std::to_string(c.maxBytes));
        EXPECT_EQ(shown(convert::cutText(text, c.maxBytes)), shown(c.pieces));
        EXPECT_EQ(shown(cutter.cut(text, c.maxBytes)), shown(c.pieces));
        EXPECT_EQ(shown(walked(text, c.maxBytes)), shown(c.pieces));
    }
}

TEST(CutTest, TheMarksCutAsTheWalkOverTheCharacters) {
    // Spaces and runs of them, Latin, pairs, lone first bytes and bytes that pair with nothing,
    // one cutter for every text (its marks kept from a longer one before).
    const std::vector<std::string> parts = {" ",        "  ",       "a",    "Z",
                                            "\xd6\xd0", "\x81\x40", "\x81", "\x7f",
                                            "\xff",     "\xa1\x7f", ",",    "\xa3\xac"};
    std::mt19937 random(936);
    convert::TextCutter cutter;
    for (int round = 0; round < 4000; ++round) {
        std::string bytes;
        // Some longer than a word of 64 bytes of marks, and than two.
        const int count = static_cast<int>(random() % (round % 4 == 0 ? 160 : 40));
        for (int k = 0; k < count; ++k) bytes += parts[random() % parts.size()];
        const text::Text text(bytes);
        for (const std::size_t maxBytes :
             {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4},
              std::size_t{7}, std::size_t{13}, std::size_t{1} << 40}) {
            const std::vector<Piece> expected = walked(text, maxBytes);
            const std::span<const Piece> pieces = cutter.cut(text, maxBytes);
            ASSERT_EQ(shown(pieces), shown(expected)) << "\"" << bytes << "\" within " << maxBytes;
            const convert::PieceSizes sizes = convert::sizesOf(pieces);
            EXPECT_EQ(cutter.sizes().bytes, sizes.bytes);
            EXPECT_EQ(cutter.sizes().shortest, sizes.shortest);
            EXPECT_EQ(cutter.sizes().longest, sizes.longest);
            EXPECT_EQ(cutter.sizes().tooWide, sizes.tooWide);
        }
    }
}

}  // namespace
