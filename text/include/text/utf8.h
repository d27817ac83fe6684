#pragma once

// UTF-8, the program's one codec of it: reading a sequence, checking it and writing one.

#include <cstddef>
#include <string>

namespace text {

/// Length of the UTF-8 sequence starting at `s` (at least 1, so that a bad byte is skipped alone).
inline std::size_t utf8Length(const unsigned char* s, std::size_t left) {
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

/// Whether `s` starts with a well-formed UTF-8 sequence: no overlong form, no surrogate, nothing
/// above U+10FFFF.
inline bool wellFormedUtf8(const unsigned char* s, std::size_t left) {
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

/// The code point of the well-formed sequence of `n` bytes at `s`.
inline char32_t decodeUtf8(const unsigned char* s, std::size_t n) {
    if (n == 1) return s[0];
    char32_t cp = s[0] & (0xFF >> (n + 1));
    for (std::size_t i = 1; i < n; ++i) cp = (cp << 6) | (s[i] & 0x3F);
    return cp;
}

/// Appends the UTF-8 bytes of code point `cp` (below U+110000) to `out`.
inline void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
        return;
    }
    if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

/// The UTF-8 bytes of code point `cp`.
inline std::string utf8Of(char32_t cp) {
    std::string s;
    appendUtf8(s, cp);
    return s;
}

}  // namespace text
