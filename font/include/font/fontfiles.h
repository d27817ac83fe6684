#pragma once

// What the panel needs installed (its two font files, and FreeType for a glyph-cache miss),
// where the font files are, and where this user's glyph cache lives.

#include <string>
#include <vector>

namespace font {

/// A file the panel needs, and the Debian package that installs it.
struct NeededFile {
    const char* fileName;
    const char* package;
};
inline constexpr NeededFile kSingleByteFont{"6x12.pcf.gz", "xfonts-base"};
inline constexpr NeededFile kDoubleByteFont{"wenquanyi_9pt.pcf", "xfonts-wqy"};
/// The library a build that loads FreeType only when it needs it loads it from.
inline constexpr NeededFile kFreeTypeLibrary{"libfreetype.so.6", "libfreetype6"};

/// A font file as its lookup found it: the path (empty when the file is nowhere), and whether
/// the lookup's one stat saw it, with its size and modification time (nanoseconds), of which
/// the glyph cache's key is made.
struct FoundFile {
    std::string path;
    bool exists = false;
    long long size = 0;
    long long mtime = 0;
};

/// The file at `path` as a stat sees it now.
FoundFile fontFileAt(const std::string& path);

/// Both font files of the panel, each found with one stat.
struct FoundFonts {
    FoundFile single;
    FoundFile dbl;
    /// The files that are nowhere (single-byte first); empty when both are installed.
    std::vector<NeededFile> missing() const;
};

/// Where the installed font files are: the paths found at build time, then the `fonts` trees
/// of the XDG data folders.
FoundFonts findFontFiles();

/// Where an installed font file is: the path found at build time, then the `fonts` trees of
/// the XDG data folders. Empty when the file is nowhere.
std::string findSingleByteFile();
std::string findDoubleByteFile();

/// The font files that are nowhere (single-byte first); empty when both are installed. Without
/// them the panel draws nothing, so a program reports them instead of making blank pictures.
std::vector<NeededFile> missingFontFiles();

/// How a program tells a missing font file on standard error, after its name and ": ":
/// "font file 6x12.pcf.gz not found; install the Debian package xfonts-base".
std::string missingFontMessage(const NeededFile& file);

/// The glyph cache of this user: $XDG_CACHE_HOME/charpic/glyphs.bin, by default under
/// ~/.cache. Empty when neither variable gives an absolute folder.
std::string defaultCacheFile();

}  // namespace font
