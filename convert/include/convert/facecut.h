#pragma once

// A line in a desktop font cut to a width, as charpic-cli --font -w and the web page cut it:
// between clusters, a pixel column of the picture a pixel of their advance, each piece shaped
// alone.

#include <cstddef>
#include <functional>
#include <string_view>

#include "font/desktopfont.h"

namespace convert {

/// Cuts lines of one font, with the shaped lines kept from line to line.
class FaceCutter {
public:
    explicit FaceCutter(font::DesktopFont& font) : m_font(font) {}

    /// A piece of a cut line, shaped, and whether a cluster alone is wider than the width.
    using Draw = std::function<void(const font::ShapedLine& piece, bool tooWide)>;

    /// Cuts `utf8Line` into pieces at most `maxWidth` pixel columns wide (the spaces at a cut
    /// left out) and gives each to `draw` in order. A long line is shaped a window at a time, so
    /// that its shaping takes no more memory than a window's; a piece that its own shaping makes
    /// wider than its clusters were within the line (a cut Arabic word takes other joining forms)
    /// is cut again, so that every piece fits but where a cluster alone is wider. A line that is
    /// one piece, spaces and all, is given as it was shaped.
    void cut(std::string_view utf8Line, std::size_t maxWidth, const Draw& draw);

private:
    void cutShaped(std::string_view utf8, const font::ShapedLine& line, std::size_t cells,
                   const Draw& draw);

    font::DesktopFont& m_font;
    font::ShapedLine m_line;
    font::ShapedLine m_piece;
};

}  // namespace convert
