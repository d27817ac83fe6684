// Cutting a line of code-page-936 text into pieces that fit a width, a byte a unit of width.

#include "convert/cut.h"

#include <limits>

#include "font/panelfont.h"

namespace convert {

std::vector<Piece> cutText(const text::Text& text, std::size_t maxBytes) {
    TextCutter cutter;
    return std::move(cutter.cut(text, maxBytes));
}

std::vector<Piece>& TextCutter::cut(const text::Text& text, std::size_t maxBytes) {
    const std::string& bytes = text.bytes();
    const std::size_t n = bytes.size();
    m_pieces.clear();
    if (n >= std::numeric_limits<std::uint32_t>::max()) {
        m_pieces = cutUnits(n, maxBytes, [&](std::size_t at) {
            const std::size_t length = text.charLengthAt(at);
            return Unit{length, length, bytes[at] == ' '};
        });
        return m_pieces;
    }
    m_pieces.reserve(n / std::max<std::size_t>(maxBytes, 1) + 2);
    m_marks.resize(n + 1);
    Marks* const marks = m_marks.data();
    // Where each character starts, and the last run of spaces so far: a space is always a
    // character of its own, neither the first nor the second byte of a pair.
    std::uint32_t next = 0, runStart = 0, lastRun = 0;
    bool afterSpace = false;
    for (std::uint32_t i = 0; i < n; ++i) {
        const bool atStart = i == next;
        const bool space = atStart && bytes[i] == ' ';
        next = atStart ? i + static_cast<std::uint32_t>(text::Text::charLength(bytes, i)) : next;
        runStart = space && !afterSpace ? i : runStart;
        lastRun = space ? runStart : lastRun;
        afterSpace = space;
        marks[i].start = atStart ? i : i - 1;
        marks[i].lastRun = lastRun;
    }
    marks[n] = {static_cast<std::uint32_t>(n), lastRun, static_cast<std::uint32_t>(n)};
    for (std::size_t i = n; i-- > 0;)
        marks[i].nonSpace = bytes[i] == ' ' ? marks[i + 1].nonSpace : static_cast<std::uint32_t>(i);

    // As cutUnits: the longest run of whole characters in reach ends at the start of the
    // character at the reach (or at the text's end); the cut is before the run of spaces that
    // holds the last space after the piece's start up to that character, where there is one;
    // and the next piece starts after the spaces at the cut.
    std::size_t pos = 0;
    while (true) {
        const std::size_t reach = maxBytes >= n - pos ? n : pos + maxBytes;
        const std::size_t end = marks[reach].start;
        if (end == n) {
            m_pieces.push_back({pos, n - pos});
            break;
        }
        if (end == pos) {
            // A character wider than the pieces: a piece of its own.
            const std::size_t length = text.charLengthAt(pos);
            m_pieces.push_back({pos, length, true});
            pos = marks[pos + length].nonSpace;
        } else {
            const std::size_t spaces = marks[end].lastRun;
            const std::size_t cut = spaces > pos ? spaces : end;
            m_pieces.push_back({pos, cut - pos});
            pos = marks[cut].nonSpace;
        }
        if (pos == n) break;
    }
    return m_pieces;
}

std::size_t horizontalBytesWithin(std::size_t columns, std::size_t cellColumns) {
    return columns / (std::size_t{font::kPixelsPerByte} * cellColumns);
}

}  // namespace convert
