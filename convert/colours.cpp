// The colours of a picture: CSS's named colours, gradients, and SGR and CSS for them.

#include "convert/colours.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace convert {
namespace {

// Turns colour text into RGB, blends stops into gradients, and writes a colour as an SGR sequence
// or CSS hex. Names are found by binary search in a sorted constant table. A gradient can be had
// in two ways: gradientAt works out one position from scratch, while GradientWalk keeps a quotient
// and remainder per channel for moving along by additions. Both use whole numbers with the same
// rounding term. For terminals limited to 256 colours, the SGR writer first maps the colour to a
// palette index.
struct NamedColour {
    std::string_view name;
    std::uint32_t rgb;  // 0xRRGGBB
};

// The named colours of CSS Color Module Level 4, in the order of their names.
constexpr NamedColour kNamedColours[] = {
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"grey", 0x808080},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};
// Catches an entry dropped or added by mistake; the order is checked separately below.
static_assert(std::size(kNamedColours) == 148);
// Sorted by name, for the search below. (The classic algorithms: Emscripten's C++ library
// lacks the ranges ones.)
constexpr bool byName(const NamedColour& a, const NamedColour& b) { return a.name < b.name; }
// The binary search in parseCssColour relies on this order: a misplaced name could be missed
// though it is in the table, so the build fails instead.
static_assert(std::is_sorted(std::begin(kNamedColours), std::end(kNamedColours), byName));

// Each cast keeps the low eight bits of the shifted value: for 0xFFA500, the shift by 8 leaves
// 0xFFA5 and the cast leaves 0xA5 as green.
constexpr Rgb rgbOf(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v)};
}

// An optional, since 0 is a valid digit and could not also mean failure.
std::optional<int> hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// The six levels of each channel of the palette's cube, and its greys 8, 18, … 238.
constexpr int kCubeLevels[] = {0, 95, 135, 175, 215, 255};

// Squared distance, with no root taken: callers only compare distances, and the order is the same.
int distance(Rgb a, int r, int g, int b) {
    const int dr = a.r - r, dg = a.g - g, db = a.b - b;
    return dr * dr + dg * dg + db * db;
}

}  // namespace

// Accepts exactly "#" and six hex digits, or a name in any ASCII case. Nothing is trimmed, and a
// short form such as "#fff" goes on to the name search, where it matches nothing and gives
// nullopt.
std::optional<Rgb> parseCssColour(std::string_view text) {
    if (text.size() == 7 && text[0] == '#') {
        std::uint32_t v = 0;
        for (const char c : text.substr(1)) {
            const std::optional<int> d = hexDigit(c);
            if (!d) return std::nullopt;
            // Shifts the earlier digits up by four bits, so six digits fill the low 24 bits with
            // red on top.
            v = v << 4 | static_cast<std::uint32_t>(*d);
        }
        return rgbOf(v);
    }
    // The table is in lower case, so the text is folded in a copy; doing it by hand keeps it
    // independent of the locale.
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Finds the first name not less than the text, which need not be equal: "blac" lands on
    // "black". Hence the comparison afterwards, made only once the end has been ruled out.
    const auto it = std::lower_bound(
        std::begin(kNamedColours), std::end(kNamedColours), std::string_view(lower),
        [](const NamedColour& c, std::string_view name) { return c.name < name; });
    if (it == std::end(kNamedColours) || it->name != lower) return std::nullopt;
    return rgbOf(it->rgb);
}

Rgb gradientAt(const std::vector<Rgb>& stops, std::size_t at, std::size_t count) {
    // One position or one stop has nothing to blend, and returning here also keeps the divisor
    // below from being zero. No stops at all give a default Rgb.
    if (stops.size() < 2 || count < 2) return stops.empty() ? Rgb{} : stops.front();
    // Exactly, in whole numbers: position at·(k − 1)/(count − 1) along the k stops.
    const std::size_t den = count - 1;
    // Positions past the end are held at the last one. With 3 stops and a count of 5, position 3
    // gives 3·2 = 6 over a divisor of 4: stop 1, remainder 2, so halfway from stop 1 to stop 2.
    const std::size_t pos = std::min(at, den) * (stops.size() - 1);
    const std::size_t i = pos / den, rem = pos % den;
    // The last position lands exactly on the last stop, which has no successor to blend with.
    if (i + 1 >= stops.size()) return stops.back();
    const auto mix = [&](std::uint8_t a, std::uint8_t b) {
        // Adding half the divisor rounds to nearest: halfway from 0 to 255 with a divisor of 4 is
        // (510 + 2) / 4 = 128.
        return static_cast<std::uint8_t>((a * (den - rem) + b * rem + den / 2) / den);
    };
    const Rgb a = stops[i], b = stops[i + 1];
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

// The empty cases are tested before subtracting because both sizes are unsigned, and 0 − 1 would
// wrap to a huge value.
GradientWalk::GradientWalk(const std::vector<Rgb>& stops, std::size_t count)
    : m_stops(stops),
      m_den(count > 1 ? static_cast<std::int64_t>(count - 1) : 0),
      m_step(stops.empty() ? 0 : static_cast<std::int64_t>(stops.size() - 1)) {
    // A walk with nothing to blend is marked still with one fixed colour, so startStretch, which
    // divides by m_den and needs a stop, is not reached.
    if (stops.size() < 2 || m_den == 0) {
        m_still = true;
        m_stillColour = stops.empty() ? Rgb{} : stops.front();
        return;
    }
    startStretch();
}

// Sets up the blend between stop m_stop and the next, beginning m_rem parts of m_den into the
// stretch. Both must be up to date before the call, as every channel's state is derived from them.
void GradientWalk::startStretch() {
    // At the last stop there is no further stretch, so the colour stays fixed from here.
    if (m_stop + 1 >= m_stops.size()) {
        m_still = true;
        m_stillColour = m_stops.back();
        return;
    }
    const Rgb a = m_stops[m_stop], b = m_stops[m_stop + 1];
    const std::int64_t from[3] = {a.r, a.g, a.b}, to[3] = {b.r, b.g, b.b};
    for (int ch = 0; ch < 3; ++ch) {
        // The same numerator as in gradientAt, rounding term included. Keeping its remainder
        // beside the quotient loses nothing, so repeated additions do not drift.
        const std::int64_t x = from[ch] * (m_den - m_rem) + to[ch] * m_rem + m_den / 2;
        m_quotient[ch] = x / m_den;
        m_remainder[ch] = x % m_den;
        // A step adds (b − a)·(k − 1), split by den rounding down, so that the remainder
        // added is from 0 to den − 1.
        const std::int64_t add = (to[ch] - from[ch]) * m_step;
        std::int64_t q = add / m_den, r = add % m_den;
        // C++ division truncates towards zero, so a falling channel needs this correction: −255
        // over 4 gives −63 and −3, which becomes −64 and 1, the same sum.
        if (r < 0) r += m_den, --q;
        m_addQuotient[ch] = q;
        m_addRemainder[ch] = r;
    }
}

// Gives an index from 16 to 255; the first 16 are left out because terminals let users redefine
// them.
int nearestPaletteColour(Rgb c) {
    // The cube's nearest colour is each channel's nearest level; the nearest grey, the one
    // nearest the channels' mean. Then the nearer of the two.
    const auto level = [](int v) {
        int best = 0;
        // The strict comparison leaves a tie with the lower level: 115 is 20 from both 95 and 135,
        // and takes 95.
        for (int k = 1; k < 6; ++k)
            if (std::abs(kCubeLevels[k] - v) < std::abs(kCubeLevels[best] - v)) best = k;
        return best;
    };
    const int r = level(c.r), g = level(c.g), b = level(c.b);
    const int cube = distance(c, kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]);
    int grey = 0;
    for (int k = 1; k < 24; ++k)
        if (distance(c, 8 + 10 * k, 8 + 10 * k, 8 + 10 * k) <
            distance(c, 8 + 10 * grey, 8 + 10 * grey, 8 + 10 * grey))
            grey = k;
    const int level24 = 8 + 10 * grey;
    // Grey wins only when strictly nearer. For 128, 128, 128 the cube offers 135 in each channel,
    // at 3·49 = 147, while grey 12 is exactly 128, so the index is 244.
    if (distance(c, level24, level24, level24) < cube) return 232 + grey;
    // The cube counts blue fastest and red slowest. Orange, 255, 165, 0, has levels 5, 3 and 0: 16
    // + 180 + 18 = 214.
    return 16 + 36 * r + 6 * g + b;
}

// Only switches the foreground colour on; the string holds no reset, so the colour lasts until
// another sequence changes it.
std::string sgrForeground(Rgb c, ColourDepth depth) {
    if (depth == ColourDepth::Palette256)
        return "\x1b[38;5;" + std::to_string(nearestPaletteColour(c)) + "m";
    return "\x1b[38;2;" + std::to_string(c.r) + ";" + std::to_string(c.g) + ";" +
           std::to_string(c.b) + "m";
}

std::string cssHex(Rgb c) {
    // Room for "#", six digits and the terminating null; each channel, at most 255, takes exactly
    // two digits.
    char s[8];
    std::snprintf(s, sizeof s, "#%02x%02x%02x", c.r, c.g, c.b);
    return s;
}

}  // namespace convert
