// The horizontal picture of a line written straight from its glyphs' rows, with no raster.

#include "convert/glyphpicture.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "append.h"
#include "glyphshapes.h"

namespace convert {

GlyphPictures::GlyphPictures(const PictureStyle& style)
    : m_lineStart(style.lineStart),
      m_lineBreak(style.lineBreak),
      m_pictureStart(style.pictureStart),
      m_pictureEnd(style.pictureEnd),
      m_cellLength(style.ink.size()) {
    // A place within a width is the other writers'; other shapes and colours, on a terminal,
    // are written by groups of cells.
    if (glyphshapes::GlyphShapes::takes(style)) {
        m_shapes = std::make_shared<const glyphshapes::GlyphShapes>(style);
        m_blockShapes = m_shapes->writesBlocks()
                            ? m_shapes
                            : std::make_shared<const glyphshapes::GlyphShapes>(style, true);
        m_usable = true;
        return;
    }
    if (style.shape != CellShape::Pixels || style.colouring.on() || style.alignWidth != 0) return;
    if (style.ink.size() != style.blank.size() || style.ink.empty() ||
        style.ink.size() > kLongestCell)
        return;
    m_usable = true;
    m_stride = std::bit_ceil(kPixelsPerByte * m_cellLength);
    m_table.assign(64 * m_stride, ' ');
    for (unsigned w = 0; w < 64; ++w)
        for (unsigned c = 0; c < kPixelsPerByte; ++c) {
            const std::string& cell = (w >> c) & 1 ? style.ink : style.blank;
            std::memcpy(m_table.data() + w * m_stride + c * m_cellLength, cell.data(),
                        m_cellLength);
        }
    // (The stride is a power of two, 6 cells never one: there is room for a byte after them.)
    if (m_lineBreak.size() == 1)
        for (unsigned w = 0; w < 64; ++w)
            m_table[w * m_stride + kPixelsPerByte * m_cellLength] = m_lineBreak[0];
}

bool GlyphPictures::isOneLine(const text::Text& text) {
    const std::string& bytes = text.bytes();
    return !std::memchr(bytes.data(), '\n', bytes.size()) &&
           !std::memchr(bytes.data(), '\r', bytes.size());
}

std::optional<font::FontFailure> GlyphPictures::take(const text::Text& text,
                                                     const font::PanelFont& font) {
    const std::string_view line = text.bytes();
    const std::size_t n = line.size();
    m_length = n;
    // Room for the 16 bytes that the last unit's two stores below may write.
    m_units.resize(kGlyphRows * n + 16);
    std::uint8_t* const units = m_units.data();
    static constexpr font::PanelGlyph kBlank{};
    // The glyphs of the font last taken, by character: a font keeps its cells once placed. A
    // short text (one on the command line) looks its few up without making the table.
    if (m_seenFont != &font) m_seen.clear();
    if (m_seen.empty() && n >= kSeen / 8) {
        m_seen.assign(kSeen, Seen{});
        m_seenFont = &font;
    }
    Seen* const seen = m_seen.empty() ? nullptr : m_seen.data();
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const auto lookUp = [&](std::size_t at, std::size_t len) {
        const font::PanelGlyph& found = font.glyph(line.substr(at, len));
        return (found.found ? found : kBlank).rows.data();
    };
    for (std::size_t i = 0; i < n;) {
        const std::size_t len = text::Text::charLength(line, i);
        const std::uint16_t* rows;
        if (seen) {
            const std::uint32_t code = len == 2 ? (std::uint32_t{bytes[i]} << 8 | bytes[i + 1]) + 1
                                                : std::uint32_t{bytes[i]} + 1;
            Seen& slot = seen[(code * 0x9E3779B1u) >> (32 - kSeenBits)];
            if (slot.code != code) slot = {code, lookUp(i, len)};
            rows = slot.rows;
        } else {
            rows = lookUp(i, len);
        }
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
    return font.failure();
}

template <std::size_t Step>
char* GlyphPictures::writeLines(char* p, std::size_t from, std::size_t length, int top,
                                int lines) const {
    // Locals: a store through p could change a member, as far as the compiler knows.
    const char* const table = m_table.data();
    const std::size_t stride = m_stride;
    const std::string_view start = m_lineStart, lineBreak = m_lineBreak;
    const char breakByte = lineBreak.empty() ? '\0' : lineBreak[0];
    const std::size_t line = start.size() + Step * length + lineBreak.size();
    // The cells a unit at a time down its lines, with no loop over a line's cells, then each
    // line's start and end. A unit's pattern is copied in whole words, running over into the
    // next unit's cells, which are written after it; the last unit of a line is copied exactly,
    // so that nothing runs over into what was written before it.
    constexpr std::size_t kWord = Step <= 8 ? 8 : (Step + 15) / 16 * 16;
    const std::uint8_t* unit = m_units.data() + kGlyphRows * from + static_cast<std::size_t>(top);
    char* column = p + start.size();
    const auto down = [&]<std::size_t Bytes>(std::integral_constant<std::size_t, Bytes>) {
        if (lines == kGlyphRows) {
#pragma GCC unroll 12
            for (std::size_t r = 0; r < kGlyphRows; ++r)
                std::memcpy(column + r * line, table + std::size_t{unit[r]} * stride, Bytes);
        } else {
            for (std::size_t r = 0; r < static_cast<std::size_t>(lines); ++r)
                std::memcpy(column + r * line, table + std::size_t{unit[r]} * stride, Bytes);
        }
        unit += kGlyphRows;
        column += Step;
    };
    for (std::size_t u = 1; u < length; ++u) down(std::integral_constant<std::size_t, kWord>{});
    if (length > 0) down(std::integral_constant<std::size_t, Step>{});
    char* end = p + line - lineBreak.size();
    for (int r = 0; r < lines; ++r, p += line, end += line) {
        if (!start.empty()) std::memcpy(p, start.data(), start.size());
        if (lineBreak.size() == 1)
            *end = breakByte;
        else
            std::memcpy(end, lineBreak.data(), lineBreak.size());
    }
    return p;
}

namespace {
// Copies `Bytes` bytes, 7 or more, in two or more words that may overlap.
template <std::size_t Bytes>
inline void copyWords(char* to, const char* from) {
    constexpr std::size_t kWord = Bytes >= 16 ? 16 : Bytes > 8 ? 8 : 4;
    static_assert(Bytes > kWord);
    for (std::size_t at = 0; at + kWord < Bytes; at += kWord)
        std::memcpy(to + at, from + at, kWord);
    std::memcpy(to + Bytes - kWord, from + Bytes - kWord, kWord);
}
}  // namespace

template <std::size_t Step>
char* GlyphPictures::writeTextRuns(char* p, std::span<const Run> runs, std::string_view separator,
                                   bool separateFirst) const {
    const char* const table = m_table.data();
    const std::size_t stride = m_stride;
    const std::uint8_t* const units = m_units.data();
    Spot* const spots = m_spots.data();
    // Where each unit goes, and the separators. A piece's spots are set 4 at a time, whatever
    // its length, the last ones over the next piece's (there are 3 spare at the end): no
    // branch on the length for pieces of up to 4 bytes.
    const std::size_t separatorSize = separator.size();
    const char separatorByte = separator.empty() ? '\0' : separator[0];
    std::size_t at = 0, count = 0;
    std::size_t separate = separateFirst;
    for (const Run& run : runs) {
        // (Locals: a store through p could change a run, as far as the compiler knows.)
        const std::size_t offset = run.offset, length = run.length;
        // Without a separator the byte is a cell's, written over below.
        p[at] = separatorByte;
        at += separatorSize & (std::size_t{0} - separate);
        separate = 1;
        const std::size_t line = Step * length + 1;
        Spot* spot = spots + count;
#ifdef __SSE2__
        const __m128i step = _mm_setr_epi32(kGlyphRows, Step, 0, 0);
        __m128i next = _mm_setr_epi32(static_cast<int>(kGlyphRows * offset), static_cast<int>(at),
                                      static_cast<int>(line), 0);
        for (std::size_t k = 0; k < length; k += 4, spot += 4) {
            const __m128i second = _mm_add_epi32(next, step);
            const __m128i third = _mm_add_epi32(second, step);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(spot), next);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(spot + 1), second);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(spot + 2), third);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(spot + 3), _mm_add_epi32(third, step));
            next = _mm_add_epi32(next, _mm_slli_epi32(step, 2));
        }
#else
        for (std::size_t k = 0; k < length; k += 4)
            for (std::size_t j = k; j < k + 4; ++j)
                spot[j] = {static_cast<std::uint32_t>(kGlyphRows * (offset + j)),
                           static_cast<std::uint32_t>(at + Step * j),
                           static_cast<std::uint32_t>(line), 0};
#endif
        count += length;
        at += kGlyphRows * line;
    }
    // Each unit's cells and the byte after them down its 12 lines: the byte is the line break
    // after a line's last unit, and the next unit's first cell (written after it) elsewhere.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* const unit = units + spots[i].unit;
        char* const cells = p + spots[i].at;
        const std::size_t line = spots[i].line;
#pragma GCC unroll 12
        for (std::size_t r = 0; r < kGlyphRows; ++r)
            copyWords<Step + 1>(cells + r * line, table + std::size_t{unit[r]} * stride);
    }
    return p + at;
}

namespace {
// The writers of each length of cell, 1 … kLongestCell bytes: its pattern's length, 6 cells,
// known when compiled.
template <std::size_t... Length>
constexpr auto lineWriters(std::index_sequence<Length...>) {
    return std::array<char* (GlyphPictures::*)(char*, std::size_t, std::size_t, int, int) const,
                      sizeof...(Length)>{
        &GlyphPictures::writeLinesOf<kPixelsPerByte*(Length + 1)>...};
}
template <std::size_t... Length>
constexpr auto textRunWriters(std::index_sequence<Length...>) {
    return std::array<char* (GlyphPictures::*)(char*, std::span<const GlyphPictures::Run>,
                                               std::string_view, bool) const,
                      sizeof...(Length)>{
        &GlyphPictures::writeTextRunsOf<kPixelsPerByte*(Length + 1)>...};
}
}  // namespace

std::size_t GlyphPictures::pictureSize(std::size_t length) const {
    if (m_shapes) return m_shapes->pictureSize(length);
    return addSizes(timesSizes(static_cast<std::size_t>(kGlyphRows), lineSize(length)),
                    addSizes(m_pictureStart.size(), m_pictureEnd.size()));
}

std::size_t GlyphPictures::lineSize(std::size_t length) const {
    return addSizes(timesSizes(timesSizes(std::size_t{kPixelsPerByte}, length), m_cellLength),
                    addSizes(m_lineStart.size(), m_lineBreak.size()));
}

char* GlyphPictures::writeShapedLines(char* p, std::size_t from, std::size_t length, int top,
                                      int lines) const {
    const std::uint8_t* const units = m_units.data() + kGlyphRows * from;
    for (int line = top; line < top + lines; ++line) {
        p = std::copy(m_lineStart.begin(), m_lineStart.end(), p);
        p = m_shapes->line(p, units, length, line);
        p = std::copy(m_lineBreak.begin(), m_lineBreak.end(), p);
    }
    return p;
}

char* GlyphPictures::writeLines(char* p, std::size_t from, std::size_t length, int top,
                                int lines) const {
    static constexpr auto writers = lineWriters(std::make_index_sequence<kLongestCell>{});
    return (this->*writers[m_cellLength - 1])(p, from, length, top, lines);
}

char* GlyphPictures::writeWhole(char* p, std::size_t from, std::size_t length) const {
    p = std::copy(m_pictureStart.begin(), m_pictureStart.end(), p);
    p = m_shapes ? writeShapedLines(p, from, length, 0, m_shapes->lines())
                 : writeLines(p, from, length, 0, kGlyphRows);
    return std::copy(m_pictureEnd.begin(), m_pictureEnd.end(), p);
}

void GlyphPictures::writeShaped(std::size_t from, std::size_t length, std::string& out,
                                const Drain* drain) const {
    // As the shaped writer does: whole within the drain's size, else line by line.
    if (drain && pictureSize(length) <= drain->size) drain = nullptr;
    if (!drain) {
        appendPicture(out, pictureSize(length),
                      [&](char* p) { return writeWhole(p, from, length); });
        return;
    }
    out += m_pictureStart;
    const std::size_t line = m_shapes->lineSize(length);
    for (int top = 0; top < m_shapes->lines(); ++top) {
        appendPicture(out, line,
                      [&](char* p) { return writeShapedLines(p, from, length, top, 1); });
        if (drain && out.size() >= drain->size) drain->take(out);
    }
    out += m_pictureEnd;
}

void GlyphPictures::writeVertical(const PicturePlan& plan, std::string& out,
                                  const Drain* drain) const {
    // Block k is the glyph of its columns, a unit for every 6 of them, as drawn side by side.
    std::size_t widest = 0;
    for (std::size_t k = 0; k < plan.widths.size(); ++k)
        widest = std::max(widest, static_cast<std::size_t>(plan.columnsOf(k)) / kPixelsPerByte);
    // A gradient over lines spans them all, an empty one after a wide block among them.
    const glyphshapes::GlyphShapes& shapes = *m_blockShapes;
    const int lines = shapes.lines();
    const bool overLines = &shapes != m_shapes.get();
    if (overLines) {
        std::size_t count = 0;
        for (const std::int32_t width : plan.widths)
            count += static_cast<std::size_t>(lines) + (width == 2 ? 1 : 0);
        shapes.setPictureLines(count);
    }
    out += m_pictureStart;
    std::size_t unit = plan.firstColumn / kPixelsPerByte;
    int line = 0;
    for (std::size_t k = 0; k < plan.widths.size(); ++k) {
        const std::size_t length = static_cast<std::size_t>(plan.columnsOf(k)) / kPixelsPerByte;
        const bool gap = plan.widths[k] == 2;
        const std::uint8_t* const units = m_units.data() + kGlyphRows * unit;
        appendPicture(out, timesSizes(static_cast<std::size_t>(lines) + 1, shapes.lineSize(widest)),
                      [&](char* p) {
                          for (int row = 0; row < lines; ++row, ++line) {
                              p = std::copy(m_lineStart.begin(), m_lineStart.end(), p);
                              if (length > 0)
                                  p = shapes.blockLine(p, units, length, row, widest,
                                                       overLines ? line : row);
                              p = std::copy(m_lineBreak.begin(), m_lineBreak.end(), p);
                          }
                          if (gap) {
                              p = std::copy(m_lineStart.begin(), m_lineStart.end(), p);
                              p = std::copy(m_lineBreak.begin(), m_lineBreak.end(), p);
                              ++line;
                          }
                          return p;
                      });
        if (drain && out.size() >= drain->size) drain->take(out);
        unit += length;
    }
    out += m_pictureEnd;
}

void GlyphPictures::write(std::size_t from, std::size_t length, std::string& out,
                          const Drain* drain) const {
    if (m_shapes) {
        writeShaped(from, length, out, drain);
        return;
    }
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
        const std::size_t bound =
            addSizes(timesSizes(static_cast<std::size_t>(lines), line),
                     (first ? m_pictureStart.size() : 0) + (last ? m_pictureEnd.size() : 0));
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
    writeRuns(runs, sizesOf(runs), separator, separateFirst, out);
}

void GlyphPictures::writeRuns(std::span<const Run> runs, const PieceSizes& sizes,
                              std::string_view separator, bool separateFirst,
                              std::string& out) const {
    const std::size_t units = sizes.bytes;
    // Plain cells only: every line a byte of line break, every unit 6 cells a line; the spots
    // count in 32 bits. Shapes and colours write each run as a picture of its own.
    const std::size_t textBound =
        addSizes(timesSizes(runs.size(), separator.size() + kGlyphRows),
                 timesSizes(timesSizes(units, kGlyphRows * kPixelsPerByte), m_cellLength));
    if (!m_shapes && m_lineStart.empty() && m_pictureStart.empty() && m_pictureEnd.empty() &&
        m_lineBreak.size() == 1 && separator.size() <= 1 && sizes.shortest > 0 &&
        std::uint64_t{m_length} < kSpotLimit / kGlyphRows &&
        std::uint64_t{textBound} < kSpotLimit) {
        if (m_spots.size() < units + 3) m_spots.resize(addSizes(units, 3));
        static constexpr auto writers = textRunWriters(std::make_index_sequence<kLongestCell>{});
        appendPicture(out, textBound, [&](char* p) {
            return (this->*writers[m_cellLength - 1])(p, runs, separator, separateFirst);
        });
        return;
    }
    std::size_t bound = 0;
    for (const Run& run : runs)
        bound = addSizes(bound, addSizes(separator.size(), pictureSize(run.length)));
    appendPicture(out, bound, [&](char* p) {
        bool separate = separateFirst;
        for (const Run& run : runs) {
            if (separate) p = std::copy(separator.begin(), separator.end(), p);
            separate = true;
            p = writeWhole(p, run.offset, run.length);
        }
        return p;
    });
}

}  // namespace convert
