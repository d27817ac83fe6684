// UTF-8 and code page 936 over tables generated at build time from glibc's iconv ("CP936", see
// cp936gen.cpp): the conversions iconv would make, without loading its GBK module at run time.

#include "text/codepage.h"

#include <algorithm>
#include <cstdint>

#include "cp936_tables.inc"

namespace text {
namespace {

// Length of the UTF-8 sequence starting at `s` (at least 1, so that a bad byte is skipped alone).
std::size_t utf8Length(const unsigned char* s, std::size_t left) {
    const unsigned char b = s[0];
    std::size_t n = b < 0x80           ? 1
                    : (b >> 5) == 0x6  ? 2
                    : (b >> 4) == 0xE  ? 3
                    : (b >> 3) == 0x1E ? 4
                                       : 1;
    if (n > left) return 1;
    for (std::size_t i = 1; i < n; ++i)
        if ((s[i] & 0xC0) != 0x80) return 1;
    return n;
}

// Whether `s` starts with a well-formed UTF-8 sequence: no overlong form, no surrogate, nothing
// above U+10FFFF.
bool wellFormedUtf8(const unsigned char* s, std::size_t left) {
    const unsigned char b = s[0];
    const auto cont = [&](std::size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return i < left && s[i] >= lo && s[i] <= hi;
    };
    if (b < 0x80) return true;
    if (b >= 0xC2 && b <= 0xDF) return cont(1);
    if (b == 0xE0) return cont(1, 0xA0) && cont(2);
    if (b == 0xED) return cont(1, 0x80, 0x9F) && cont(2);
    if (b >= 0xE1 && b <= 0xEF) return cont(1) && cont(2);
    if (b == 0xF0) return cont(1, 0x90) && cont(2) && cont(3);
    if (b >= 0xF1 && b <= 0xF3) return cont(1) && cont(2) && cont(3);
    if (b == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3);
    return false;
}

// The code point of the well-formed sequence of `n` bytes at `s`.
char32_t decodeUtf8(const unsigned char* s, std::size_t n) {
    if (n == 1) return s[0];
    char32_t cp = s[0] & (0xFF >> (n + 1));
    for (std::size_t i = 1; i < n; ++i) cp = (cp << 6) | (s[i] & 0x3F);
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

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
    std::string out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    std::size_t bad = 0;
    std::size_t malformed = 0;
    for (std::size_t i = 0; i < size;) {
        if (s[i] < 0x80) {
            out += static_cast<char>(s[i++]);
            continue;
        }
        const std::size_t left = size - i;
        const std::size_t n = utf8Length(s + i, left);
        if (!wellFormedUtf8(s + i, left)) {
            // A byte that is no UTF-8: one "?" for the bytes it seems to start.
            out += '?';
            ++bad;
            ++malformed;
            i += n;
            continue;
        }
        const char32_t cp = decodeUtf8(s + i, n);
        i += n;
        if (const unsigned bytes = encode(cp)) {
            if (bytes > 0xFF) out += static_cast<char>(bytes >> 8);
            out += static_cast<char>(bytes & 0xFF);
        } else if (!silent(cp)) {
            // A character the code page lacks.
            out += '?';
            ++bad;
        }
    }
    if (replaced) *replaced = bad;
    if (invalid) *invalid = malformed;
    return Text(std::move(out));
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
