// Cutting a line of code-page-936 text into pieces that fit a width, a byte a unit of width.

#include "convert/cut.h"

#include <algorithm>
#include <limits>

#include "font/panelfont.h"

namespace convert {

std::vector<Piece> cutText(const text::Text& text, std::size_t maxBytes) {
    TextCutter cutter;
    const std::span<const Piece> pieces = cutter.cut(text, maxBytes);
    return {pieces.begin(), pieces.end()};
}

void TextCutter::reserve(std::size_t size) {
    // A piece holds a character at least: no more pieces than bytes, or one for no bytes.
    if (size + 1 <= m_room) return;
    m_room = std::max(size + 1, 2 * m_room);
    m_pieces = std::make_unique<Piece[]>(m_room);
    m_marks = std::make_unique<Marks[]>(m_room);
}

std::span<const Piece> TextCutter::cut(const text::Text& text, std::size_t maxBytes) {
    const std::string& bytes = text.bytes();
    const std::size_t n = bytes.size();
    // Spaces at the start would be cut inside their run, where the marks do not say where it
    // ends: such a text (and one too long for the marks) is walked.
    if (n >= std::numeric_limits<std::uint32_t>::max() || (n > 0 && bytes[0] == ' ')) {
        m_walked = cutUnits(n, maxBytes, [&](std::size_t at) {
            const std::size_t length = text.charLengthAt(at);
            return Unit{length, length, bytes[at] == ' '};
        });
        return m_walked;
    }
    reserve(n);
    Marks* const marks = m_marks.get();
    // The marks, a character at a time. A space is always a character of its own, neither the
    // first nor the second byte of a pair.
    // (Choices by masks, all ones or none: as branches, one in a few was mispredicted.)
    std::uint32_t lastRun = 0;
    std::uint32_t afterSpace = 0;
    for (std::uint32_t i = 0; i < n;) {
        const auto length = static_cast<std::uint32_t>(text::Text::charLength(bytes, i));
        const std::uint32_t space = bytes[i] == ' ';
        lastRun ^= (lastRun ^ i) & (0u - (space & ~afterSpace));
        afterSpace = space;
        marks[i].start = marks[i + 1].start = i;
        marks[i].lastRun = marks[i + 1].lastRun = lastRun;
        // A space moves its run's end on; anything else is its own.
        marks[i ^ ((i ^ lastRun) & (0u - space))].nonSpace = i + space;
        i += length;
    }
    const auto size = static_cast<std::uint32_t>(n);
    marks[n] = {size, lastRun, size};

    // As cutUnits: the longest run of whole characters in reach ends at the start of the
    // character at the reach (or at the text's end); the cut is before the run of spaces that
    // holds the last space after the piece's start up to that character, where there is one;
    // and the next piece starts after the spaces at the cut.
    Piece* piece = m_pieces.get();
    std::size_t pos = 0;
    while (true) {
        const std::size_t reach = maxBytes >= n - pos ? n : pos + maxBytes;
        const std::size_t end = marks[reach].start;
        if (end == n) {
            *piece++ = {pos, n - pos};
            break;
        }
        if (end == pos) {
            // A character wider than the pieces: a piece of its own.
            const std::size_t length = text.charLengthAt(pos);
            *piece++ = {pos, length, true};
            pos = marks[pos + length].nonSpace;
        } else {
            const std::size_t spaces = marks[end].lastRun;
            const std::size_t within = (pos - spaces) >> 63;
            const std::size_t cut = end + ((spaces - end) & (std::size_t{0} - within));
            *piece++ = {pos, cut - pos};
            pos = marks[cut].nonSpace;
        }
        if (pos == n) break;
    }
    return {m_pieces.get(), piece};
}

std::size_t horizontalBytesWithin(std::size_t columns, std::size_t cellColumns) {
    return columns / (std::size_t{font::kPixelsPerByte} * cellColumns);
}

}  // namespace convert
