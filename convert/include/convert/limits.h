#pragma once

#include <cstddef>

namespace convert {

/// The largest picture, in bytes, separator included, that a conversion makes. A larger one is
/// refused before anything is drawn or appended, so that a huge paste can neither freeze the
/// window nor run the process out of memory. The output box takes about 6 MB a second, and
/// holds some 50 bytes of memory for each byte of a picture; at this size a click takes about
/// 0.8 s (bench/click_bench, click/horizontal/at_the_limit).
inline constexpr std::size_t kPictureSizeLimit = std::size_t{5} << 20;

}  // namespace convert
