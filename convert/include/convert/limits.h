#pragma once

#include <cstddef>
#include <string>

namespace convert {

/// The largest picture, in bytes, separator included, that a conversion makes. A larger one is
/// refused before anything is drawn or appended, so that a huge paste can neither freeze the
/// window nor run the process out of memory. The output box takes about 6 MB a second, and
/// holds some 50 bytes of memory for each byte of a picture; at this size a click takes about
/// 0.8 s (bench/click_bench, click/horizontal/at_the_limit).
inline constexpr std::size_t kPictureSizeLimit = std::size_t{5} << 20;

/// What a person is told of a picture of `size` bytes that is over the limit, in UTF-8: the
/// window's information box, and the web page under its box.
inline std::string tooLargeMessage(std::size_t size) {
    return "这幅字符图有 " + std::to_string(size) + " 字节，超过了上限 " +
           std::to_string(kPictureSizeLimit) + " 字节，没有转换。";
}

}  // namespace convert
