#pragma once

// The cell rule: what one scanned pixel becomes.

#include <cstdint>

#include "raster/colour.h"

namespace convert {

/// A pixel that is exactly white becomes a blank cell; every other value (ink, grey, and
/// raster::kNoColour for a point outside the raster) becomes an inked one.
inline bool isWhiteCell(std::uint32_t pixel) { return pixel == raster::kWhite; }

}  // namespace convert
