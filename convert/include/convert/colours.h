#pragma once

// The colours of a picture's inked cells: CSS colours read from the command line, and what a
// terminal (SGR) or a page (CSS) is given for them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace convert {

/// A colour as its three 8-bit channels.
struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

/// A CSS colour: one of the 148 named colours (any case) or #rrggbb; unset for anything else.
std::optional<Rgb> parseCssColour(std::string_view text);

/// What a terminal is given for a colour: 24-bit, or the nearest of its 256.
enum class ColourDepth { TrueColour, Palette256 };

/// Which way a gradient runs over a picture: over its columns, left to right, or over its
/// lines, top to bottom.
enum class GradientAxis { Columns, Lines };

/// The colours of a picture's inked cells. No stops: no colour; one: every inked cell in it;
/// more: a gradient from the first to the last along `axis`, in equal steps between stops.
/// Blank cells are never coloured.
struct Colouring {
    std::vector<Rgb> stops;
    GradientAxis axis = GradientAxis::Columns;
    ColourDepth depth = ColourDepth::TrueColour;

    bool on() const { return !stops.empty(); }
};

/// The colour at position `at` of `count` (0 ≤ at < count) along the gradient; the first stop
/// when count is 1.
Rgb gradientAt(const std::vector<Rgb>& stops, std::size_t at, std::size_t count);

/// The colours of gradientAt(stops, at, count) for at = 0, 1, … count − 1 in turn, the same,
/// with no division for each (a gradient's colours are made for every column of a picture).
class GradientWalk {
public:
    GradientWalk(const std::vector<Rgb>& stops, std::size_t count);
    /// The colour at the next position, from 0 on; the last one past count − 1.
    Rgb next() {
        if (m_still) return m_stillColour;
        const Rgb c{static_cast<std::uint8_t>(m_quotient[0]),
                    static_cast<std::uint8_t>(m_quotient[1]),
                    static_cast<std::uint8_t>(m_quotient[2])};
        m_rem += m_step;
        if (m_rem >= m_den) {
            m_stop += static_cast<std::size_t>(m_rem / m_den);
            m_rem %= m_den;
            startStretch();
            return c;
        }
        for (int ch = 0; ch < 3; ++ch) {
            m_quotient[ch] += m_addQuotient[ch];
            m_remainder[ch] += m_addRemainder[ch];
            if (m_remainder[ch] >= m_den) m_remainder[ch] -= m_den, ++m_quotient[ch];
        }
        return c;
    }

private:
    // Starts the stretch from stop m_stop to the next one, at remainder m_rem.
    void startStretch();

    const std::vector<Rgb>& m_stops;
    // Whether every colour from here on is m_stillColour: a single stop, or the last one.
    bool m_still = false;
    Rgb m_stillColour{};
    // Position at·(k − 1) along the k stops, as a stop and a remainder of den = count − 1;
    // the position grows by k − 1 at each step.
    std::int64_t m_den = 0;
    std::int64_t m_step = 0;
    std::size_t m_stop = 0;
    std::int64_t m_rem = 0;
    // Each channel's a·(den − rem) + b·rem + den/2 as quotient and remainder of den, and what
    // a step adds to them within a stretch.
    std::int64_t m_quotient[3] = {};
    std::int64_t m_remainder[3] = {};
    std::int64_t m_addQuotient[3] = {};
    std::int64_t m_addRemainder[3] = {};
};

/// The index (16 … 255) of the colour of the xterm 256-colour palette nearest to `c`, among its
/// 6×6×6 cube and its 24 greys (the first 16 differ from one terminal to the next).
int nearestPaletteColour(Rgb c);

/// The SGR sequence that sets the foreground to `c` at `depth`, and the one that sets it back to
/// the terminal's default.
std::string sgrForeground(Rgb c, ColourDepth depth);
inline constexpr std::string_view kSgrDefaultForeground = "\x1b[39m";

/// `c` as CSS writes it: #rrggbb.
std::string cssHex(Rgb c);

}  // namespace convert
