// Cutting a line of code-page-936 text into pieces that fit a width, a byte a unit of width.

#include "convert/cut.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "font/panelfont.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace convert {

std::vector<Piece> cutText(const text::Text& text, std::size_t maxBytes) {
    TextCutter cutter;
    const std::span<const Piece> pieces = cutter.cut(text, maxBytes);
    return {pieces.begin(), pieces.end()};
}

namespace {

// Of 16 bytes of text (fewer at its end): which are the first byte of a pair with the next
// (as Text::charLength says, whether or not they start a character), and which are spaces.
struct Bits {
    unsigned pairs;
    unsigned spaces;
};
Bits blockBits(const unsigned char* at, std::size_t left) {
    // The byte after the text's last is the string's terminating zero, which pairs with none.
#ifdef __SSE2__
    alignas(16) unsigned char tail[32] = {};
    if (left < 17) {
        std::memcpy(tail, at, left);
        at = tail;
    }
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    // Signed compares of the bytes less 128: first bytes 1 … 126, second -64 … 126 but -1.
    const __m128i top = _mm_set1_epi8(-128);
    const __m128i sc = _mm_xor_si128(c, top), sd = _mm_xor_si128(d, top);
    const __m128i lead = _mm_and_si128(_mm_cmpgt_epi8(sc, _mm_setzero_si128()),
                                       _mm_cmpgt_epi8(_mm_set1_epi8(127), sc));
    const __m128i trail =
        _mm_andnot_si128(_mm_cmpeq_epi8(d, _mm_set1_epi8(static_cast<char>(text::kNoTrail))),
                         _mm_and_si128(_mm_cmpgt_epi8(sd, _mm_set1_epi8(-65)),
                                       _mm_cmpgt_epi8(_mm_set1_epi8(127), sd)));
    return {static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(lead, trail))),
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, _mm_set1_epi8(' '))))};
#else
    Bits bits{0, 0};
    for (std::size_t k = 0; k < std::min<std::size_t>(16, left); ++k) {
        const unsigned c = at[k], d = at[k + 1];
        const bool pairs = c - text::kLeadFirst <= text::kLeadLast - text::kLeadFirst &&
                           d - text::kTrailFirst <= text::kTrailLast - text::kTrailFirst &&
                           d != text::kNoTrail;
        bits.pairs |= unsigned{pairs} << k;
        bits.spaces |= unsigned{c == ' '} << k;
    }
    return bits;
#endif
}

}  // namespace

void TextCutter::reserve(std::size_t size) {
    // A piece holds a character at least: no more pieces than bytes, or one for no bytes.
    // The marks have one to spare past the end's.
    if (size + 2 <= m_room) return;
    m_room = std::max(size + 2, 2 * m_room);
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
    // The marks, a byte at a time: the only thing carried from one byte to the next is whether
    // it starts a character (as Text::charLength says: not the second byte of a pair) and the
    // last run of spaces. A space is always a character of its own, neither byte of a pair.
    // Every choice is made by a mask (all ones or none): as branches, one in a few was
    // mispredicted.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<std::uint32_t>(n);
    std::uint32_t lastRun = 0, afterSpace = 0, starts = 1;
    for (std::uint32_t block = 0; block < size; block += 16) {
        const Bits bits = blockBits(b + block, size - block);
        const std::uint32_t count = std::min<std::uint32_t>(16, size - block);
        for (std::uint32_t k = 0; k < count; ++k) {
            const std::uint32_t i = block + k;
            const std::uint32_t pairs = (bits.pairs >> k) & 1u, space = (bits.spaces >> k) & 1u;
            lastRun ^= (lastRun ^ i) & (0u - (space & ~afterSpace));
            afterSpace = space;
            marks[i].start = i - (starts ^ 1);
            marks[i].lastRun = lastRun;
            // A space moves the end of its run on (kept at the run's start; anything else
            // writes the spare mark past the end).
            marks[(size + 1) ^ (((size + 1) ^ lastRun) & (0u - space))].afterRun = i + 1;
            starts = (starts & pairs) ^ 1;
        }
    }
    marks[n].start = size;
    marks[n].lastRun = lastRun;
    // Each offset's run's end, from its start.
    for (std::size_t i = 0; i <= n; ++i) marks[i].afterRun = marks[marks[i].lastRun].afterRun;

    // As cutUnits: the longest run of whole characters in reach ends at the start of the
    // character at the reach (or at the text's end); the cut is before the run of spaces that
    // holds the last space after the piece's start up to that character, where there is one,
    // and the next piece starts after that run. Each piece's choices are one look-up and masks.
    Piece* piece = m_pieces.get();
    std::size_t pos = 0;
    while (true) {
        const std::size_t reach = maxBytes >= n - pos ? n : pos + maxBytes;
        const Marks& at = marks[reach];
        const std::size_t end = at.start;
        if (end == n) {
            *piece++ = {pos, n - pos};
            break;
        }
        if (end == pos) {
            // A character wider than the pieces: a piece of its own, and the spaces after it
            // (a run of its own) left out.
            const std::size_t length = text.charLengthAt(pos);
            *piece++ = {pos, length, true};
            pos += length;
            if (b[pos] == ' ') pos = marks[pos].afterRun;
        } else {
            const std::size_t within = (pos - at.lastRun) >> 63;
            const std::size_t cut = end + ((at.lastRun - end) & (std::size_t{0} - within));
            *piece++ = {pos, cut - pos};
            pos = end + ((at.afterRun - end) & (std::size_t{0} - within));
        }
        if (pos == n) break;
    }
    return {m_pieces.get(), piece};
}

std::size_t horizontalBytesWithin(std::size_t columns, std::size_t cellColumns) {
    return columns / (std::size_t{font::kPixelsPerByte} * cellColumns);
}

}  // namespace convert
