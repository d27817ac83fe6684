#pragma once

// The sizes a desktop font is drawn at, for the command line to check before anything opens.

namespace font {

/// The pixel sizes of an em that a face is drawn at.
inline constexpr int kMinSize = 6;
inline constexpr int kMaxSize = 256;
/// The size of a scalable face when none is asked for.
inline constexpr int kDefaultSize = 16;

}  // namespace font
