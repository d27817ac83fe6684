#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

/// Rows of a character cell; a cell is 6 pixels wide per byte of its character.
inline constexpr int kCellRows = 12;
inline constexpr int kCellPixelsPerByte = 6;

/// A character's glyph, already placed in its cell. Bit c of rows[r] is the pixel in column c,
/// row r of the cell, counted from its top-left corner.
struct GlyphCell {
    std::array<std::uint16_t, kCellRows> rows{};
    /// Pixels of the glyph bitmap that fell outside the cell and were dropped.
    int clippedPixels = 0;
    /// Whether a face had a glyph for the character.
    bool found = false;
};

/// The panel's font: the single-byte face ("Fixed" 6x12) and the double-byte face ("WenQuanYi
/// Bitmap Song" 12 px), opened with FreeType. Glyphs are placed in their cells once, on first
/// use, and kept. For the GUI thread (or any one thread) only.
class PanelFont {
public:
    /// Opens the two faces from these files; a path that cannot be opened leaves that face out.
    PanelFont(const std::string& singleBytePath, const std::string& doubleBytePath);
    ~PanelFont();
    PanelFont(const PanelFont&) = delete;
    PanelFont& operator=(const PanelFont&) = delete;

    /// The font made of the installed font files, opened on first use. A missing file is named,
    /// with its Debian package, in one line on standard error.
    static const PanelFont& standard();

    /// Where the installed files are: the paths found at build time, then the `fonts` trees of
    /// the XDG data folders. Empty when a file is nowhere.
    static std::string findSingleByteFile();
    static std::string findDoubleByteFile();

    bool hasSingleByteFace() const;
    bool hasDoubleByteFace() const;

    /// The cell of the one character in `character` (1 or 2 code-page-936 bytes). Bytes that
    /// form no character give an empty cell.
    const GlyphCell& cell(std::string_view character) const;

private:
    struct Faces;
    GlyphCell render(std::string_view character) const;

    std::unique_ptr<Faces> m_faces;
    mutable std::vector<GlyphCell> m_cells;
    mutable std::vector<std::uint8_t> m_ready;
};

}  // namespace ui
