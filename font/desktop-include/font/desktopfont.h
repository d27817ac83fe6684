#pragma once

// Text in a font of the desktop: the face fontconfig finds, lines shaped with HarfBuzz in the
// Unicode bidirectional order, and glyphs as FreeType's monochrome rendering draws them.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "font/sizes.h"
#include "raster/raster.h"

namespace font {

/// What a line is drawn and cut by: a grapheme cluster, or several that a ligature joins.
struct Cluster {
    /// Its bytes in the line's UTF-8.
    std::size_t offset = 0;
    std::size_t length = 0;
    /// Pixels from the line's left edge to the cluster's, and its width in pixels.
    int x = 0;
    int advance = 0;
    /// Only spaces (U+0020), where a cut line may end.
    bool space = false;
    /// Not drawn from the face asked for but from a fallback face, or as the missing-glyph box.
    bool lacked = false;
};

/// One glyph of a shaped line, placed in pixels from the line's origin on its baseline.
struct PlacedGlyph {
    std::uint32_t face = 0;
    std::uint32_t glyph = 0;
    int x = 0;
    int y = 0;
    /// The index of its cluster in ShapedLine::clusters.
    std::size_t cluster = 0;
};

/// A line as shaped: its clusters in text order, placed where the visual order puts them.
struct ShapedLine {
    int width = 0;
    std::vector<Cluster> clusters;
    std::vector<PlacedGlyph> glyphs;
    /// Characters that no installed face has, drawn as the face's missing-glyph box.
    std::size_t missing = 0;
    /// Bytes that are no UTF-8, drawn as "?".
    std::size_t invalid = 0;
};

/// Where DesktopFont::draw draws on a raster: the line's top row at row `top`, and only within
/// columns `left` … `right` − 1, so that a cluster drawn beside others keeps its ink to itself.
struct DrawArea {
    int top = 0;
    int left = 0;
    int right = std::numeric_limits<int>::max();
};

/// Why a font could not be opened: the message, and what kind of failure it is. The message
/// holds the pattern and the paths as given and the names that font files hold as they are:
/// any bytes, control characters too, which whoever shows it escapes.
struct OpenError {
    enum class Kind {
        /// No such file, or no face that the pattern finds.
        notFound,
        /// A file or face that cannot be drawn in: no font FreeType reads, a colour face, or
        /// FreeType or fontconfig would not start.
        refused,
        /// The face has no strike of the size asked for, or cannot be drawn at it.
        noSuchSize,
        /// The pattern is no fontconfig pattern.
        badPattern,
    };
    std::string message;
    Kind kind = Kind::refused;
};

/// A face of the desktop at one pixel size, with the fallback faces fontconfig gives for the
/// characters it lacks (when opened by open). Faces are opened once, glyphs rendered once and kept.
/// One thread only.
class DesktopFont {
public:
    /// Opens the face that `pattern` names: a font file's path (any argument with a "/"), or a
    /// fontconfig pattern matched as fc-match matches it ("DejaVu Sans:bold"). `size` is the
    /// em in pixels; unset, a bitmap face's own strike, else kDefaultSize. Null with `error`
    /// set when it cannot be drawn: no such file, no font, a colour face, no strike of that
    /// size; a face whose metrics are broken (lines of no height, or glyphs that never
    /// advance); a path that is no regular file, refused before anything waits on it. `notice`
    /// is set when the face found is not of the family asked for, in the form of `error`'s.
    /// Needs fontconfig: only in font_desktop, not in font_faces.
    static std::unique_ptr<DesktopFont> open(std::string_view pattern, std::optional<int> size,
                                             OpenError& error, std::string& notice);
    /// Opens the face of a font file's `bytes`, `name` saying where they came from in
    /// messages, at `size` as open does, with no fallback faces: a character the face lacks is
    /// its missing-glyph box. Of a collection, the face whose PostScript name is `postscript`,
    /// or the first where it is empty.
    static std::unique_ptr<DesktopFont> fromMemory(std::vector<std::uint8_t> bytes,
                                                   const std::string& name, std::optional<int> size,
                                                   OpenError& error,
                                                   const std::string& postscript = {});
    ~DesktopFont();
    DesktopFont(const DesktopFont&) = delete;
    DesktopFont& operator=(const DesktopFont&) = delete;

    /// Pixel rows of every line: from the face's ascent to its descent.
    int rows() const;
    /// The em in pixels it is drawn at: the size asked for, or a bitmap face's strike.
    int size() const;
    /// The face drawn with: family, style and file, as the font file and fontconfig give
    /// them (see OpenError).
    std::string faceName() const;

    /// Shapes one line of UTF-8 (no line break) into `line`.
    void shape(std::string_view utf8, ShapedLine& line);

    /// Draws the glyphs of clusters `first` … `last` − 1 of `line` in black, moved `shift`
    /// pixels right, with the line's top row at row `area.top` of `raster`. Ink outside the
    /// raster, or outside the area's columns, is dropped.
    void draw(const ShapedLine& line, std::size_t first, std::size_t last, int shift,
              raster::Raster& raster, const DrawArea& area = {});
    /// The same on a BitRaster, which then holds the same drawing.
    void draw(const ShapedLine& line, std::size_t first, std::size_t last, int shift,
              raster::BitRaster& raster, const DrawArea& area = {});

private:
    struct Impl;
    explicit DesktopFont(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m;
};

}  // namespace font
