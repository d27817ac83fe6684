// Build tool: writes utf8proc's display widths and grapheme-cluster breaks as tables, for the
// web page, which has no utf8proc of its own (Debian ships it for the build machine only).
// Every code point's width, control flag and boundary class, then the break between two
// classes in each state of utf8proc's stateful rule, all asked of utf8proc itself.

#include <utf8proc.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kCodePoints = 0x110000;
constexpr int kBlockBits = 7;
constexpr int kBlockSize = 1 << kBlockBits;
constexpr int kClasses = 32;  // boundary classes are below this; checked

// Width in bits 0-1, a control character in bit 2, the boundary class from bit 3.
unsigned propertyOf(utf8proc_int32_t c) {
    const int width = utf8proc_charwidth(c);
    const bool control = utf8proc_category(c) == UTF8PROC_CATEGORY_CC;
    return static_cast<unsigned>(width) | (control ? 4u : 0u) |
           (static_cast<unsigned>(utf8proc_get_property(c)->boundclass) << 3);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: unicodegen OUTPUT.inc\n");
        return 2;
    }
    // Code points in blocks of 128, equal blocks stored once.
    std::vector<unsigned> blockOf;
    std::vector<std::vector<unsigned>> blocks;
    std::map<std::vector<unsigned>, unsigned> known;
    // Two code points of each boundary class (the first and the last), to ask the rule with.
    std::vector<std::vector<utf8proc_int32_t>> samples(kClasses);
    for (int start = 0; start < kCodePoints; start += kBlockSize) {
        std::vector<unsigned> block(kBlockSize);
        for (int i = 0; i < kBlockSize; ++i) {
            const utf8proc_int32_t c = start + i;
            const int width = utf8proc_charwidth(c);
            const int cls = utf8proc_get_property(c)->boundclass;
            if (width < 0 || width > 2 || cls >= kClasses) {
                std::fprintf(stderr, "unicodegen: U+%04X is out of the tables' range\n", c);
                return 1;
            }
            block[static_cast<std::size_t>(i)] = propertyOf(c);
            auto& s = samples[static_cast<std::size_t>(cls)];
            if (s.size() < 2)
                s.push_back(c);
            else
                s[1] = c;
        }
        const auto [it, added] = known.emplace(block, static_cast<unsigned>(blocks.size()));
        if (added) blocks.push_back(block);
        blockOf.push_back(it->second);
    }

    // The rule from each reachable state, for each class before and after: a break (bit 7) and
    // the next state. It must depend on the classes alone: both samples of a class agree.
    std::set<int> states{0};
    std::vector<int> queue{0};
    std::map<int, std::vector<unsigned>> rule;
    while (!queue.empty()) {
        const int state = queue.back();
        queue.pop_back();
        std::vector<unsigned> row(kClasses * kClasses, 0x80);
        for (int before = 0; before < kClasses; ++before) {
            for (int after = 0; after < kClasses; ++after) {
                const auto& b = samples[static_cast<std::size_t>(before)];
                const auto& a = samples[static_cast<std::size_t>(after)];
                if (b.empty() || a.empty()) continue;
                int seen = -1;
                for (const utf8proc_int32_t cb : b) {
                    for (const utf8proc_int32_t ca : a) {
                        utf8proc_int32_t next = state;
                        const bool brk = utf8proc_grapheme_break_stateful(cb, ca, &next);
                        if (next < 0 || next >= kClasses) {
                            std::fprintf(stderr, "unicodegen: state %d is out of range\n", next);
                            return 1;
                        }
                        const int entry = (brk ? 0x80 : 0) | next;
                        if (seen >= 0 && seen != entry) {
                            std::fprintf(stderr,
                                         "unicodegen: the break after U+%04X depends on more "
                                         "than its class\n",
                                         cb);
                            return 1;
                        }
                        seen = entry;
                        if (states.insert(next).second) queue.push_back(next);
                    }
                }
                row[static_cast<std::size_t>(before * kClasses + after)] =
                    static_cast<unsigned>(seen);
            }
        }
        rule[state] = row;
    }

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << "// Made by web/unicodegen.cpp from utf8proc " << utf8proc_version() << " (Unicode "
        << utf8proc_unicode_version() << "). Do not edit.\n";
    out << "inline constexpr int kBlockBits = " << kBlockBits << ";\n";
    out << "inline constexpr int kClasses = " << kClasses << ";\n";
    out << "inline constexpr unsigned short kBlockOf[] = {";
    for (std::size_t i = 0; i < blockOf.size(); ++i)
        out << (i % 24 ? "" : "\n") << blockOf[i] << ',';
    out << "};\n";
    out << "inline constexpr unsigned char kProperties[] = {";
    std::size_t n = 0;
    for (const auto& block : blocks)
        for (const unsigned p : block) out << (n++ % 24 ? "" : "\n") << p << ',';
    out << "};\n";
    // States are boundary classes; the table has a row for every class, unreachable ones 0x80.
    out << "inline constexpr unsigned char kBreaks[] = {";
    n = 0;
    for (int state = 0; state < kClasses; ++state) {
        const auto it = rule.find(state);
        for (int i = 0; i < kClasses * kClasses; ++i)
            out << (n++ % 24 ? "" : "\n")
                << (it == rule.end() ? 0x80u : it->second[static_cast<std::size_t>(i)]) << ',';
    }
    out << "};\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "unicodegen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
