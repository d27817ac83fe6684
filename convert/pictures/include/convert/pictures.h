#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/raster.h"
#include "ui/text.h"

namespace convert {

/// Rows scanned for a line of text, and columns scanned per byte of it.
inline constexpr int kGlyphRows = 12;
inline constexpr int kPixelsPerByte = 6;

/// Appended before every picture, in either layout.
inline constexpr std::string_view kPictureSeparator = "\r\n\r\n\r\n\r\n";
inline constexpr std::string_view kLineBreak = "\r\n";

/// The cell rule: a pixel that is exactly white becomes |chars| spaces, any other value (ink,
/// grey, kNoColour) becomes `chars` itself.
inline bool isWhiteCell(std::uint32_t pixel) { return pixel == ui::kWhite; }

/// What a picture is written with: the text of an inked pixel, that of a white one, and the end
/// of each line. The window writes D, |D| spaces and CR LF; another encoding of D (UTF-8 for a
/// terminal) may make ink and blank differ in length.
struct PictureStyle {
    std::string_view ink;
    std::string_view blank;
    std::string_view lineBreak = kLineBreak;
};

/// Bytes of the horizontal picture of a text of `textLength` bytes, separator not included; the
/// largest size_t when the size does not fit in one.
std::size_t horizontalPictureSize(std::size_t textLength, std::size_t charsLength);

/// Appends the horizontal picture: rows 1 … 12, columns 1 … 6·textLength of `raster`, each
/// pixel through the cell rule, each row ending in CR LF.
void appendHorizontalPicture(std::string& out, const ui::Raster& raster, std::size_t textLength,
                             const ui::Text& chars);
/// The same picture in `style`.
void appendHorizontalPicture(std::string& out, const ui::Raster& raster, std::size_t textLength,
                             const PictureStyle& style);

/// Bytes of the vertical picture for these character widths (1 or 2), separator not included;
/// the largest size_t when the size does not fit in one.
std::size_t verticalPictureSize(std::span<const std::int32_t> widths, std::size_t charsLength);

/// Appends the vertical picture: one block of 12 rows per width, 6·w columns each, starting
/// after the columns of the widths before it; a block of width 2 is followed by an empty line.
void appendVerticalPicture(std::string& out, const ui::Raster& raster,
                           std::span<const std::int32_t> widths, const ui::Text& chars);
/// The same picture in `style`.
void appendVerticalPicture(std::string& out, const ui::Raster& raster,
                           std::span<const std::int32_t> widths, const PictureStyle& style);

/// The width of every character of `text` in text order, split as the panel draws it: 2 for a
/// double-byte character, 1 for every other byte.
std::vector<std::int32_t> characterWidths(const ui::Text& text);

}  // namespace convert
