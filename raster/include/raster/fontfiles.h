#pragma once

// Where the panel's two font files are, and where this user's glyph cache lives.

#include <string>
#include <vector>

namespace raster {

/// A font file the panel needs, and the Debian package that installs it.
struct FontFile {
    const char* fileName;
    const char* package;
};
inline constexpr FontFile kSingleByteFont{"6x12.pcf.gz", "xfonts-base"};
inline constexpr FontFile kDoubleByteFont{"wenquanyi_9pt.pcf", "xfonts-wqy"};

/// Where an installed font file is: the path found at build time, then the `fonts` trees of
/// the XDG data folders. Empty when the file is nowhere.
std::string findSingleByteFile();
std::string findDoubleByteFile();

/// The font files that are nowhere (single-byte first); empty when both are installed. Without
/// them the panel draws nothing, so a program reports them instead of making blank pictures.
std::vector<FontFile> missingFontFiles();

/// The glyph cache of this user: $XDG_CACHE_HOME/charpic/glyphs.bin, by default under
/// ~/.cache. Empty when neither variable gives an absolute folder.
std::string defaultCacheFile();

}  // namespace raster
