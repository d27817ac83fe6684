#pragma once

// What comes before each cell of a coloured picture on a terminal or in markup, by its column
// (or line) and whether it and the cell before it are inked: made for each width of picture
// when it is first written and kept, with the texts of the colours, from one picture to the
// next.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "convert/picture.h"
#include "shapes.h"

namespace convert::shapes {

/// For each column (or line) four choices, by whether the cell before (bit 1) and this one
/// (bit 0) are inked, each the slot in table() of its text (slot · 2^8 + its length): on a
/// terminal nothing before a blank cell after a blank one, what closes a colour after an inked
/// one, the colour's opening before an inked cell unless the cell before is inked in a colour
/// of the same opening; in markup nothing before a blank cell and the opening before every
/// inked one (its writer closes each). With `whole` (pixels) each text ends with the cell: a
/// blank after a blank cell, after an inked one, an inked cell in the colour of the one before,
/// then one after each colour's opening (in markup, with its closing). With `paired` (pixels
/// on a terminal whose texts fit 16 bytes) the choices of each two columns are the 8 texts of
/// both cells together (pairs()), by whether the cell before (bit 2), the second (bit 1) and
/// the first (bit 0) are inked, in the same words. A writer is used by one thread.
class GradientChoices {
public:
    /// The cells that whole texts end with: a blank one, and what follows an opening.
    struct Cells {
        std::string blank, inked;
    };

    /// Pixels' cells in `style` for whole texts: its blank, and its ink (in markup, the ink's
    /// text and the end of its span).
    static Cells pixelCells(const PictureStyle& style);
    /// Whether texts of `after` bytes after an opening, and of `blank` bytes after a closing,
    /// fit 16 bytes: in 256 colours on a terminal, where an opening is at most as long as that
    /// of a palette colour of three digits.
    static bool fitSixteen(const PictureStyle& style, std::size_t after, std::size_t blank);

    /// For a gradient (or a colour) of `style`, texts in slots of `slot` bytes (a multiple of
    /// 16 that their longest fits).
    GradientChoices(const PictureStyle& style, std::size_t slot, std::optional<Cells> whole,
                    bool paired);

    /// The choices of a picture `cells` cells wide (4 words a cell), made unless kept; they
    /// stay until the next call.
    const std::uint32_t* columns(std::size_t cells) {
        return cells == m_lastKey ? m_last : kept(cells, false);
    }
    /// The choices of each of a picture's `lines` lines (4 words a line), for a gradient over
    /// lines; the same.
    const std::uint32_t* lines(std::size_t lines) {
        return (lines | kLinesKey) == m_lastKey ? m_last : kept(lines, true);
    }

    const TextTable& table() const { return m_pool->table(); }
    const TextTable& pairs() const { return m_pairs; }

    static std::uint32_t choice(std::size_t slot, std::size_t length) {
        return static_cast<std::uint32_t>(slot << 8 | length);
    }

private:
    const std::uint32_t* kept(std::size_t count, bool byLine);
    void make(std::size_t count, bool byLine, std::uint32_t* choices);
    void pairColumns(std::uint32_t* choices, std::size_t cells);
    // The choice of the text of choice a and then choice b, added to m_pairs unless it is.
    std::uint32_t pairOf(std::uint32_t a, std::uint32_t b);

    PictureStyle m_style;
    bool m_whole;
    bool m_merge;
    bool m_paired;
    std::optional<KeptOpens> m_pool;
    // Each count's choices one after another in m_choices, by count (lines with the top bit),
    // while they take kKeptChoices words at most (the widths of a file's lines come back: a
    // line of n bytes is one of 6n cells); all forgotten with the openings.
    static constexpr std::size_t kKeptChoices = std::size_t{1} << 18;
    static constexpr std::size_t kLinesKey = std::size_t{1} << (sizeof(std::size_t) * 8 - 1);
    std::vector<std::uint32_t> m_choices;
    std::unordered_map<std::size_t, std::size_t> m_choicesAt;
    std::size_t m_lastKey = ~std::size_t{0};
    const std::uint32_t* m_last = nullptr;
    // Paired: the texts of two cells together (at twice the slot), and an open-addressed
    // index of them by their two choices (a key of 0 is free); forgotten with the openings, or
    // past kMostPairs.
    static constexpr std::size_t kMostPairs = std::size_t{1} << 15;
    struct Pair {
        std::uint64_t key;
        std::uint32_t chosen;
    };
    TextTable m_pairs;
    std::vector<Pair> m_pairIndex;
};

}  // namespace convert::shapes
