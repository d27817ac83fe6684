#pragma once

// What a DesktopFont holds: its faces, and the shaper's buffers kept from line to line.

#include <fribidi.h>
#include <hb.h>

#include <array>
#include <cstdint>
#include <vector>

#include "faces.h"
#include "font/desktopfont.h"

namespace font {

/// A stretch of graphemes shaped together: one face, one level, one script.
struct ShapingRun {
    std::size_t first = 0;  // graphemes
    std::size_t last = 0;   // one past
    std::uint32_t face = 0;
    FriBidiLevel level = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
};

struct DesktopFont::Impl {
    Impl() : buffer(hb_buffer_create()) {}
    ~Impl() { hb_buffer_destroy(buffer); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    Faces faces;
    hb_buffer_t* buffer;
    // HarfBuzz's script of each ASCII character, asked for once.
    std::array<hb_script_t, 128> asciiScript{};
    bool asciiScriptKnown = false;
    // The line's characters, the byte each starts at (and one past the last), and per
    // character the grapheme cluster it belongs to.
    std::vector<char32_t> chars;
    std::vector<std::size_t> byteOf;
    std::vector<std::size_t> graphemeOf;
    std::vector<std::size_t> graphemeStart;
    // The rest of a line's shaping (shaping.cpp), their memory kept from line to line.
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiBracketType> brackets;
    std::vector<FriBidiLevel> levels;
    std::vector<ShapingRun> runs;
    std::vector<std::uint8_t> lacked;
    std::vector<std::size_t> order;
    std::vector<std::int64_t> start;
    std::vector<std::int64_t> advance;
    std::vector<std::uint8_t> hasGlyph;
    std::vector<hb_codepoint_t> plainGlyphs;
    std::vector<std::size_t> clusterOf;
    std::vector<std::int64_t> clusterStart;
    std::vector<std::int64_t> clusterAdvance;
};

}  // namespace font
