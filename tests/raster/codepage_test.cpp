/*
 * Pins down how CP936 bytes split into characters and how text passes between them and UTF-8.
 * Tables of small inputs go through the length, conversion and code point functions, and each row
 * is compared with bytes written out by hand. Input that cannot be converted is expected to yield
 * a replacement and a count, not an error.
 */
#include <gtest/gtest.h>

#include "raster/codepage.h"
#include "raster/text.h"

namespace {

using raster::Text;

// Two bytes make one character when the first is 0x81 to 0xFE and the second 0x40 to 0xFE but not
// 0x7F; in the rows that break this, the first byte stands alone with length 1.
TEST(TextTest, CharacterSplitFollowsLeadAndTrailBytes) {
    struct Row {
        const char* name;
        std::string bytes;
        std::size_t offset;
        std::size_t length;
    };
    const Row rows[] = {
        {"ASCII", "ab", 0, 1},
        {"full-width", "\xD6\xD0", 0, 2},
        {"trail below 0x80", "\x81\x40", 0, 2},
        {"trail 0x7F is no trail", "\x81\x7F", 0, 1},
        {"euro stands alone", "\x80\xD6", 0, 1},
        {"0xFF stands alone", "\xFF\xA1", 0, 1},
        {"lone lead at the end", "a\xD6", 1, 1},
        {"lead before ASCII below 0x40", "\xD6\x20", 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Text::charLength(row.bytes, row.offset), row.length);
    }
}

// Each row is checked in both directions, so it may hold only text that survives the round trip: a
// character replaced by "?" would come back as "?".
TEST(CodePageTest, ConvertsBothWays) {
    struct Row {
        const char* name;
        const char* utf8;
        const char* cp936;
    };
    const Row rows[] = {
        {"ASCII", "Ruvo", "Ruvo"},
        {"Chinese", "中文", "\xD6\xD0\xCE\xC4"},
        {"euro is the single byte 0x80", "€", "\x80"},
        {"extended character with a low trail byte", "丂", "\x81\x40"},
        {"full-width colon", "：", "\xA3\xBA"},
        {"line breaks untouched", "a\r\nb\n", "a\r\nb\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(raster::toCp936(row.utf8), Text(row.cp936));
        EXPECT_EQ(raster::fromCp936(Text(row.cp936)), row.utf8);
    }
}

TEST(CodePageTest, WhatTheCodePageLacksBecomesAQuestionMark) {
    struct Row {
        const char* name;
        std::string utf8;
        const char* cp936;
        std::size_t replaced;
        std::size_t invalid;  // how many of the replaced were no valid UTF-8
    };
    // The marks do not follow the byte count: the three bytes of the encoded surrogate give one
    // "?", while the two bytes of the cut sequence give one each.
    const Row rows[] = {
        // characters the code page lacks
        {"emoji beyond the BMP", "a\xF0\x9F\x98\x80z", "a?z", 1, 0},
        {"Korean", "\xED\x95\x9C", "?", 1, 0},
        {"two in a row", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81", "??", 2, 0},
        // bytes that are no UTF-8
        {"invalid UTF-8 byte", "a\xFFz", "a?z", 1, 1},
        {"encoded surrogate", "\xED\xA0\x80", "?", 1, 1},
        {"overlong NUL", "\xC0\x80", "?", 1, 1},
        {"sequence cut at the end", "\xE4\xBD", "??", 2, 2},
        {"lone continuation byte in Chinese", "\xE4\xB8\xAD\x80", "\xD6\xD0?", 1, 1},
        {"both kinds", "\xFF\xF0\x9F\x98\x80", "??", 2, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starting from 99 shows up a count that is left unset or added to instead of assigned.
        std::size_t replaced = 99, invalid = 99;
        EXPECT_EQ(raster::toCp936(row.utf8, &replaced, &invalid), Text(row.cp936));
        EXPECT_EQ(replaced, row.replaced);
        EXPECT_EQ(invalid, row.invalid);
    }
    std::size_t replaced = 99, invalid = 99;
    raster::toCp936("plain", &replaced, &invalid);
    EXPECT_EQ(replaced + invalid, 0u) << "counts are reset for text with nothing to replace";
}

TEST(CodePageTest, AsciiIsTheSameBytesInBoth) {
    // ASCII text skips the converter; beside a Chinese character it goes through it, and both
    // ways must give the same bytes.
    std::string ascii;
    // The loop starts at 0, so NUL is among the bytes; appending to a std::string keeps it, where
    // a C string would end there.
    for (int b = 0; b < 0x80; ++b) ascii += static_cast<char>(b);
    EXPECT_EQ(raster::toCp936(ascii), Text(ascii));
    EXPECT_EQ(raster::toCp936(ascii + "中"), Text(ascii + "\xD6\xD0"));
    EXPECT_EQ(raster::fromCp936(Text(ascii)), ascii);
    EXPECT_EQ(raster::fromCp936(Text(ascii + "\xD6\xD0")), ascii + "中");
}

TEST(CodePageTest, BytesThatFormNoCharacterDecodeAsReplacement) {
    // The literals are split because "b" is a hex digit and would be read as part of the escape
    // before it. EF BF BD is U+FFFD in UTF-8.
    EXPECT_EQ(raster::fromCp936(Text("a\xFF"
                                     "b")),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(raster::codePointOf("\xFF"), -1);
    EXPECT_EQ(raster::codePointOf("\x80"), 0x20AC);
    EXPECT_EQ(raster::codePointOf("\xD6\xD0"), 0x4E2D);
}

}  // namespace
