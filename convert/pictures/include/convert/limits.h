#pragma once

#include <cstddef>

namespace convert {

/// The largest picture, in bytes, separator included, that a conversion makes. A larger one is
/// refused before anything is drawn or appended, so that a huge paste can neither freeze the
/// window nor run the process out of memory.
inline constexpr std::size_t kPictureSizeLimit = std::size_t{64} << 20;

}  // namespace convert
