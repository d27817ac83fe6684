#pragma once

// The limits of a picture that every front keeps to.

#include <cstddef>

namespace convert {

/// The largest picture, in bytes, separator included, that a conversion makes. A larger one is
/// refused before anything is drawn or appended, so that a huge paste can neither freeze the
/// window nor run the process out of memory (the README's Performance section has the figures).
inline constexpr std::size_t kPictureSizeLimit = std::size_t{5} << 20;

/// The slots of the window's width table: the most characters its vertical picture takes, and
/// so the most that charpic-cli --exact takes.
inline constexpr int kCharWidthCapacity = 50;

}  // namespace convert
