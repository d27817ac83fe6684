// Shaping a line as the desktop does: grapheme clusters (utf8proc), a face for each, the
// bidirectional levels and order (FriBidi), and the glyphs of each run (HarfBuzz), in a time
// that grows with the line and no faster.

#include <fribidi.h>
#include <hb.h>
#include <utf8proc.h>

#include <algorithm>
#include <limits>

#include "font/desktopfont.h"
#include "impl.h"

namespace font {
namespace {

// Whether a character of this bidirectional type leaves a line's levels at 0 whatever is
// around it, in a paragraph whose direction is found from its text: left-to-right letters,
// European numbers (which a left-to-right context makes left-to-right) and the neutral and weak
// types. Right-to-left letters, Arabic numbers and the explicit embeddings and isolates do not.
bool leftToRightOnly(FriBidiCharType t) {
    switch (t) {
        case FRIBIDI_TYPE_LTR:
        case FRIBIDI_TYPE_EN:
        case FRIBIDI_TYPE_ES:
        case FRIBIDI_TYPE_ET:
        case FRIBIDI_TYPE_CS:
        case FRIBIDI_TYPE_NSM:
        case FRIBIDI_TYPE_BN:
        case FRIBIDI_TYPE_BS:
        case FRIBIDI_TYPE_SS:
        case FRIBIDI_TYPE_WS:
        case FRIBIDI_TYPE_ON:
            return true;
        default:
            return false;
    }
}

// Characters that HarfBuzz's default shaper (that of these scripts) gives, in a plain face (see
// Faces::plain) that has them, their own glyph and its advance and nothing else: no marks,
// joiners or other default ignorables, no control characters, nothing it composes, reorders
// or mirrors left to right, nothing that continues a cluster.
bool placedAlone(char32_t c) {
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFF && c != 0xAD) ||
           (c >= 0x2010 && c <= 0x2027) || (c >= 0x3000 && c <= 0x3029) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF5E);
}
bool placedAloneScript(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_LATIN || s == HB_SCRIPT_HAN;
}

// Spaces, punctuation and combining marks have no script of their own; shape() gives them that of
// the text around them.
bool sharedScript(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// Rounds 64ths of a pixel to the nearest whole pixel, halves upwards: 95 gives 1, 96 gives 2, and
// -32 gives 0.
int pixels(std::int64_t v) { return static_cast<int>((v + 32) >> 6); }

// Unicode's stream-safe limit: at most this many non-starters (combining class other than 0) in
// a row are shaped. HarfBuzz takes time in the square of a run of marks on one base (half a minute
// for the longest line), and marks stacked that high are far outside the picture's rows.
// Those past the limit stay in their cluster's bytes and draw nothing.
constexpr int kMostNonStarters = 30;

}  // namespace

void DesktopFont::shape(std::string_view utf8, ShapedLine& line) {
    Impl& s = *m;
    line.width = 0;
    line.clusters.clear();
    line.glyphs.clear();
    line.missing = 0;
    line.invalid = 0;
    s.chars.clear();
    s.byteOf.clear();
    s.graphemeOf.clear();
    s.graphemeStart.clear();

    // Characters, and the grapheme clusters they make; a byte that is no UTF-8 is "?".
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
    utf8proc_int32_t state = 0;
    int nonStarters = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        utf8proc_int32_t c = p[at];
        utf8proc_ssize_t n = 1;
        // ASCII, as most text is, without asking: one byte, no combining class.
        const bool ascii = c < 0x80;
        if (!ascii) {
            n = utf8proc_iterate(p + at, static_cast<utf8proc_ssize_t>(utf8.size() - at), &c);
            if (n <= 0 || c < 0) {
                c = '?';
                n = 1;
                ++line.invalid;
            }
        }
        nonStarters = !ascii && utf8proc_get_property(c)->combining_class ? nonStarters + 1 : 0;
        if (nonStarters > kMostNonStarters) {
            at += static_cast<std::size_t>(n);
            continue;
        }
        bool starts = s.chars.empty();
        if (!starts) {
            const char32_t before = s.chars.back();
            if (before < 0x80 && c < 0x80) {
                // Between two ASCII characters a grapheme breaks but within CR LF, and no
                // sequence that the break's state follows (regional indicators, emoji with
                // joiners, Indic conjuncts) runs on through either: the state starts anew.
                starts = !(before == '\r' && c == '\n');
                state = 0;
            } else {
                starts = utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(before), c,
                                                          &state);
            }
        }
        if (starts) s.graphemeStart.push_back(s.chars.size());
        s.graphemeOf.push_back(s.graphemeStart.size() - 1);
        s.chars.push_back(static_cast<char32_t>(c));
        s.byteOf.push_back(at);
        at += static_cast<std::size_t>(n);
    }
    s.byteOf.push_back(utf8.size());
    const std::size_t count = s.chars.size();
    const std::size_t graphemes = s.graphemeStart.size();
    if (!count) return;
    s.graphemeStart.push_back(count);

    // The levels of the Unicode bidirectional algorithm, the line's end at the paragraph's; all
    // 0 for a line of left-to-right text alone, without asking.
    std::vector<FriBidiCharType>& types = s.types;
    std::vector<FriBidiLevel>& levels = s.levels;
    types.resize(count);
    levels.assign(count, 0);
    const auto* chars = reinterpret_cast<const FriBidiChar*>(s.chars.data());
    const auto n = static_cast<FriBidiStrIndex>(count);
    fribidi_get_bidi_types(chars, n, types.data());
    if (!std::all_of(types.begin(), types.end(), leftToRightOnly)) {
        s.brackets.resize(count);
        FriBidiParType base = FRIBIDI_PAR_ON;
        fribidi_get_bracket_types(chars, n, types.data(), s.brackets.data());
        if (!fribidi_get_par_embedding_levels_ex(types.data(), s.brackets.data(), n, &base,
                                                 levels.data()) ||
            !fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), n, 0, base, levels.data(),
                                  nullptr, nullptr))
            std::fill(levels.begin(), levels.end(), FriBidiLevel{0});
    }

    // Runs of graphemes that share a face, a level and a script.
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    if (!s.asciiScriptKnown) {
        for (char32_t c = 0; c < 128; ++c) s.asciiScript[c] = hb_unicode_script(unicode, c);
        s.asciiScriptKnown = true;
    }
    std::vector<ShapingRun>& runs = s.runs;
    runs.clear();
    std::vector<std::uint8_t>& lacked = s.lacked;
    lacked.assign(graphemes, 0);
    hb_script_t script = HB_SCRIPT_COMMON;
    for (std::size_t g = 0; g < graphemes; ++g) {
        const std::size_t c0 = s.graphemeStart[g], c1 = s.graphemeStart[g + 1];
        std::optional<std::uint32_t> face = m->faces.faceFor(&s.chars[c0], c1 - c0);
        if (!face) ++line.missing;
        lacked[g] = face != 0u;
        const hb_script_t own = s.chars[c0] < 128 ? s.asciiScript[s.chars[c0]]
                                                  : hb_unicode_script(unicode, s.chars[c0]);
        if (!sharedScript(own)) {
            script = own;
            // Leading shared characters take the first real script.
            for (ShapingRun& r : runs)
                if (sharedScript(r.script)) r.script = own;
        }
        const ShapingRun next{g, g + 1, face.value_or(0), levels[c0], script};
        if (!runs.empty() && runs.back().face == next.face && runs.back().level == next.level &&
            (runs.back().script == next.script || sharedScript(own)))
            runs.back().last = g + 1;
        else
            runs.push_back(next);
    }

    // The runs in visual order: each sequence at a level or above reversed, highest first.
    std::vector<std::size_t>& order = s.order;
    order.resize(runs.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    FriBidiLevel highest = 0, lowestOdd = std::numeric_limits<FriBidiLevel>::max();
    for (const ShapingRun& r : runs) {
        highest = std::max(highest, r.level);
        if (r.level % 2) lowestOdd = std::min(lowestOdd, r.level);
    }
    for (FriBidiLevel level = highest; level >= lowestOdd && level > 0; --level)
        for (std::size_t k = 0; k < order.size();) {
            if (runs[order[k]].level < level) {
                ++k;
                continue;
            }
            std::size_t end = k;
            while (end < order.size() && runs[order[end]].level >= level) ++end;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(k),
                         order.begin() + static_cast<std::ptrdiff_t>(end));
            k = end;
        }

    // Shape each run with the whole line as its context; place its glyphs along the pen.
    std::vector<std::int64_t>& start = s.start;
    std::vector<std::int64_t>& advance = s.advance;
    std::vector<std::uint8_t>& hasGlyph = s.hasGlyph;
    start.assign(graphemes, std::numeric_limits<std::int64_t>::max());
    advance.assign(graphemes, 0);
    hasGlyph.assign(graphemes, 0);
    std::int64_t pen = 0;
    // A glyph of the run of `face` for the character at `cluster`, moved by the offsets.
    const auto place = [&](std::uint32_t face, std::uint32_t glyph, std::size_t cluster,
                           hb_position_t xOffset, hb_position_t yOffset, hb_position_t xAdvance) {
        const std::size_t g = s.graphemeOf[cluster];
        line.glyphs.push_back({face, glyph, pixels(pen + xOffset), pixels(yOffset), g});
        start[g] = std::min(start[g], pen);
        advance[g] += xAdvance;
        hasGlyph[g] = 1;
        pen += xAdvance;
    };
    for (const std::size_t k : order) {
        const ShapingRun& r = runs[k];
        hb_font_t* font = m->faces.hbFont(r.face);
        const auto offset = static_cast<unsigned>(s.graphemeStart[r.first]);
        const auto length = static_cast<int>(s.graphemeStart[r.last] - offset);
        // Left to right in a plain face, characters that HarfBuzz would give their own glyphs
        // and advances alone are given them here, from the same answers of the same font.
        const char32_t* first = s.chars.data() + offset;
        const char32_t* const end = first + length;
        if (r.level % 2 == 0 && placedAloneScript(r.script) && m->faces.plain(r.face)) {
            s.plainGlyphs.clear();
            for (const char32_t* c = first; c != end; ++c) {
                hb_codepoint_t glyph = 0;
                if (!placedAlone(*c) || !hb_font_get_nominal_glyph(font, *c, &glyph)) break;
                s.plainGlyphs.push_back(glyph);
            }
            if (s.plainGlyphs.size() == static_cast<std::size_t>(length)) {
                for (std::size_t i = 0; i < s.plainGlyphs.size(); ++i)
                    place(r.face, s.plainGlyphs[i], offset + i, 0, 0,
                          hb_font_get_glyph_h_advance(font, s.plainGlyphs[i]));
                continue;
            }
        }
        hb_buffer_clear_contents(s.buffer);
        hb_buffer_add_utf32(s.buffer, reinterpret_cast<const std::uint32_t*>(s.chars.data()),
                            static_cast<int>(count), offset, length);
        hb_buffer_set_direction(s.buffer, r.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(s.buffer, r.script);
        hb_buffer_set_language(s.buffer, hb_language_get_default());
        hb_shape(font, s.buffer, nullptr, 0);
        unsigned glyphs = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(s.buffer, &glyphs);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(s.buffer, &glyphs);
        for (unsigned i = 0; i < glyphs; ++i)
            place(r.face, info[i].codepoint, info[i].cluster, pos[i].x_offset, pos[i].y_offset,
                  pos[i].x_advance);
    }
    // Never less than nothing, whatever a face's positioning says.
    line.width = std::max(pixels(pen), 0);

    // Clusters: a grapheme that a ligature took into the one before it joins that one.
    std::vector<std::size_t>& clusterOf = s.clusterOf;
    std::vector<std::int64_t>& clusterStart = s.clusterStart;
    std::vector<std::int64_t>& clusterAdvance = s.clusterAdvance;
    clusterOf.assign(graphemes, 0);
    clusterStart.clear();
    clusterAdvance.clear();
    for (std::size_t g = 0; g < graphemes; ++g) {
        const std::size_t c0 = s.graphemeStart[g], c1 = s.graphemeStart[g + 1];
        const bool space = std::all_of(s.chars.begin() + static_cast<std::ptrdiff_t>(c0),
                                       s.chars.begin() + static_cast<std::ptrdiff_t>(c1),
                                       [](char32_t c) { return c == U' '; });
        if (hasGlyph[g] || line.clusters.empty()) {
            line.clusters.push_back({s.byteOf[c0], 0, 0, 0, space, false});
            clusterStart.push_back(hasGlyph[g] ? start[g] : 0);
            clusterAdvance.push_back(0);
        } else {
            line.clusters.back().space = line.clusters.back().space && space;
        }
        Cluster& c = line.clusters.back();
        c.length = s.byteOf[c1] - c.offset;
        c.lacked = c.lacked || lacked[g];
        if (hasGlyph[g]) {
            clusterStart.back() = std::min(clusterStart.back(), start[g]);
            clusterAdvance.back() += advance[g];
        }
        clusterOf[g] = line.clusters.size() - 1;
    }
    for (std::size_t k = 0; k < line.clusters.size(); ++k) {
        line.clusters[k].x = pixels(clusterStart[k]);
        line.clusters[k].advance =
            std::max(pixels(clusterStart[k] + clusterAdvance[k]) - line.clusters[k].x, 0);
    }
    for (PlacedGlyph& glyph : line.glyphs) glyph.cluster = clusterOf[glyph.cluster];
    // By cluster, so that a cluster's glyphs are found together (as a left-to-right line's are).
    const auto byCluster = [](const PlacedGlyph& a, const PlacedGlyph& b) {
        return a.cluster < b.cluster;
    };
    if (!std::is_sorted(line.glyphs.begin(), line.glyphs.end(), byCluster))
        std::stable_sort(line.glyphs.begin(), line.glyphs.end(), byCluster);
}

}  // namespace font
