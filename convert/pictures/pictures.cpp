#include "convert/pictures.h"

#include <algorithm>
#include <cstring>

namespace convert {
namespace {

// Writes the cells of columns first … last of row y at p, and returns the end.
char* writeRow(char* p, const ui::Raster& raster, int first, int last, int y,
               const PictureStyle& style) {
    for (int x = first; x <= last; ++x) {
        const std::string_view cell = isWhiteCell(raster.pixelAt(x, y)) ? style.blank : style.ink;
        std::memcpy(p, cell.data(), cell.size());
        p += cell.size();
    }
    std::memcpy(p, style.lineBreak.data(), style.lineBreak.size());
    return p + style.lineBreak.size();
}

// The most bytes a line of `columns` cells can take in `style`.
std::size_t lineBound(std::size_t columns, const PictureStyle& style) {
    return columns * std::max(style.ink.size(), style.blank.size()) + style.lineBreak.size();
}

}  // namespace

std::size_t horizontalPictureSize(std::size_t textLength, std::size_t charsLength) {
    return kGlyphRows * (kPixelsPerByte * textLength * charsLength + kLineBreak.size());
}

void appendHorizontalPicture(std::string& out, const ui::Raster& raster, std::size_t textLength,
                             const ui::Text& chars) {
    const std::string blank(chars.length(), ' ');
    appendHorizontalPicture(out, raster, textLength, PictureStyle{chars.bytes(), blank});
}

void appendHorizontalPicture(std::string& out, const ui::Raster& raster, std::size_t textLength,
                             const PictureStyle& style) {
    const std::size_t start = out.size();
    const int columns = static_cast<int>(kPixelsPerByte * textLength);
    out.resize(start + kGlyphRows * lineBound(static_cast<std::size_t>(columns), style));
    char* p = out.data() + start;
    for (int y = 1; y <= kGlyphRows; ++y) p = writeRow(p, raster, 1, columns, y, style);
    out.resize(static_cast<std::size_t>(p - out.data()));
}

std::size_t verticalPictureSize(std::span<const std::int32_t> widths, std::size_t charsLength) {
    std::size_t size = 0;
    for (const std::int32_t w : widths) {
        size += kGlyphRows *
                (kPixelsPerByte * static_cast<std::size_t>(w) * charsLength + kLineBreak.size());
        if (w == 2) size += kLineBreak.size();
    }
    return size;
}

void appendVerticalPicture(std::string& out, const ui::Raster& raster,
                           std::span<const std::int32_t> widths, const ui::Text& chars) {
    const std::string blank(chars.length(), ' ');
    appendVerticalPicture(out, raster, widths, PictureStyle{chars.bytes(), blank});
}

void appendVerticalPicture(std::string& out, const ui::Raster& raster,
                           std::span<const std::int32_t> widths, const PictureStyle& style) {
    const std::size_t start = out.size();
    std::size_t bound = 0;
    for (const std::int32_t w : widths)
        bound += kGlyphRows * lineBound(kPixelsPerByte * static_cast<std::size_t>(w), style) +
                 (w == 2 ? style.lineBreak.size() : 0);
    out.resize(start + bound);
    char* p = out.data() + start;
    int x0 = 0;
    for (const std::int32_t w : widths) {
        const int columns = kPixelsPerByte * w;
        for (int y = 1; y <= kGlyphRows; ++y)
            p = writeRow(p, raster, x0 + 1, x0 + columns, y, style);
        if (w == 2) {
            std::memcpy(p, style.lineBreak.data(), style.lineBreak.size());
            p += style.lineBreak.size();
        }
        x0 += columns;
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

std::vector<std::int32_t> characterWidths(const ui::Text& text) {
    std::vector<std::int32_t> widths;
    for (std::size_t i = 0; i < text.length();) {
        const std::size_t len = text.charLengthAt(i);
        widths.push_back(static_cast<std::int32_t>(len));
        i += len;
    }
    return widths;
}

}  // namespace convert
