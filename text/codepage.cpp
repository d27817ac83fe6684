// UTF-8 and code page 936 over tables generated at build time from glibc's iconv ("CP936", see
// cp936gen.cpp): the conversions iconv would make, without loading its GBK module at run time.

#include "text/codepage.h"

#include <algorithm>
#include <cstdint>

#include "cp936_tables.inc"
#include "text/utf8.h"

namespace text {
namespace {

// The bytes of a code point from U+0080: lead << 8 | trail, one byte as itself, 0 for none.
unsigned encode(char32_t cp) {
    if (cp > 0xFFFF) return 0;
    return cp936::kEncode[cp936::kEncodeBlock[cp >> cp936::kBlockBits] << cp936::kBlockBits |
                          (cp & ((1u << cp936::kBlockBits) - 1))];
}

// Whether iconv takes the code point without writing anything (the Unicode tag characters).
bool silent(char32_t cp) {
    return std::any_of(cp936::kSilent.begin(), cp936::kSilent.end(),
                       [cp](const auto& r) { return cp >= r[0] && cp <= r[1]; });
}

// Whether toCp936 makes a well-formed character from U+0080 on "?".
bool lacks(char32_t cp) { return !encode(cp) && !silent(cp); }

// The code point of the character at `s` from 0x80, and its bytes in `length`; 0 when those
// bytes form no character.
char32_t decodeCp936(const unsigned char* s, std::size_t left, std::size_t& length) {
    length = 1;
    if (const char32_t cp = cp936::kDecodeSingle[s[0] - 0x80]) return cp;
    if (left < 2 || s[0] < cp936::kLeadFirst || s[0] > cp936::kLeadLast ||
        s[1] < cp936::kTrailFirst || s[1] > cp936::kTrailLast)
        return 0;
    length = 2;
    return cp936::kDecodePair[(s[0] - cp936::kLeadFirst) * cp936::kTrails +
                              (s[1] - cp936::kTrailFirst)];
}

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
}

}  // namespace

Text toCp936(std::string_view utf8, std::size_t* replaced, std::size_t* invalid) {
    if (replaced) *replaced = 0;
    if (invalid) *invalid = 0;
    if (isAscii(utf8)) return Text(utf8);
    // No character takes more bytes in code page 936 than in UTF-8 (nor a "?" more than the
    // bytes it stands for), so the text is written into as many bytes as the UTF-8 has.
    std::string out(utf8.size(), '\0');
    char* o = out.data();
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    std::size_t bad = 0;
    std::size_t malformed = 0;
    for (std::size_t i = 0; i < size;) {
        if (s[i] < 0x80) {
            *o++ = static_cast<char>(s[i++]);
            continue;
        }
        const std::size_t left = size - i;
        const std::size_t n = utf8Length(s + i, left);
        if (!wellFormedUtf8(s + i, left)) {
            // A byte that is no UTF-8: one "?" for the bytes it seems to start.
            *o++ = '?';
            ++bad;
            ++malformed;
            i += n;
            continue;
        }
        const char32_t cp = decodeUtf8(s + i, n);
        i += n;
        if (lacks(cp)) {
            *o++ = '?';
            ++bad;
        } else if (const unsigned bytes = encode(cp)) {
            if (bytes > 0xFF) *o++ = static_cast<char>(bytes >> 8);
            *o++ = static_cast<char>(bytes & 0xFF);
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    if (replaced) *replaced = bad;
    if (invalid) *invalid = malformed;
    return Text(std::move(out));
}

std::vector<char32_t> lackedCharacters(std::string_view utf8, std::size_t most) {
    std::vector<char32_t> lacked;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    for (std::size_t i = 0; i < utf8.size() && lacked.size() < most;) {
        const std::size_t left = utf8.size() - i;
        const std::size_t n = s[i] < 0x80 ? 1 : utf8Length(s + i, left);
        if (s[i] >= 0x80 && wellFormedUtf8(s + i, left)) {
            const char32_t cp = decodeUtf8(s + i, n);
            if (lacks(cp) && std::find(lacked.begin(), lacked.end(), cp) == lacked.end())
                lacked.push_back(cp);
        }
        i += n;
    }
    return lacked;
}

std::string fromCp936(const Text& text) {
    if (isAscii(text.bytes())) return text.bytes();
    std::string out;
    out.reserve(text.length() * 3 / 2);
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.length();
    for (std::size_t i = 0; i < size;) {
        if (s[i] < 0x80) {
            out += static_cast<char>(s[i++]);
            continue;
        }
        std::size_t length = 1;
        if (const char32_t cp = decodeCp936(s + i, size - i, length)) {
            appendUtf8(out, cp);
        } else {
            // Bytes that form no character: a lead and trail go together, anything else alone.
            out += "\xEF\xBF\xBD";
            length = text.charLengthAt(i);
        }
        i += length;
    }
    return out;
}

long codePointOf(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > 2) return -1;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    if (s[0] < 0x80) return bytes.size() == 1 ? s[0] : -1;
    std::size_t length = 1;
    const char32_t cp = decodeCp936(s, bytes.size(), length);
    return cp != 0 && length == bytes.size() ? static_cast<long>(cp) : -1;
}

}  // namespace text
