// Build-time generator of the code page 936 tables: asks glibc's iconv ("CP936") about every
// Unicode code point and every one- and two-byte sequence, and writes what it answers as C++
// tables, so that a run of the programs converts without loading an iconv module.
// Usage: cp936gen OUTPUT.inc

#include <gnu/libc-version.h>
#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "text/text.h"
#include "text/utf8.h"

namespace {

constexpr int kBlockBits = 6;
constexpr int kBlockSize = 1 << kBlockBits;
constexpr int kLeadFirst = text::kLeadFirst, kLeadLast = text::kLeadLast;
constexpr int kTrailFirst = text::kTrailFirst, kTrailLast = text::kTrailLast;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "cp936gen: %s\n", what.c_str());
    std::exit(1);
}

std::string hex(unsigned long v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%lX", v);
    return buffer;
}

// One iconv call over the whole of `in`: what it wrote, how many bytes it took, and whether it
// took them all without an error.
struct Answer {
    std::string out;
    std::size_t taken = 0;
    bool ok = false;
};

class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            fail(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    Answer operator()(const std::string& in) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char buffer[64];
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t r = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
        Answer a;
        a.out.assign(buffer, static_cast<std::size_t>(outPtr - buffer));
        a.taken = in.size() - inLeft;
        a.ok = r != static_cast<std::size_t>(-1);
        if (!a.ok && errno != EILSEQ && errno != EINVAL)
            fail("iconv failed unexpectedly: errno " + std::to_string(errno));
        return a;
    }

private:
    iconv_t m_cd;
};

// The code points of a UTF-32LE string.
std::vector<char32_t> codePoints(const std::string& utf32) {
    std::vector<char32_t> cps;
    for (std::size_t i = 0; i + 4 <= utf32.size(); i += 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(utf32.data() + i);
        cps.push_back(static_cast<char32_t>(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24));
    }
    return cps;
}

struct Tables {
    // Code point (BMP) to bytes: lead << 8 | trail, a single byte as itself, 0 for none.
    std::vector<unsigned> encode = std::vector<unsigned>(0x10000, 0);
    // Code points iconv takes without writing anything, as ranges.
    std::vector<std::array<char32_t, 2>> silent;
    // Byte 0x80 + i alone to its code point, 0 for none.
    std::array<unsigned, 128> single{};
    // Lead, trail to code point, 0 for none.
    std::vector<unsigned> pair =
        std::vector<unsigned>((kLeadLast - kLeadFirst + 1) * (kTrailLast - kTrailFirst + 1), 0);
};

void askEncoder(Tables& t) {
    Converter toGbk("CP936", "UTF-8");
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;  // no UTF-8 for a surrogate
        const Answer a = toGbk(text::utf8Of(cp));
        if (!a.ok) continue;
        const auto* b = reinterpret_cast<const unsigned char*>(a.out.data());
        if (a.out.empty()) {
            if (!t.silent.empty() && t.silent.back()[1] == cp - 1)
                t.silent.back()[1] = cp;
            else
                t.silent.push_back({cp, cp});
            continue;
        }
        if (cp < 0x80) {
            // The converter passes ASCII through untouched: the table need not hold it.
            if (a.out.size() != 1 || b[0] != cp) fail("U+" + hex(cp) + " is not itself in CP936");
            continue;
        }
        if (cp > 0xFFFF)
            fail("U+" + hex(cp) + " beyond the BMP has bytes; the table holds the BMP");
        if (a.out.size() == 1 && b[0] >= 0x80)
            t.encode[cp] = b[0];
        else if (a.out.size() == 2 && b[0] >= kLeadFirst)
            t.encode[cp] = b[0] << 8 | b[1];
        else
            fail("U+" + hex(cp) + " gives bytes the table cannot hold");
    }
}

void askDecoder(Tables& t) {
    Converter fromGbk("UTF-32LE", "CP936");
    for (int b = 0; b < 256; ++b) {
        const Answer a = fromGbk(std::string(1, static_cast<char>(b)));
        const std::vector<char32_t> cps = codePoints(a.out);
        if (!a.ok) {
            if (!cps.empty() || b < 0x80) fail("byte " + hex(b) + " half converted");
            continue;
        }
        if (cps.size() != 1) fail("byte " + hex(b) + " gives " + std::to_string(cps.size()));
        if (b < 0x80) {
            if (cps[0] != static_cast<char32_t>(b)) fail("byte " + hex(b) + " is not ASCII");
            continue;
        }
        if (cps[0] == 0 || cps[0] > 0xFFFF) fail("byte " + hex(b) + " beyond the BMP");
        t.single[b - 0x80] = cps[0];
    }
    for (int lead = 0x80; lead < 256; ++lead) {
        const bool alone = t.single[lead - 0x80] != 0;
        for (int trail = 0; trail < 256; ++trail) {
            const std::string in{static_cast<char>(lead), static_cast<char>(trail)};
            const Answer a = fromGbk(in);
            const std::vector<char32_t> cps = codePoints(a.out);
            const std::string where = "bytes " + hex(lead) + " " + hex(trail);
            if (alone) {
                // A byte that is a character alone never starts a pair.
                if (cps.empty() || cps[0] != t.single[lead - 0x80]) fail(where + " pair up");
                continue;
            }
            if (!a.ok) {
                if (a.taken != 0 || !cps.empty()) fail(where + " fail half way");
                continue;
            }
            const bool inRange = lead >= kLeadFirst && lead <= kLeadLast && trail >= kTrailFirst &&
                                 trail <= kTrailLast && trail != 0x7F;
            if (cps.size() != 1 || !inRange) fail(where + " decode outside the lead/trail ranges");
            if (cps[0] == 0 || cps[0] > 0xFFFF || (cps[0] >= 0xD800 && cps[0] <= 0xDFFF))
                fail(where + " give U+" + hex(cps[0]));
            t.pair[(lead - kLeadFirst) * (kTrailLast - kTrailFirst + 1) + (trail - kTrailFirst)] =
                cps[0];
        }
    }
}

// Writes `values` as rows of 12.
void writeValues(std::ofstream& out, const std::vector<unsigned>& values, const char* indent) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        out << (i % 12 == 0 ? indent : " ") << hex(values[i]) << ',';
        if (i % 12 == 11 || i + 1 == values.size()) out << '\n';
    }
}

// Writes to a file beside `path`, renamed over it at the end: an interrupted build leaves no
// half table behind.
void write(const Tables& t, const std::string& path) {
    const std::string temporary = path + ".tmp";
    std::ofstream out(temporary);
    if (!out) fail("cannot write " + temporary);
    const std::string source = std::string("glibc ") + gnu_get_libc_version() + " iconv \"CP936\"";
    out << "// Code page 936 tables, generated from " << source
        << " by tools/cp936gen.cpp at build time:\n"
           "// a table of what that iconv answers, not written by hand. Do not edit.\n\n"
           "#include <array>\n#include <cstdint>\n\n"
           "namespace text::cp936 {\n\n"
           "constexpr const char* kSource = \""
        << "glibc " << gnu_get_libc_version() << " iconv CP936\";\n\n";

    // Two levels for the BMP: blocks of 64 code points, the all-empty block shared as block 0.
    std::vector<unsigned> blockOf;
    std::vector<unsigned> blocks(kBlockSize, 0);
    for (int first = 0; first < 0x10000; first += kBlockSize) {
        std::vector<unsigned> block(t.encode.begin() + first,
                                    t.encode.begin() + first + kBlockSize);
        bool empty = true;
        for (unsigned v : block) empty = empty && v == 0;
        if (empty) {
            blockOf.push_back(0);
            continue;
        }
        blockOf.push_back(static_cast<unsigned>(blocks.size() / kBlockSize));
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    out << "// UTF-8 to code page 936, for a BMP code point from U+0080: kEncode[kEncodeBlock[cp "
           ">> "
        << kBlockBits << "] * " << kBlockSize << " + (cp & " << kBlockSize - 1
        << ")]\n// is lead << 8 | trail, a single byte as itself, 0 when the code page lacks it.\n"
        << "constexpr int kBlockBits = " << kBlockBits << ";\n"
        << "constexpr std::array<std::uint16_t, " << blockOf.size() << "> kEncodeBlock{\n";
    writeValues(out, blockOf, "    ");
    out << "};\nconstexpr std::array<std::uint16_t, " << blocks.size() << "> kEncode{\n";
    writeValues(out, blocks, "    ");
    out << "};\n\n// Code points iconv takes without writing anything (first, last).\n"
        << "constexpr std::array<std::array<char32_t, 2>, " << t.silent.size() << "> kSilent{{\n";
    for (const auto& r : t.silent) out << "    {" << hex(r[0]) << ", " << hex(r[1]) << "},\n";
    out << "}};\n\n// Code page 936 to code points: a byte from 0x80 alone, 0 when it is no "
           "character alone.\nconstexpr std::array<char16_t, 128> kDecodeSingle{\n";
    writeValues(out, std::vector<unsigned>(t.single.begin(), t.single.end()), "    ");
    out << "};\n// A lead byte " << hex(kLeadFirst) << "-" << hex(kLeadLast) << " and a trail byte "
        << hex(kTrailFirst) << "-" << hex(kTrailLast)
        << ": kDecodePair[(lead - kLeadFirst) * kTrails + trail - kTrailFirst],\n"
           "// 0 when the pair is no character.\n"
        << "constexpr int kLeadFirst = " << hex(kLeadFirst) << ", kLeadLast = " << hex(kLeadLast)
        << ";\nconstexpr int kTrailFirst = " << hex(kTrailFirst)
        << ", kTrailLast = " << hex(kTrailLast)
        << ";\nconstexpr int kTrails = kTrailLast - kTrailFirst + 1;\n"
        << "constexpr std::array<char16_t, " << t.pair.size() << "> kDecodePair{\n";
    writeValues(out, t.pair, "    ");
    out << "};\n\n}  // namespace text::cp936\n";
    out.close();
    if (!out) fail("cannot write " + temporary);
    if (std::rename(temporary.c_str(), path.c_str()) != 0) fail("cannot rename to " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) fail("usage: cp936gen OUTPUT.inc");
    Tables t;
    askEncoder(t);
    askDecoder(t);
    write(t, argv[1]);
    return 0;
}
