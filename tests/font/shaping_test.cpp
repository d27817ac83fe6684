// Shaping in a desktop font against the same lines shaped by a font that has shaped nothing
// before: what a face answers (the glyph of a character, a glyph's advance) is kept from line to
// line, and must be the same however many lines came first.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <utf8proc.h>

#include "font/desktopfont.h"

namespace {

std::unique_ptr<font::DesktopFont> faceOf(const char* path, int size) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    font::OpenError error;
    auto font = font::DesktopFont::fromMemory(std::move(bytes), path, size, error);
    EXPECT_NE(font, nullptr) << error.message;
    return font;
}

// A shaped line as text, field by field.
std::string shown(const font::ShapedLine& line) {
    std::string s =
        "width " + std::to_string(line.width) + ", missing " + std::to_string(line.missing) + ";";
    for (const font::Cluster& c : line.clusters)
        s += " [" + std::to_string(c.offset) + "+" + std::to_string(c.length) + " at " +
             std::to_string(c.x) + " by " + std::to_string(c.advance) + "]";
    for (const font::PlacedGlyph& g : line.glyphs)
        s += " " + std::to_string(g.face) + ":" + std::to_string(g.glyph) + "@" +
             std::to_string(g.x) + "," + std::to_string(g.y) + "/" + std::to_string(g.cluster);
    return s;
}

TEST(ShapingTest, ALineIsShapedAlikeHoweverManyLinesCameBefore) {
    // Characters 1024 apart on lines of their own (U+0041 'A', U+0441 'с', U+0841, U+E041 that
    // no face here has), so that the fresh font sees no two of them; a mark that composes with
    // its base, full-width and right-to-left text.
    const std::vector<std::string> lines = {
        "A Wa AV",        "\u0441\u0430 z",  "\uE041 z",          "\u0841 z",
        "e\u0301 \u00E9", "Hello, 世界! 12", "中文 ｆｕｌｌ　宽", "سلام abc שלום",
    };
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/opentype/unifont/unifont.otf"}) {
        SCOPED_TRACE(path);
        auto warm = faceOf(path, 16);
        ASSERT_NE(warm, nullptr);
        font::ShapedLine line;
        for (int round = 0; round < 2; ++round)
            for (const std::string& text : lines) {
                SCOPED_TRACE(text);
                auto fresh = faceOf(path, 16);
                ASSERT_NE(fresh, nullptr);
                font::ShapedLine expected;
                fresh->shape(text, expected);
                warm->shape(text, line);
                EXPECT_EQ(shown(line), shown(expected));
            }
    }
}

TEST(ShapingTest, ClustersStartWhereUtf8procBreaksGraphemes) {
    // Between ASCII characters the shaper breaks without asking; every other pair, and what
    // follows, as utf8proc says with its state carried through the line.
    const std::vector<std::string> lines = {
        "ab\r\ncd",
        "a\r\rb\n\nc",
        "\x01\x7f a\tb",
        "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7x\U0001F1E9\U0001F1EA\U0001F1EB",
        "a\U0001F469\u200D\U0001F469\u200D\U0001F467y\u200Dz",
        "e\u0301a\u0308\u0308 b",
        "\u0600"
        "12 1\u0600"
        "2",
        "\uD55Ca\u1100\u1161\u11A8b",
        "\u0915\u094D\u0937x\u0915\u094D\u200D\u0937",
    };
    auto font = faceOf("/usr/share/fonts/opentype/unifont/unifont.otf", 16);
    ASSERT_NE(font, nullptr);
    font::ShapedLine line;
    for (const std::string& text : lines) {
        SCOPED_TRACE(text);
        std::vector<std::size_t> expected;
        utf8proc_int32_t state = 0, before = -1;
        for (std::size_t at = 0; at < text.size();) {
            utf8proc_int32_t c = 0;
            const auto n =
                utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()) + at,
                                 static_cast<utf8proc_ssize_t>(text.size() - at), &c);
            ASSERT_GT(n, 0);
            if (before < 0 || utf8proc_grapheme_break_stateful(before, c, &state))
                expected.push_back(at);
            before = c;
            at += static_cast<std::size_t>(n);
        }
        font->shape(text, line);
        std::vector<std::size_t> starts;
        for (const font::Cluster& c : line.clusters) starts.push_back(c.offset);
        EXPECT_EQ(starts, expected);
    }
}

}  // namespace
