#pragma once

// Pictures of a line in a desktop font: the line shaped and drawn by the font layer, one row of
// cells a pixel row from the face's ascent to its descent, one cell a pixel of its advance.
// charpic-cli's --font and the web page's faces both write them here.

#include <cstddef>
#include <string>
#include <vector>

#include "convert/picture.h"
#include "font/desktopfont.h"
#include "raster/raster.h"

namespace convert {

/// Writes the pictures of shaped lines of one font, with rasters kept from picture to picture.
class FacePictures {
public:
    explicit FacePictures(font::DesktopFont& font) : m_font(font) {}

    /// Cells of the horizontal picture of `line`: its rows by its width.
    std::size_t horizontalCells(const font::ShapedLine& line) const;
    /// Appends the horizontal picture of `line` in `style`, trimmed where `trim` (the lines above
    /// the first ink and below the last are left out, and the columns outside the ink's).
    void writeHorizontal(const font::ShapedLine& line, bool trim, const PictureStyle& style,
                         std::string& out);
    /// Lines and cells of the vertical picture of `line`, untrimmed.
    struct Size {
        std::size_t lines = 0;
        std::size_t cells = 0;
    };
    Size verticalSize(const font::ShapedLine& line, const std::vector<bool>& wide) const;
    /// Appends the vertical picture of `line`: one block a cluster, as wide as its advance,
    /// stacked in text order, with an empty line after each cluster k where wide[k], as the
    /// panel's vertical picture has after a full-width character.
    void writeVertical(const font::ShapedLine& line, const std::vector<bool>& wide, bool trim,
                       const PictureStyle& style, std::string& out);

private:
    font::DesktopFont& m_font;
    // The line drawn from (1, 1) as the panel draws a text, one bit a pixel, and planned as the
    // panel's pictures are, so that writePicture writes both; their memory kept from line to line.
    raster::BitRaster m_raster;
    PicturePlan m_plan;
};

}  // namespace convert
