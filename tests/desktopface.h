#pragma once

// A desktop font opened from a font file's bytes, for the tests that shape and draw in one
// without fontconfig.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "font/desktopfont.h"

// The face of the file at `path` at `size` px; null, with a failure, when it cannot be opened.
inline std::unique_ptr<font::DesktopFont> desktopFace(const char* path, int size) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    font::OpenError error;
    auto font = font::DesktopFont::fromMemory(std::move(bytes), path, size, error);
    EXPECT_NE(font, nullptr) << error.message;
    return font;
}
