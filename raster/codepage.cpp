#include "raster/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace raster {
namespace {

// One converter per direction, opened on first use and kept for the process.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can; stops at the first byte it cannot take. Returns false there.
    bool convert(const char*& in, std::size_t& inLeft, std::string& out) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char buffer[1024];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t r = iconv(m_cd, const_cast<char**>(&in), &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
        }
        return true;
    }

private:
    iconv_t m_cd;
};

Converter& toGbk() {
    static Converter c("CP936", "UTF-8");
    return c;
}
Converter& fromGbk() {
    static Converter c("UTF-8", "CP936");
    return c;
}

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

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
}

}  // namespace

Text toCp936(std::string_view utf8, std::size_t* replaced, std::size_t* invalid) {
    if (replaced) *replaced = 0;
    if (invalid) *invalid = 0;
    // ASCII is the same in both, and the converter need not even be opened for it.
    if (isAscii(utf8)) return Text(utf8);
    std::string out;
    out.reserve(utf8.size());
    const char* in = utf8.data();
    std::size_t left = utf8.size();
    std::size_t bad = 0;
    std::size_t malformed = 0;
    while (!toGbk().convert(in, left, out)) {
        // A character the code page lacks, or a byte that is no UTF-8: one "?" for it.
        const auto* s = reinterpret_cast<const unsigned char*>(in);
        const std::size_t skip = utf8Length(s, left);
        malformed += !wellFormedUtf8(s, left);
        out += '?';
        ++bad;
        in += skip;
        left -= skip;
    }
    if (replaced) *replaced = bad;
    if (invalid) *invalid = malformed;
    return Text(std::move(out));
}

std::string fromCp936(const Text& text) {
    if (isAscii(text.bytes())) return text.bytes();
    std::string out;
    out.reserve(text.length() * 3 / 2);
    const char* in = text.data();
    std::size_t left = text.length();
    while (!fromGbk().convert(in, left, out)) {
        out += "\xEF\xBF\xBD";
        const std::size_t skip =
            Text::charLength(std::string_view(in, left), 0) == 2 && left >= 2 ? 2 : 1;
        in += skip;
        left -= skip;
    }
    return out;
}

long codePointOf(std::string_view bytes) {
    std::string utf8;
    const char* in = bytes.data();
    std::size_t left = bytes.size();
    if (!fromGbk().convert(in, left, utf8) || utf8.empty()) return -1;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8Length(s, utf8.size());
    if (n != utf8.size()) return -1;  // more than one character
    if (n == 1) return s[0];
    long cp = s[0] & (0xFF >> (n + 1));
    for (std::size_t i = 1; i < n; ++i) cp = (cp << 6) | (s[i] & 0x3F);
    return cp;
}

}  // namespace raster
