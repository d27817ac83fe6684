#include "convert/pictures.h"

#include <cstring>

namespace convert {
namespace {

// Writes the cells of columns first … last of row y at p, and returns the end.
char* writeRow(char* p, const ui::Raster& raster, int first, int last, int y, const char* ink,
               const char* blank, std::size_t cellLength) {
    for (int x = first; x <= last; ++x) {
        std::memcpy(p, isWhiteCell(raster.pixelAt(x, y)) ? blank : ink, cellLength);
        p += cellLength;
    }
    std::memcpy(p, kLineBreak.data(), kLineBreak.size());
    return p + kLineBreak.size();
}

}  // namespace

std::size_t horizontalPictureSize(std::size_t textLength, std::size_t charsLength) {
    return kGlyphRows * (kPixelsPerByte * textLength * charsLength + kLineBreak.size());
}

void appendHorizontalPicture(std::string& out, const ui::Raster& raster, std::size_t textLength,
                             const ui::Text& chars) {
    const std::size_t start = out.size();
    out.resize(start + horizontalPictureSize(textLength, chars.length()));
    const std::string blank(chars.length(), ' ');
    const int columns = static_cast<int>(kPixelsPerByte * textLength);
    char* p = out.data() + start;
    for (int y = 1; y <= kGlyphRows; ++y)
        p = writeRow(p, raster, 1, columns, y, chars.data(), blank.data(), chars.length());
}

std::size_t verticalPictureSize(std::span<const std::int32_t> widths, std::size_t charsLength) {
    std::size_t size = 0;
    for (const std::int32_t w : widths) {
        size += kGlyphRows * (kPixelsPerByte * static_cast<std::size_t>(w) * charsLength +
                              kLineBreak.size());
        if (w == 2) size += kLineBreak.size();
    }
    return size;
}

void appendVerticalPicture(std::string& out, const ui::Raster& raster,
                           std::span<const std::int32_t> widths, const ui::Text& chars) {
    const std::size_t start = out.size();
    out.resize(start + verticalPictureSize(widths, chars.length()));
    const std::string blank(chars.length(), ' ');
    char* p = out.data() + start;
    int x0 = 0;
    for (const std::int32_t w : widths) {
        const int columns = kPixelsPerByte * w;
        for (int y = 1; y <= kGlyphRows; ++y)
            p = writeRow(p, raster, x0 + 1, x0 + columns, y, chars.data(), blank.data(),
                         chars.length());
        if (w == 2) {
            std::memcpy(p, kLineBreak.data(), kLineBreak.size());
            p += kLineBreak.size();
        }
        x0 += columns;
    }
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
