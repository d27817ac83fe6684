#pragma once

#include <cstdint>

namespace raster {

/// A colour as 0x00BBGGRR: red in the low byte, top byte 0.
using Colour = std::uint32_t;

inline constexpr Colour kWhite = 0xFFFFFF;
inline constexpr Colour kBlack = 0x000000;

/// What the drawing panel reports for a point it cannot read. It is no Colour (its top byte is
/// not 0), so it never equals white.
inline constexpr std::uint32_t kNoColour = 0xFFFFFFFF;

}  // namespace raster
