#pragma once

// The limits of a picture that every front keeps to.

#include <cstddef>
#include <string>

namespace convert {

/// The largest picture, in bytes, separator included, that a conversion makes. A larger one is
/// refused before anything is drawn or appended, so that a huge paste can neither freeze the
/// window nor run the process out of memory (the README's Performance section has the figures).
inline constexpr std::size_t kPictureSizeLimit = std::size_t{5} << 20;

/// The slots of the window's width table: the most characters its vertical picture takes, and
/// so the most that charpic-cli --exact takes.
inline constexpr int kCharWidthCapacity = 50;

/// What a person is told of a picture of `size` bytes that is over the limit, in UTF-8: the
/// window's information box, and the web page under its box.
inline std::string tooLargeMessage(std::size_t size) {
    return "这幅字符图有 " + std::to_string(size) + " 字节，超过了上限 " +
           std::to_string(kPictureSizeLimit) + " 字节，没有转换。";
}

}  // namespace convert
