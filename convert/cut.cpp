// Cutting a line of code-page-936 text into pieces that fit a width, a byte a unit of width.

#include "convert/cut.h"

#include <algorithm>
#include <bit>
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
    // Signed compares of the bytes less 128, against the code page's bounds so moved.
    const auto biased = [](unsigned byte) {
        return _mm_set1_epi8(static_cast<char>(static_cast<unsigned char>(byte ^ 0x80)));
    };
    const __m128i top = biased(0);
    const __m128i sc = _mm_xor_si128(c, top), sd = _mm_xor_si128(d, top);
    const __m128i lead = _mm_and_si128(_mm_cmpgt_epi8(sc, biased(text::kLeadFirst - 1)),
                                       _mm_cmpgt_epi8(biased(text::kLeadLast + 1), sc));
    const __m128i trail =
        _mm_andnot_si128(_mm_cmpeq_epi8(d, _mm_set1_epi8(static_cast<char>(text::kNoTrail))),
                         _mm_and_si128(_mm_cmpgt_epi8(sd, biased(text::kTrailFirst - 1)),
                                       _mm_cmpgt_epi8(biased(text::kTrailLast + 1), sd)));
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

PieceSizes sizesOf(std::span<const Piece> pieces) {
    PieceSizes sizes;
    for (const Piece& piece : pieces) {
        sizes.bytes += piece.length;
        sizes.shortest = std::min(sizes.shortest, piece.length);
        sizes.longest = std::max(sizes.longest, piece.length);
        sizes.tooWide += piece.tooWide;
    }
    return sizes;
}

void TextCutter::reserve(std::size_t size) {
    // A piece holds a character at least: no more pieces than bytes, or one for no bytes. The
    // marks reach as far past the end as a piece may (at most the text's length).
    if (2 * size + 1 > m_room) {
        m_room = std::max(2 * size + 1, 2 * m_room);
        m_pieces = std::make_unique<Piece[]>(m_room);
        m_marks = std::make_unique<Marks[]>(m_room);
    }
    // Words of 64 bits for every offset up to the end, and the end's.
    const std::size_t words = size / 64 + 1;
    if (m_starts.size() < words) {
        m_starts.resize(words);
        m_spaces.resize(words);
        m_runs.resize(words);
    }
}

std::span<const Piece> TextCutter::cut(const text::Text& text, std::size_t maxBytes) {
    const std::string& bytes = text.bytes();
    const std::size_t n = bytes.size();
    // Spaces at the start would be cut inside their run, where the marks do not say where it
    // ends: such a text (and one too long for the marks, which count to twice its length in 32
    // bits) is walked.
    if (n >= std::numeric_limits<std::uint32_t>::max() / 2 || (n > 0 && bytes[0] == ' ')) {
        m_walked = cutUnits(n, maxBytes, [&](std::size_t at) {
            const std::size_t length = text.charLengthAt(at);
            return Unit{length, length, bytes[at] == ' '};
        });
        m_sizes = sizesOf(m_walked);
        return m_walked;
    }
    reserve(n);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t words = n / 64 + 1;
    std::uint64_t* const starts = m_starts.data();
    std::uint64_t* const spaces = m_spaces.data();
    std::uint64_t* const runs = m_runs.data();
    // 64 bytes at a time: which start a character, which are spaces and which start a run of
    // them. A byte is the second of a pair where the one before starts a character and pairs
    // with it: in a row of bytes that each pair with the next, every other one from the row's
    // first, found for all 64 at once by an addition's carries (as a backslash escapes the next
    // character unless it is escaped itself). A space is always a character of its own.
    constexpr std::uint64_t kEven = 0x5555555555555555u;
    std::uint64_t trailFirst = 0, spaceLast = 0;
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t pairs = 0, space = 0;
        for (std::size_t q = 0; q < 4; ++q) {
            const std::size_t at = 64 * w + 16 * q;
            const Bits bits = blockBits(b + std::min(at, n), at < n ? n - at : 0);
            pairs |= std::uint64_t{bits.pairs} << 16 * q;
            space |= std::uint64_t{bits.spaces} << 16 * q;
        }
        pairs &= ~trailFirst;
        const std::uint64_t follows = pairs << 1 | trailFirst;
        std::uint64_t evenRows;
        trailFirst = __builtin_add_overflow(pairs & ~kEven & ~follows, pairs, &evenRows);
        starts[w] = ~((kEven ^ (evenRows << 1)) & follows);
        spaces[w] = space;
        runs[w] = space & ~(space << 1 | spaceLast);
        spaceLast = space >> 63;
    }
    // Where each run of spaces ends, at its start.
    Marks* const marks = m_marks.get();
    for (std::size_t w = 0; w < words; ++w)
        for (std::uint64_t r = runs[w]; r != 0; r &= r - 1) {
            const int k = std::countr_zero(r);
            // (No byte from the end on is a space.)
            std::size_t v = w;
            std::uint64_t rest = ~spaces[w] & (~std::uint64_t{0} << k);
            while (rest == 0) rest = ~spaces[++v];
            marks[64 * w + static_cast<std::size_t>(k)].afterRun = static_cast<std::uint32_t>(
                64 * v + static_cast<std::size_t>(std::countr_zero(rest)));
        }
    // Each offset's start of its character, its last run of spaces up to it and where that run
    // ends (by a mask, all ones or none: as a branch, one in a few was mispredicted); past the
    // end, as far as a piece reaches, only the start.
    std::uint32_t lastRun = 0;
    for (std::size_t w = 0; w < words; ++w) {
        // (The words shifted a bit at a time: a shift by a count is dearer.)
        std::uint64_t r = runs[w], trails = ~starts[w];
        const auto first = static_cast<std::uint32_t>(64 * w);
        const auto last = static_cast<std::uint32_t>(std::min<std::size_t>(first + 64, n));
        for (std::uint32_t i = first; i < last; ++i, r >>= 1, trails >>= 1) {
            lastRun ^= (lastRun ^ i) & (0u - static_cast<std::uint32_t>(r & 1u));
            marks[i] = {i - static_cast<std::uint32_t>(trails & 1u), lastRun,
                        marks[lastRun].afterRun};
        }
    }
    const std::size_t reach = std::min(maxBytes, n);
    for (std::size_t i = n; i <= n + reach; ++i) marks[i].start = static_cast<std::uint32_t>(i);

    // As cutUnits: the longest run of whole characters in reach ends at the start of the
    // character at the reach (or at the text's end); the cut is before the run of spaces that
    // holds the last space after the piece's start up to that character, where there is one,
    // and the next piece starts after that run. (The second byte of a pair has the first's
    // run.) Each piece is one look-up, a mask and a branch.
    Piece* piece = m_pieces.get();
    PieceSizes sizes;
    const auto add = [&](const Piece& made) {
        *piece++ = made;
        sizes.bytes += made.length;
        sizes.shortest = std::min(sizes.shortest, made.length);
        sizes.longest = std::max(sizes.longest, made.length);
    };
    std::size_t pos = 0;
    while (true) {
        const Marks at = marks[pos + reach];
        const std::size_t end = at.start;
        if (end >= n) {
            add({pos, n - pos});
            break;
        }
        if (end == pos) {
            // A character wider than the pieces: a piece of its own, and the spaces after it
            // (a run of their own) left out.
            const std::size_t length = text.charLengthAt(pos);
            add({pos, length, true});
            ++sizes.tooWide;
            pos += length;
            if (b[pos] == ' ') pos = marks[pos].afterRun;
        } else {
            // The cut by a mask; the next piece's start by a branch, which, where it is
            // foreseen, starts the next piece's look-up before this one's has ended (as masks or
            // conditional moves, each piece waited for the one before).
            const bool within = at.lastRun > pos;
            add({pos, end + ((at.lastRun - end) & (std::size_t{0} - within)) - pos});
            if (within)
                pos = at.afterRun;
            else
                pos = end;
        }
        if (pos == n) break;
    }
    m_sizes = sizes;
    return {m_pieces.get(), piece};
}

std::size_t horizontalBytesWithin(std::size_t columns, std::size_t cellColumns) {
    return columns / (std::size_t{font::kPixelsPerByte} * cellColumns);
}

}  // namespace convert
