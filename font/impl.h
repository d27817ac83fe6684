#pragma once

// What a DesktopFont holds: its faces, and the shaper's buffers kept from line to line.

#include <hb.h>

#include <cstdint>
#include <vector>

#include "faces.h"
#include "font/desktopfont.h"

namespace font {

struct DesktopFont::Impl {
    Impl() : buffer(hb_buffer_create()) {}
    ~Impl() { hb_buffer_destroy(buffer); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    Faces faces;
    hb_buffer_t* buffer;
    // The line's characters, the byte each starts at (and one past the last), and per
    // character the grapheme cluster it belongs to.
    std::vector<char32_t> chars;
    std::vector<std::size_t> byteOf;
    std::vector<std::size_t> graphemeOf;
    std::vector<std::size_t> graphemeStart;
};

}  // namespace font
