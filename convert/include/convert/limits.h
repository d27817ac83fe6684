#pragma once

// The size limit of one picture, shared by every front.

#include <cstddef>

namespace convert {

/// The largest picture, in bytes, separator included, that a conversion makes. A larger one is
/// refused before anything is drawn or appended, so that a huge paste can neither freeze the
/// window nor run the process out of memory (the README's Performance section has the figures).
inline constexpr std::size_t kPictureSizeLimit = std::size_t{5} << 20;

}  // namespace convert
