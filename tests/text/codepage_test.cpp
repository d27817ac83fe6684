/*
 * Checks the conversions between UTF-8 and CP936 against iconv and against fixed examples. The
 * namespace byIconv rebuilds the conversions on iconv: it converts until iconv stops, puts in a
 * replacement, skips the character and goes on. The table-driven tests state the expected bytes
 * and counts outright. The CodePageTableTest group then runs through all code points, single bytes
 * and byte pairs, and a large set of malformed sequences, and compares each answer with byIconv's,
 * mostly through convertsAsIconv(). The two iconv converters are shared by the tests, so each
 * conversion starts by resetting its converter.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "text/codepage.h"
#include "text/text.h"
#include "text/utf8.h"

namespace {

using text::Text;

// The conversions as glibc's iconv makes them at run time, which the code page's tables were
// made from: every answer of the tables must be iconv's.
namespace byIconv {

// Owns one iconv descriptor for one direction. Copying is forbidden because two owners would close
// the same descriptor twice.
class Converter {
public:
    // iconv_open reports failure with the value -1, not with null. As the constructor then throws,
    // the destructor does not run and iconv_close is never given that value.
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can; stops at the first byte it cannot take. Returns false there.
    bool convert(const char*& in, std::size_t& inLeft, std::string& out) {
        // A call without input puts the descriptor back in its initial state, so nothing carries
        // over from an earlier conversion that stopped midway.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char buffer[1024];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            // iconv itself moves `in` forward and lowers `inLeft`. When it stops, both therefore
            // tell the caller where the character stands that it could not take.
            const std::size_t r = iconv(m_cd, const_cast<char**>(&in), &inLeft, &outPtr, &outLeft);
            // The output is kept before the result is looked at, because iconv may have converted
            // part of the input before it failed. For "a\xFFz" the "a" is saved here, and then
            // false is returned.
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            // E2BIG only means that the 1024-byte buffer is full; the loop goes on with it
            // emptied. Other errors concern the input and need the caller to skip something.
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
        }
        return true;
    }

private:
    iconv_t m_cd;
};

// Opened at the first call and kept for the whole run, since the exhaustive tests convert many
// thousands of short strings.
Converter& toGbk() {
    static Converter c("CP936", "UTF-8");
    return c;
}
Converter& fromGbk() {
    static Converter c("UTF-8", "CP936");
    return c;
}

// `replaced` counts each "?" put in, and `invalid` those of them that stood for malformed UTF-8,
// so it is never the greater of the two.
struct Converted {
    std::string bytes;
    std::size_t replaced = 0;
    std::size_t invalid = 0;
};

// Each stop of the converter costs one "?" and one step over the offending sequence. With
// "a\xF0\x9F\x98\x80z" it stops at 0xF0, skips the four bytes of the emoji and resumes at "z":
// "a?z", one replaced, none invalid. The length of the step and the verdict on malformed bytes
// come from text/utf8.h; iconv decides which characters convert.
Converted toCp936(std::string_view utf8) {
    Converted c;
    const char* in = utf8.data();
    std::size_t left = utf8.size();
    while (!toGbk().convert(in, left, c.bytes)) {
        const auto* s = reinterpret_cast<const unsigned char*>(in);
        const std::size_t skip = text::utf8Length(s, left);
        // A well-formed sequence that stops the converter is a character the code page lacks,
        // which counts as replaced only.
        c.invalid += !text::wellFormedUtf8(s, left);
        c.bytes += '?';
        ++c.replaced;
        in += skip;
        left -= skip;
    }
    return c;
}

// Puts U+FFFD, in UTF-8 the bytes EF BF BD, for whatever iconv refuses. A pair with the form of
// lead and trail byte is skipped whole, even if no character is assigned to it; otherwise one byte
// is skipped, so that the byte after it is still decoded.
std::string fromCp936(std::string_view bytes) {
    std::string out;
    const char* in = bytes.data();
    std::size_t left = bytes.size();
    while (!fromGbk().convert(in, left, out)) {
        out += "\xEF\xBF\xBD";
        const std::size_t skip =
            Text::charLength(std::string_view(in, left), 0) == 2 && left >= 2 ? 2 : 1;
        in += skip;
        left -= skip;
    }
    return out;
}

// Gives -1 unless the bytes decode to exactly one character. The code point is put together from
// the UTF-8 that iconv returns: D6 D0 becomes E4 B8 AD, the lead byte gives 4, and the two
// continuation bytes make it 0x138 and then 0x4E2D.
long codePointOf(std::string_view bytes) {
    std::string utf8;
    const char* in = bytes.data();
    std::size_t left = bytes.size();
    if (!fromGbk().convert(in, left, utf8) || utf8.empty()) return -1;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = text::utf8Length(s, utf8.size());
    // More UTF-8 than its first character means that the input held several, as "ab" does.
    if (n != utf8.size()) return -1;
    if (n == 1) return s[0];
    // The mask drops the length marker of the lead byte: for n = 3 it is 0xFF >> 4 = 0x0F.
    long cp = s[0] & (0xFF >> (n + 1));
    for (std::size_t i = 1; i < n; ++i) cp = (cp << 6) | (s[i] & 0x3F);
    return cp;
}

}  // namespace byIconv

// Writes two digits and a space for each byte. The space after the last one is why the failure
// message below goes on without a space of its own.
std::string hexBytes(std::string_view bytes) {
    std::string s;
    char b[4];
    for (const char c : bytes) {
        // Without the cast a byte such as 0xD6 could be negative as a char and print as FFFFFFD6.
        // The four places of the buffer hold the two digits, the space and the closing zero.
        std::snprintf(b, sizeof b, "%02X ", static_cast<unsigned char>(c));
        s += b;
    }
    return s;
}

// Whether toCp936 gives iconv's bytes and counts for `utf8`.
testing::AssertionResult convertsAsIconv(std::string_view utf8) {
    // Starting from 99 rather than 0 shows up a count that the conversion failed to write.
    std::size_t replaced = 99, invalid = 99;
    const Text got = text::toCp936(utf8, &replaced, &invalid);
    const byIconv::Converted want = byIconv::toCp936(utf8);
    if (got.bytes() == want.bytes && replaced == want.replaced && invalid == want.invalid)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "UTF-8 " << hexBytes(utf8) << "gives " << hexBytes(got.bytes()) << "(" << replaced
           << " replaced, " << invalid << " invalid), iconv " << hexBytes(want.bytes) << "("
           << want.replaced << ", " << want.invalid << ")";
}

TEST(TextTest, CharacterSplitFollowsLeadAndTrailBytes) {
    struct Row {
        const char* name;
        std::string bytes;
        std::size_t offset;
        std::size_t length;
    };
    // A pair needs both a lead byte that can start one and a trail byte of at least 0x40 other
    // than 0x7F. If either fails, the first byte stands alone with length 1, and a split never
    // reaches past the end of the string.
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

// Each row is checked in both directions, so it can only hold text that survives the round trip.
// Characters the code page lacks belong in the next test.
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
        EXPECT_EQ(text::toCp936(row.utf8), Text(row.cp936));
        EXPECT_EQ(text::fromCp936(Text(row.cp936)), row.utf8);
    }
}

TEST(CodePageTest, WhatTheCodePageLacksBecomesAQuestionMark) {
    struct Row {
        const char* name;
        std::string utf8;
        const char* cp936;
        std::size_t replaced;
        std::size_t invalid;    // how many of the replaced were no valid UTF-8
        std::u32string lacked;  // the characters the code page lacks, each once
    };
    // The number of "?" does not follow from the number of bad bytes: the surrogate ED A0 80 gives
    // one for three bytes, the cut sequence E4 BD gives two for two. Malformed bytes count in both
    // numbers but are never named in `lacked`.
    const Row rows[] = {
        // characters the code page lacks
        {"emoji beyond the BMP", "a\xF0\x9F\x98\x80z", "a?z", 1, 0, U"\U0001F600"},
        {"Korean", "\xED\x95\x9C", "?", 1, 0, U"\uD55C"},
        {"two in a row", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81", "??", 2, 0, U"\U0001F600\U0001F601"},
        {"the same one twice, named once", "\xC3\x9F\xE4\xB8\xAD\xC3\x9F", "?\xD6\xD0?", 2, 0,
         U"\u00DF"},
        // a tag character (U+E0061) is dropped, as iconv drops it, so that an emoji's tag
        // sequence becomes one "?"
        {"tag character", "a\xF3\xA0\x81\xA1z", "az", 0, 0, U""},
        // bytes that are no UTF-8
        {"invalid UTF-8 byte", "a\xFFz", "a?z", 1, 1, U""},
        {"encoded surrogate", "\xED\xA0\x80", "?", 1, 1, U""},
        {"overlong NUL", "\xC0\x80", "?", 1, 1, U""},
        {"sequence cut at the end", "\xE4\xBD", "??", 2, 2, U""},
        {"lone continuation byte in Chinese", "\xE4\xB8\xAD\x80", "\xD6\xD0?", 1, 1, U""},
        {"both kinds", "\xFF\xF0\x9F\x98\x80", "??", 2, 1, U"\U0001F600"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::size_t replaced = 99, invalid = 99;
        EXPECT_EQ(text::toCp936(row.utf8, &replaced, &invalid), Text(row.cp936));
        EXPECT_EQ(replaced, row.replaced);
        EXPECT_EQ(invalid, row.invalid);
        // The limit of 10 is above what any row lacks, so the list is complete here; the limit
        // itself is tested after the loop.
        const std::vector<char32_t> lacked = text::lackedCharacters(row.utf8, 10);
        EXPECT_EQ(std::u32string(lacked.begin(), lacked.end()), row.lacked);
    }
    EXPECT_EQ(text::lackedCharacters("\xC3\x9F\xED\x95\x9C\xF0\x9F\x98\x80", 2),
              (std::vector<char32_t>{0xDF, 0xD55C}))
        << "at most as many as asked for, the first ones";
    std::size_t replaced = 99, invalid = 99;
    text::toCp936("plain", &replaced, &invalid);
    EXPECT_EQ(replaced + invalid, 0u) << "counts are reset for text with nothing to replace";
}

TEST(CodePageTest, AsciiIsTheSameBytesInBoth) {
    // ASCII text skips the converter; beside a Chinese character it goes through it, and both
    // ways must give the same bytes.
    std::string ascii;
    // The zero byte is among the 128, so the conversions must go by the length of the string and
    // not stop at a terminator.
    for (int b = 0; b < 0x80; ++b) ascii += static_cast<char>(b);
    EXPECT_EQ(text::toCp936(ascii), Text(ascii));
    EXPECT_EQ(text::toCp936(ascii + "中"), Text(ascii + "\xD6\xD0"));
    EXPECT_EQ(text::fromCp936(Text(ascii)), ascii);
    EXPECT_EQ(text::fromCp936(Text(ascii + "\xD6\xD0")), ascii + "中");
}

TEST(CodePageTest, BytesThatFormNoCharacterDecodeAsReplacement) {
    // The literals are split because a hexadecimal escape takes in all the hex digits that follow:
    // "\xFFb" would be read as one escape.
    EXPECT_EQ(text::fromCp936(Text("a\xFF"
                                   "b")),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(text::codePointOf("\xFF"), -1);
    EXPECT_EQ(text::codePointOf("\x80"), 0x20AC);
    EXPECT_EQ(text::codePointOf("\xD6\xD0"), 0x4E2D);
}

TEST(CodePageTableTest, EveryCodePointConvertsAsIconvConvertsIt) {
    // In runs of 256 code points (surrogates have no UTF-8); a run that differs is taken one
    // code point at a time, so that the failure names it.
    const auto isSurrogate = [](char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; };
    // 0x110000 code points make 4352 runs. The eight runs from U+D800 to U+DFFF hold nothing but
    // surrogates and stay empty.
    for (char32_t first = 0; first <= 0x10FFFF; first += 256) {
        std::string run;
        for (char32_t cp = first; cp < first + 256; ++cp)
            if (!isSurrogate(cp)) run += text::utf8Of(cp);
        if (run.empty()) continue;
        // Every character that becomes "?" is named as lacking, and no other.
        std::size_t replaced = 0;
        // The two counts can be compared because each code point occurs once in a run:
        // lackedCharacters() names a character once, while `replaced` counts each occurrence. The
        // limit of 256 is the size of a run, so the list is never cut short.
        text::toCp936(run, &replaced);
        EXPECT_EQ(text::lackedCharacters(run, 256).size(), replaced)
            << "from U+" << std::hex << static_cast<unsigned long>(first);
        if (convertsAsIconv(run)) continue;
        for (char32_t cp = first; cp < first + 256; ++cp) {
            if (isSurrogate(cp)) continue;
            // Not fatal, so that each code point of the run that differs is reported.
            EXPECT_TRUE(convertsAsIconv(text::utf8Of(cp)));
        }
    }
}

TEST(CodePageTableTest, MalformedUtf8IsReplacedAsWithIconv) {
    // Every two bytes; three and four bytes with every lead from 0xE0 and every second byte,
    // the rest at the edges of the continuation range.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            ASSERT_TRUE(convertsAsIconv(std::string{static_cast<char>(a), static_cast<char>(b)}));
    // 0x7F and 0x80, and 0xBF and 0xC0, lie on either side of the two ends of the continuation
    // range; 0x41 is a plain letter.
    const unsigned char edges[] = {0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    for (int a = 0xE0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            for (const unsigned char c : edges) {
                const std::string three{static_cast<char>(a), static_cast<char>(b),
                                        static_cast<char>(c)};
                ASSERT_TRUE(convertsAsIconv(three));
                // With 0x80 added, a four-byte lead can find its last byte, as in F0 9F 80 80. The
                // "A" in the next check shows where conversion resumes after a broken sequence.
                ASSERT_TRUE(convertsAsIconv(three + "\x80"));
                ASSERT_TRUE(convertsAsIconv(three + "A"));
            }
}

TEST(CodePageTableTest, EveryByteAndBytePairDecodesAsIconvDecodesIt) {
    // All 256 single bytes and 65536 pairs, unassigned ones included. Two ASCII bytes are among
    // the pairs: they decode to two characters, so their code point is -1 while their text must
    // still come out whole.
    std::vector<std::string> sequences;
    for (int a = 0; a < 256; ++a) {
        sequences.push_back(std::string(1, static_cast<char>(a)));
        for (int b = 0; b < 256; ++b)
            sequences.push_back(std::string{static_cast<char>(a), static_cast<char>(b)});
    }
    int characters = 0;
    for (const std::string& s : sequences) {
        const long cp = text::codePointOf(s);
        ASSERT_EQ(cp, byIconv::codePointOf(s)) << hexBytes(s);
        ASSERT_EQ(text::fromCp936(Text(s)), byIconv::fromCp936(s)) << hexBytes(s);
        characters += cp >= 0;
    }
    // Agreement alone would also hold if both sides answered -1 throughout; the count shows that
    // real characters were compared.
    EXPECT_GT(characters, 20000) << "the two-byte characters of GBK";
}

}  // namespace
