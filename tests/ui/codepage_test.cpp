/*
 * Checks with tables of fixed cases how ui::Text reads its bytes and how text passes between UTF-8
 * and code page 936. The expected code page text is written as raw bytes, so neither direction of
 * the conversion is judged by the other. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "ui/codepage.h"
#include "ui/text.h"

namespace {

using ui::Text;

TEST(TextTest, CodeAtCountsFromOneAndIsZeroOutside) {
    // The "z" is no hex digit and so ends the escape before it; the text has four bytes, and
    // position 5 is the first one past the end.
    const Text text("A\x80\xFFz");
    struct Row {
        const char* name;
        std::int64_t position;
        int code;
    };
    // A byte is read as a signed value: 0x80 is 128 - 256 = -128 and 0xFF is 255 - 256 = -1.
    // Positions outside the text give 0 and are no error.
    const Row rows[] = {
        {"position 0", 0, 0},
        {"first byte", 1, 'A'},
        {"byte 0x80", 2, -128},
        {"byte 0xFF", 3, -1},
        {"last byte", 4, 'z'},
        {"length + 1", 5, 0},
        {"far beyond", 1000, 0},
        {"negative", -1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(text.codeAt(row.position), row.code);
    }
}

TEST(TextTest, CharacterSplitFollowsLeadAndTrailBytes) {
    struct Row {
        const char* name;
        std::string bytes;
        std::size_t offset;
        std::size_t length;
    };
    // The lone lead is the last byte of its string, so charLength has to check that a byte follows
    // before it judges the trail.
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
        EXPECT_EQ(ui::toCp936(row.utf8), Text(row.cp936));
        EXPECT_EQ(ui::fromCp936(Text(row.cp936)), row.utf8);
    }
}

TEST(CodePageTest, WhatTheCodePageLacksBecomesAQuestionMark) {
    struct Row {
        const char* name;
        std::string utf8;
        const char* cp936;
        std::size_t replaced;
    };
    const Row rows[] = {
        {"emoji beyond the BMP", "a\xF0\x9F\x98\x80z", "a?z", 1},
        {"Korean", "\xED\x95\x9C", "?", 1},
        {"invalid UTF-8 byte", "a\xFFz", "a?z", 1},
        {"encoded surrogate", "\xED\xA0\x80", "?", 1},
        {"two in a row", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81", "??", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::size_t replaced = 0;
        EXPECT_EQ(ui::toCp936(row.utf8, &replaced), Text(row.cp936));
        EXPECT_EQ(replaced, row.replaced);
    }
}

TEST(CodePageTest, BytesThatFormNoCharacterDecodeAsReplacement) {
    // "b" stands in a literal of its own because the escape before it would take it in as a
    // further hex digit.
    EXPECT_EQ(ui::fromCp936(Text("a\xFF" "b")), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(ui::codePointOf("\xFF"), -1);
    EXPECT_EQ(ui::codePointOf("\x80"), 0x20AC);
    EXPECT_EQ(ui::codePointOf("\xD6\xD0"), 0x4E2D);
}

}  // namespace
