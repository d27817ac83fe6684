// Shaping in a desktop font: a line shaped alike however many lines came before (what a face
// answers, the glyph of a character and a glyph's advance, is kept from line to line), clusters
// where utf8proc breaks graphemes, and a plain face's runs placed as HarfBuzz places them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <hb-ft.h>
#include <hb-ot.h>
#include <utf8proc.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "desktopface.h"
#include "font/desktopfont.h"

namespace {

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
        auto warm = desktopFace(path, 16);
        ASSERT_NE(warm, nullptr);
        font::ShapedLine line;
        for (int round = 0; round < 2; ++round)
            for (const std::string& text : lines) {
                SCOPED_TRACE(text);
                auto fresh = desktopFace(path, 16);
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
    auto font = desktopFace("/usr/share/fonts/opentype/unifont/unifont.otf", 16);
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

TEST(ShapingTest, APlainFacesTextIsPlacedAsHarfBuzzPlacesIt) {
    // Unifont has no lookups: the letters, punctuation and ideographs that HarfBuzz would give
    // their own glyphs and advances alone are placed without it. Each line is one run, shaped
    // here by HarfBuzz over FreeType as the font layer asks it.
    const char* path = "/usr/share/fonts/opentype/unifont/unifont.otf";
    // Every character of the ranges so placed, 40 to a line, and lines of text.
    std::vector<std::string> lines = {
        "你好，世界！（ABC）“引号” 7",
        "Hello, world! 0xDEADBEEF",
    };
    const std::pair<char32_t, char32_t> ranges[] = {
        {0x20, 0x7E},     {0xA1, 0xAC},     {0xAE, 0xFF},    {0x2010, 0x2027},
        {0x3000, 0x3029}, {0x4E00, 0x9FFF}, {0xFF01, 0xFF5E}};
    for (const auto& [from, to] : ranges)
        for (char32_t c = from; c <= to;) {
            std::string text;
            for (int n = 0; n < 40 && c <= to; ++n, ++c) {
                utf8proc_uint8_t bytes[4];
                const auto length = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), bytes);
                text.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
            }
            lines.push_back(text);
        }
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face ft = nullptr;
    ASSERT_EQ(FT_New_Face(library, path, 0, &ft), 0);
    ASSERT_EQ(FT_Set_Pixel_Sizes(ft, 0, 16), 0);
    hb_font_t* hb = hb_ft_font_create_referenced(ft);
    hb_ft_font_set_load_flags(hb, FT_LOAD_TARGET_MONO);
    EXPECT_EQ(hb_ot_layout_table_get_lookup_count(hb_font_get_face(hb), HB_OT_TAG_GSUB), 0u);
    EXPECT_EQ(hb_ot_layout_table_get_lookup_count(hb_font_get_face(hb), HB_OT_TAG_GPOS), 0u);
    hb_buffer_t* buffer = hb_buffer_create();
    auto font = desktopFace(path, 16);
    ASSERT_NE(font, nullptr);
    font::ShapedLine line;
    for (const std::string& text : lines) {
        SCOPED_TRACE(text);
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, -1);
        // The run's script: its first that is not shared (Common, Inherited), as the font
        // layer takes it; each line is a run of one script.
        hb_script_t script = HB_SCRIPT_COMMON;
        unsigned length = 0;
        const hb_glyph_info_t* chars = hb_buffer_get_glyph_infos(buffer, &length);
        for (unsigned i = 0; i < length && script == HB_SCRIPT_COMMON; ++i) {
            const hb_script_t own =
                hb_unicode_script(hb_unicode_funcs_get_default(), chars[i].codepoint);
            if (own != HB_SCRIPT_COMMON && own != HB_SCRIPT_INHERITED && own != HB_SCRIPT_UNKNOWN)
                script = own;
        }
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, script);
        hb_buffer_set_language(buffer, hb_language_get_default());
        hb_shape(hb, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        const auto pixels = [](std::int64_t v) { return std::to_string((v + 32) >> 6); };
        std::string expected;
        std::int64_t pen = 0;
        for (unsigned i = 0; i < count; ++i) {
            expected += " " + std::to_string(info[i].codepoint) + "@" +
                        pixels(pen + pos[i].x_offset) + "," + pixels(pos[i].y_offset);
            pen += pos[i].x_advance;
        }
        font->shape(text, line);
        std::string actual;
        for (const font::PlacedGlyph& g : line.glyphs)
            actual += " " + std::to_string(g.glyph) + "@" + std::to_string(g.x) + "," +
                      std::to_string(g.y);
        EXPECT_EQ(actual, expected);
        EXPECT_EQ(line.width, (pen + 32) >> 6);
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(hb);
    FT_Done_FreeType(library);
}

}  // namespace
