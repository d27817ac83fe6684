// The horizontal picture of a line written straight from its glyphs' rows, with no raster.

#include "convert/glyphpicture.h"

#include <algorithm>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "append.h"

namespace convert {
namespace {

// Bytes a pattern of 6 cells of `length` bytes is copied as: whole chunks of 8 or 16 bytes,
// the fewest that hold it; 0 past 128.
std::size_t chunkFor(std::size_t length) {
    const std::size_t bytes = kPixelsPerByte * length;
    if (bytes <= 8) return 8;
    if (bytes <= 128) return (bytes + 15) / 16 * 16;
    return 0;
}

}  // namespace

GlyphPictures::GlyphPictures(const PictureStyle& style)
    : m_lineStart(style.lineStart),
      m_lineBreak(style.lineBreak),
      m_pictureStart(style.pictureStart),
      m_pictureEnd(style.pictureEnd),
      m_cellLength(style.ink.size()) {
    std::memcpy(m_startChunk, m_lineStart.data(),
                std::min(m_lineStart.size(), sizeof m_startChunk));
    std::memcpy(m_breakChunk, m_lineBreak.data(),
                std::min(m_lineBreak.size(), sizeof m_breakChunk));
    if (style.ink.size() != style.blank.size() || style.ink.empty()) return;
    m_chunk = chunkFor(m_cellLength);
    if (!m_chunk) return;
    m_stride = std::bit_ceil(m_chunk);
    m_table.assign(64 * m_stride + m_chunk, ' ');
    for (unsigned w = 0; w < 64; ++w)
        for (unsigned c = 0; c < kPixelsPerByte; ++c) {
            const std::string& cell = (w >> c) & 1 ? style.ink : style.blank;
            std::memcpy(m_table.data() + w * m_stride + c * m_cellLength, cell.data(),
                        m_cellLength);
        }
}

bool GlyphPictures::isOneLine(const text::Text& text) {
    const std::string& bytes = text.bytes();
    return !std::memchr(bytes.data(), '\n', bytes.size()) &&
           !std::memchr(bytes.data(), '\r', bytes.size());
}

void GlyphPictures::take(const text::Text& text, const font::PanelFont& font) {
    const std::string_view line = text.bytes();
    const std::size_t n = line.size();
    m_length = n;
    // Room for the 16 bytes that the last unit's two stores below may write.
    m_units.resize(kGlyphRows * n + 16);
    std::uint8_t* const units = m_units.data();
    static constexpr font::PanelGlyph kBlank{};
    for (std::size_t i = 0; i < n;) {
        const std::size_t len = text::Text::charLength(line, i);
        const font::PanelGlyph& found = font.glyph(line.substr(i, len));
        const std::uint16_t* const rows = (found.found ? found : kBlank).rows.data();
        std::uint8_t* const at = units + kGlyphRows * i;
        // The left 6 pixels of every row are the unit of byte i, the right 6 that of byte
        // i + 1; for a character of one byte those are outside its cell, and the next one's
        // own unit (or nothing, at the end) is written over them.
#ifdef __SSE2__
        const __m128i six = _mm_set1_epi16(63);
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows));
        const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows + 8));
        const __m128i left = _mm_packus_epi16(_mm_and_si128(first, six), _mm_and_si128(last, six));
        const __m128i right = _mm_packus_epi16(_mm_and_si128(_mm_srli_epi16(first, 6), six),
                                               _mm_and_si128(_mm_srli_epi16(last, 6), six));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), left);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + kGlyphRows), right);
#else
        for (int r = 0; r < kGlyphRows; ++r) {
            at[r] = static_cast<std::uint8_t>(rows[r] & 63);
            at[kGlyphRows + r] = static_cast<std::uint8_t>((rows[r] >> 6) & 63);
        }
#endif
        i += len;
    }
}

template <std::size_t Chunk>
char* GlyphPictures::writeLines(char* p, std::size_t from, std::size_t length, int top,
                                int lines) const {
    // Locals: a store through p could change a member, as far as the compiler knows.
    const char* const table = m_table.data();
    const std::size_t stride = m_stride;
    const std::size_t step = kPixelsPerByte * m_cellLength;
    const std::size_t startLength = m_lineStart.size();
    const std::size_t breakLength = m_lineBreak.size();
    char startChunk[16], breakChunk[16];
    std::memcpy(startChunk, m_startChunk, sizeof startChunk);
    std::memcpy(breakChunk, m_breakChunk, sizeof breakChunk);
    const bool shortEnds = startLength <= 16 && breakLength <= 16;
    const std::uint8_t* row = m_units.data() + kGlyphRows * from + static_cast<std::size_t>(top);
    for (int r = 0; r < lines; ++r, ++row) {
        if (startLength) {
            if (shortEnds)
                std::memcpy(p, startChunk, sizeof startChunk);
            else
                std::memcpy(p, m_lineStart.data(), startLength);
            p += startLength;
        }
        const std::uint8_t* unit = row;
        const std::uint8_t* const stop = row + kGlyphRows * length;
#pragma GCC unroll 2
        for (; unit != stop; unit += kGlyphRows, p += step)
            std::memcpy(p, table + std::size_t{*unit} * stride, Chunk);
        if (shortEnds)
            std::memcpy(p, breakChunk, sizeof breakChunk);
        else
            std::memcpy(p, m_lineBreak.data(), breakLength);
        p += breakLength;
    }
    return p;
}

std::size_t GlyphPictures::pictureSize(std::size_t length) const {
    return kGlyphRows * lineSize(length) + m_pictureStart.size() + m_pictureEnd.size();
}

std::size_t GlyphPictures::lineSize(std::size_t length) const {
    return kPixelsPerByte * length * m_cellLength + m_lineStart.size() + m_lineBreak.size();
}

char* GlyphPictures::writeLines(char* p, std::size_t from, std::size_t length, int top,
                                int lines) const {
    switch (m_chunk) {
        case 8:
            return writeLines<8>(p, from, length, top, lines);
        case 16:
            return writeLines<16>(p, from, length, top, lines);
        case 32:
            return writeLines<32>(p, from, length, top, lines);
        case 48:
            return writeLines<48>(p, from, length, top, lines);
        case 64:
            return writeLines<64>(p, from, length, top, lines);
        case 80:
            return writeLines<80>(p, from, length, top, lines);
        case 96:
            return writeLines<96>(p, from, length, top, lines);
        case 112:
            return writeLines<112>(p, from, length, top, lines);
        default:
            return writeLines<128>(p, from, length, top, lines);
    }
}

char* GlyphPictures::writeWhole(char* p, std::size_t from, std::size_t length) const {
    p = std::copy(m_pictureStart.begin(), m_pictureStart.end(), p);
    p = writeLines(p, from, length, 0, kGlyphRows);
    return std::copy(m_pictureEnd.begin(), m_pictureEnd.end(), p);
}

void GlyphPictures::write(std::size_t from, std::size_t length, std::string& out,
                          const Drain* drain) const {
    const std::size_t line = lineSize(length);
    // Parts of whole lines, as writePicture makes them; a picture within the drain's size is
    // written whole.
    if (drain && pictureSize(length) <= drain->size) drain = nullptr;
    const int step = drain ? static_cast<int>(std::clamp<std::size_t>(
                                 drain->size / std::max<std::size_t>(line, 1), 1, kGlyphRows))
                           : kGlyphRows;
    for (int top = 0; top < kGlyphRows; top += step) {
        const int lines = std::min(step, kGlyphRows - top);
        const bool first = top == 0, last = top + lines == kGlyphRows;
        const std::size_t bound = static_cast<std::size_t>(lines) * line +
                                  (first ? m_pictureStart.size() : 0) +
                                  (last ? m_pictureEnd.size() : 0);
        appendPicture(out, bound, [&](char* p) {
            if (first) p = std::copy(m_pictureStart.begin(), m_pictureStart.end(), p);
            p = writeLines(p, from, length, top, lines);
            if (last) p = std::copy(m_pictureEnd.begin(), m_pictureEnd.end(), p);
            return p;
        });
        if (drain && out.size() >= drain->size) drain->take(out);
    }
}

void GlyphPictures::writeRuns(std::span<const Run> runs, std::string_view separator,
                              bool separateFirst, std::string& out) const {
    std::size_t bound = 0;
    for (const Run& run : runs) bound += separator.size() + pictureSize(run.length);
    appendPicture(out, bound, [&](char* p) {
        bool separate = separateFirst;
        for (const Run& run : runs) {
            if (separate) p = std::copy(separator.begin(), separator.end(), p);
            separate = true;
            p = writeWhole(p, run.from, run.length);
        }
        return p;
    });
}

}  // namespace convert
