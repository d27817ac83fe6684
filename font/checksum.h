#pragma once

// The 64-bit checksum a glyph cache file keeps of each part it is read in.

#include <cstdint>
#include <string_view>

namespace font {

/// The checksum of `bytes`.
std::uint64_t cacheChecksum(std::string_view bytes);

}  // namespace font
