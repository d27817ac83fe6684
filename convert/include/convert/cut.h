#pragma once

// Cutting a line of text into pieces that fit a width.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "text/text.h"

namespace convert {

/// A piece of a text, in bytes.
struct Piece {
    std::size_t offset = 0;
    std::size_t length = 0;
    /// A single unit wider than the pieces may be, which stands alone.
    bool tooWide = false;
};

/// Of some pieces: their bytes in all, the shortest's and the longest's, and how many are too
/// wide.
struct PieceSizes {
    std::size_t bytes = 0;
    std::size_t shortest = ~std::size_t{0};
    std::size_t longest = 0;
    std::size_t tooWide = 0;
};
PieceSizes sizesOf(std::span<const Piece> pieces);

/// What a text is cut between: a character, or a cluster of a desktop font.
struct Unit {
    std::size_t length = 0;  // bytes
    std::size_t width = 0;
    bool space = false;
};

/// Cuts a text of `size` bytes, whose unit at each offset `unitAt(offset)` gives, into pieces
/// at most `maxWidth` wide, each as wide as it can be: a piece ends before the last space
/// within reach, where there is one, and the spaces at a cut are left out (a space draws no
/// ink, and it would only widen a margin). A unit wider than `maxWidth` is a piece of its own.
/// An empty text is one empty piece.
template <class UnitAt>
std::vector<Piece> cutUnits(std::size_t size, std::size_t maxWidth, UnitAt&& unitAt) {
    std::vector<Piece> pieces;
    // Most pieces are as wide as the width, or nearly: one allocation for most lines.
    pieces.reserve(size / std::max<std::size_t>(maxWidth, 1) + 2);
    std::size_t pos = 0;
    while (true) {
        if (!pieces.empty()) {
            while (pos < size) {
                const Unit u = unitAt(pos);
                if (!u.space) break;
                pos += u.length;
            }
            if (pos == size) break;
        }
        // The longest run of whole units in reach, and where the run of spaces starts that
        // holds the last space (the unit just past the reach counts: a cut before it takes all
        // in reach).
        std::size_t end = pos;
        std::size_t width = 0;
        std::size_t spaces = pos;
        std::size_t runStart = pos;
        bool afterSpace = false;
        while (end < size) {
            const Unit u = unitAt(end);
            if (u.space) {
                if (!afterSpace) runStart = end;
                if (end > pos) spaces = runStart;
            }
            afterSpace = u.space;
            if (width + u.width > maxWidth) break;
            width += u.width;
            end += u.length;
        }
        if (end == size) {
            pieces.push_back({pos, size - pos});
            break;
        }
        if (end == pos) {
            const std::size_t length = unitAt(pos).length;
            pieces.push_back({pos, length, true});
            pos += length;
            continue;
        }
        // Nothing but spaces in reach before the last one: the cut takes all in reach.
        const std::size_t cut = spaces > pos ? spaces : end;
        pieces.push_back({pos, cut - pos});
        pos = cut;
    }
    return pieces;
}

/// Cuts `text` at whole characters into pieces of at most `maxBytes` bytes, as cutUnits does
/// with a character a unit as wide as its bytes.
std::vector<Piece> cutText(const text::Text& text, std::size_t maxBytes);

/// cutText for one text after another, its working space kept from one to the next. Each
/// piece is found from marks made for the text 64 bytes at a time, in one look-up at its reach,
/// rather than by a walk over its characters whose every step is a choice: a line cut into many
/// short pieces made as many mispredicted branches.
class TextCutter {
public:
    /// The pieces of `text`, as cutText gives them; kept until the next call.
    std::span<const Piece> cut(const text::Text& text, std::size_t maxBytes);
    /// The sizes of the pieces last cut, found with them.
    const PieceSizes& sizes() const { return m_sizes; }

private:
    // Room for the pieces of a text of `size` bytes, and for its marks.
    void reserve(std::size_t size);

    // For each offset of the text: where the character there starts, where the run of spaces
    // starts that holds the last space up to there, and the first offset after that run (the
    // second byte of a pair has the first's run); past the end, as far as a piece reaches, the
    // start alone.
    struct Marks {
        std::uint32_t start;
        std::uint32_t lastRun;
        std::uint32_t afterRun;
    };
    std::size_t m_room = 0;
    std::unique_ptr<Piece[]> m_pieces;
    std::unique_ptr<Marks[]> m_marks;
    // Bit i % 64 of word i / 64: whether offset i starts a character (the end does), is a
    // space, starts a run of spaces.
    std::vector<std::uint64_t> m_starts;
    std::vector<std::uint64_t> m_spaces;
    std::vector<std::uint64_t> m_runs;
    PieceSizes m_sizes;
    // The pieces of a text that the marks do not serve.
    std::vector<Piece> m_walked;
};

/// The most bytes of code-page-936 text whose horizontal picture is at most `columns` screen
/// columns wide, a cell taking `cellColumns`: 6 cells a byte.
std::size_t horizontalBytesWithin(std::size_t columns, std::size_t cellColumns);

}  // namespace convert
