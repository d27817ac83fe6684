// A desktop font: opening it from a file's bytes, and drawing shaped lines into a raster.

#include "font/desktopfont.h"

#include <algorithm>
#include <type_traits>

#include "impl.h"
#include "ink.h"

namespace font {

// Puts a thin public face over Impl, whose Faces object opens the font, holds its metrics and
// renders glyphs on demand. Both draw overloads run one template, which picks the glyphs of the
// wanted clusters, turns baseline positions into raster rows and columns, and passes the area on
// to the ink routines. A line's glyphs carry face numbers of this object's Faces, so a line has to
// be drawn by the font that shaped it.
DesktopFont::DesktopFont(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs Impl complete, and the header only declares
// it.
DesktopFont::~DesktopFont() = default;

std::unique_ptr<DesktopFont> DesktopFont::fromMemory(std::vector<std::uint8_t> bytes,
                                                     const std::string& name,
                                                     std::optional<int> size, OpenError& error,
                                                     const std::string& postscript) {
    auto impl = std::make_unique<Impl>();
    // The bytes are moved into Faces, since FreeType reads from them as long as the face is open.
    if (!impl->faces.openMemory(std::move(bytes), name, postscript, size, error)) return nullptr;
    // Plain new, as make_unique cannot reach the private constructor.
    return std::unique_ptr<DesktopFont>(new DesktopFont(std::move(impl)));
}

int DesktopFont::rows() const { return m->faces.rows(); }

int DesktopFont::size() const { return m->faces.size(); }

std::string DesktopFont::faceName() const { return m->faces.faceName(); }

namespace {

template <class Raster>
void drawOn(Faces& faces, const ShapedLine& line, std::size_t first, std::size_t last, int shift,
            Raster& raster, const DrawArea& area) {
    // The binary search, and the loop's stop at `last`, rely on glyphs being in ascending cluster
    // order.
    const auto from = std::lower_bound(
        line.glyphs.begin(), line.glyphs.end(), first,
        [](const PlacedGlyph& g, std::size_t cluster) { return g.cluster < cluster; });
    const int ascent = faces.ascent();
    for (auto it = from; it != line.glyphs.end() && it->cluster < last; ++it) {
        const GlyphBitmap& bitmap = faces.glyph(it->face, it->glyph);
        const int left = it->x + shift + bitmap.left;
        // Glyph heights count upwards from the baseline, raster rows downwards: area.top 10,
        // ascent 12, y 0 and bitmap.top 9 give row 13.
        const int top = area.top + ascent - it->y - bitmap.top;
        if constexpr (std::is_same_v<Raster, raster::BitRaster>) {
            inkGlyph(raster, left, top, bitmap, area);
        } else {
            // Rows are packed `pitch` bytes apart: a glyph 10 pixels wide has pitch 2, so its row
            // 3 starts at byte 6.
            for (int r = 0; r < bitmap.rows; ++r)
                inkRow(raster, left, top + r,
                       bitmap.bits.data() + static_cast<std::size_t>(r) * bitmap.pitch,
                       bitmap.width, area);
        }
    }
}

}  // namespace

void DesktopFont::draw(const ShapedLine& line, std::size_t first, std::size_t last, int shift,
                       raster::Raster& raster, const DrawArea& area) {
    drawOn(m->faces, line, first, last, shift, raster, area);
}

void DesktopFont::draw(const ShapedLine& line, std::size_t first, std::size_t last, int shift,
                       raster::BitRaster& raster, const DrawArea& area) {
    drawOn(m->faces, line, first, last, shift, raster, area);
}

}  // namespace font
