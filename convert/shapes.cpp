// The tables of the shaped cell writer: each shape's characters, the texts of cells and of
// groups of cells in a style, and the colours of a picture's columns or lines.

#include "shapes.h"

#include "convert/html.h"
#include "gradientchoices.h"

namespace convert::shapes {
namespace {

// UTF-8 of a code point below U+10000 and from U+0800 on: three bytes.
std::string utf8Of3(unsigned c) {
    return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
}

// The block elements of 2 × 2 pixels, by their inked quarters: upper left (bit 0), upper right
// (1), lower left (2), lower right (3).
constexpr unsigned kQuadrants[16] = {' ',    0x2598, 0x259D, 0x2580, 0x2596, 0x258C,
                                     0x259E, 0x259B, 0x2597, 0x259A, 0x2590, 0x259C,
                                     0x2584, 0x2599, 0x259F, 0x2588};

// The braille dot of each pixel of 2 × 4, as a pattern's bits give them (row by row, left
// first): dots 1, 4, 2, 5, 3, 6, 7, 8 are bits 0, 3, 1, 4, 2, 5, 6, 7 of the code point.
constexpr unsigned kBrailleBits[8] = {0, 3, 1, 4, 2, 5, 6, 7};

std::size_t columnsOf(const PictureStyle& style, std::size_t cells) {
    return style.shape == CellShape::Pixels
               ? cells * static_cast<std::size_t>(std::max(style.cellColumns, 0))
               : cells;
}

}  // namespace

std::string openOf(const PictureStyle& style, Rgb colour) {
    if (style.cellCss) return htmlCellOpen(*style.cellCss + "color:" + cssHex(colour) + ";");
    return sgrForeground(colour, style.colouring.depth);
}

std::string closeOf(const PictureStyle& style) {
    return style.cellCss ? std::string("</span>") : std::string(kSgrDefaultForeground);
}

std::string characterOf(CellShape shape, unsigned pattern) {
    switch (shape) {
        case CellShape::Half: {
            constexpr unsigned kHalves[4] = {' ', 0x2580, 0x2584, 0x2588};
            const unsigned c = kHalves[pattern & 3];
            return c == ' ' ? std::string(" ") : utf8Of3(c);
        }
        case CellShape::Quadrant: {
            const unsigned c = kQuadrants[pattern & 15];
            return c == ' ' ? std::string(" ") : utf8Of3(c);
        }
        case CellShape::Braille: {
            unsigned dots = 0;
            for (unsigned bit = 0; bit < 8; ++bit)
                if ((pattern >> bit) & 1) dots |= 1u << kBrailleBits[bit];
            return utf8Of3(0x2800 + dots);
        }
        case CellShape::Pixels:
            break;
    }
    return {};
}

void TextTable::assign(const std::vector<std::string>& texts, std::size_t longStride) {
    m_longest = 0;
    for (const std::string& t : texts) m_longest = std::max(m_longest, t.size());
    m_stride = std::max<std::size_t>((m_longest + 15) / 16 * 16, 16);
    if (m_stride > 64 && longStride > m_stride) m_stride = longStride;
    // The last text may be read as a chunk of up to 64 bytes.
    m_bytes.assign(texts.size() * m_stride + 64, '\0');
    m_lengths.resize(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::memcpy(m_bytes.data() + i * m_stride, texts[i].data(), texts[i].size());
        m_lengths[i] = static_cast<std::uint32_t>(texts[i].size());
    }
}

void TextTable::start(std::size_t stride) {
    m_stride = stride;
    m_longest = 0;
    m_bytes.assign(64, '\0');
    m_lengths.clear();
}

void TextTable::add(std::string_view text) {
    addWith([&](char* p) { return std::copy(text.begin(), text.end(), p); });
}

namespace {

// What opens each colour of a gradient, made for every column or line of a picture: its
// fixed start once, then the numbers of each colour written straight after it.
class Opens {
public:
    explicit Opens(const PictureStyle& style) : m_style(style) {
        if (style.cellCss)
            m_start = "<span style=\"" + *style.cellCss + "color:#";
        else
            m_start =
                style.colouring.depth == ColourDepth::Palette256 ? "\x1b[38;5;" : "\x1b[38;2;";
        m_short = m_start.size() <= sizeof m_startChunk;
        if (m_short) std::memcpy(m_startChunk, m_start.data(), m_start.size());
    }
    // What tells the texts of colours apart: the palette's index in 256 colours, else the
    // colour itself.
    int keyOf(Rgb c) const {
        if (!m_style.cellCss && m_style.colouring.depth == ColourDepth::Palette256)
            return nearestPaletteColour(c);
        return c.r << 16 | c.g << 8 | c.b;
    }
    // Writes the text that opens `c`, of key `key`, at p (up to 4 bytes past its end may be
    // written) and returns its end.
    char* write(char* p, Rgb c, int key) const {
        if (m_short) {
            std::memcpy(p, m_startChunk, sizeof m_startChunk);
            p += m_start.size();
        } else {
            p = std::copy(m_start.begin(), m_start.end(), p);
        }
        if (m_style.cellCss) {
            constexpr char kHex[] = "0123456789abcdef";
            for (const std::uint8_t v : {c.r, c.g, c.b}) *p++ = kHex[v >> 4], *p++ = kHex[v & 15];
            return std::copy_n(";\">", 3, p);
        }
        if (m_style.colouring.depth == ColourDepth::Palette256) {
            p = number(p, key);
        } else {
            p = number(p, c.r);
            *p++ = ';';
            p = number(p, c.g);
            *p++ = ';';
            p = number(p, c.b);
        }
        *p++ = 'm';
        return p;
    }
    // The longest text that write() writes, and what it may write past that.
    std::size_t longest() const { return m_start.size() + 16; }

private:
    // The decimal digits of each number below 256, in 4 bytes, and how many they are.
    struct Digits {
        char text[256][4];
        std::uint8_t length[256];
    };
    static constexpr Digits kDigits = [] {
        Digits d{};
        for (int v = 0; v < 256; ++v) {
            int n = 0;
            if (v >= 100) d.text[v][n++] = static_cast<char>('0' + v / 100);
            if (v >= 10) d.text[v][n++] = static_cast<char>('0' + v / 10 % 10);
            d.text[v][n++] = static_cast<char>('0' + v % 10);
            d.length[v] = static_cast<std::uint8_t>(n);
        }
        return d;
    }();
    static char* number(char* p, int v) {
        std::memcpy(p, kDigits.text[v], 4);
        return p + kDigits.length[v];
    }

    const PictureStyle& m_style;
    std::string m_start;
    bool m_short = false;
    char m_startChunk[16] = {};
};

}  // namespace

std::vector<std::string> groupTexts(Geometry g, int columns,
                                    const std::vector<std::string>& cellTexts,
                                    const std::vector<std::string>& rawTexts, bool runs,
                                    std::string_view open, std::string_view close) {
    const int bits = g.rows * columns, groupCells = columns / g.columns;
    const unsigned count = 1u << bits;
    std::vector<std::string> texts(runs ? 2 * count : count);
    for (unsigned index = 0; index < count; ++index) {
        bool inked[2] = {false, true};
        for (int k = 0; k < groupCells; ++k) {
            unsigned pattern = 0;
            for (int r = 0; r < g.rows; ++r)
                pattern |= ((index >> (columns * r + k * g.columns)) & ((1u << g.columns) - 1))
                           << (g.columns * r);
            if (!runs) {
                texts[index] += cellTexts[pattern];
                continue;
            }
            for (unsigned before = 0; before < 2; ++before) {
                std::string& text = texts[before * count + index];
                if (pattern && !inked[before]) text += open;
                if (!pattern && inked[before]) text += close;
                text += pattern ? rawTexts[pattern] : cellTexts[0];
                inked[before] = pattern != 0;
            }
        }
    }
    return texts;
}

ShapeTables::ShapeTables(const PictureStyle& style)
    : shape(style.shape), cellBound(ShapedCells::cellBoundOf(style)) {
    const Geometry g = geometryOf(style.shape);
    const unsigned patterns = 1u << (g.rows * g.columns);
    const bool markup = style.cellCss.has_value();
    const Colouring& c = style.colouring;
    oneColour = c.stops.size() == 1;
    merge = !markup;
    close = closeOf(style);
    const std::string open = c.on() ? openOf(style, c.stops.front()) : std::string();
    std::vector<std::string> cellTexts(patterns), rawTexts(patterns);
    for (unsigned p = 0; p < patterns; ++p) {
        if (style.shape == CellShape::Pixels) {
            cellTexts[p] = p ? style.ink : style.blank;
            rawTexts[p] = markup ? escapeHtml(p ? style.inkText : style.blankText) : cellTexts[p];
        } else {
            rawTexts[p] = characterOf(style.shape, p);
            cellTexts[p] = markup ? htmlCell(rawTexts[p], *style.cellCss) : rawTexts[p];
        }
        // In markup, a cell in the one colour is a cell of its own colour.
        if (markup && oneColour && p) cellTexts[p] = open + rawTexts[p] + close;
    }
    cells.assign(cellTexts);
    raw.assign(rawTexts);
    // A group is 8 / rows columns of cells, its index those columns' bits row by row.
    const int groupColumns = 8 / g.rows;
    groups.assign(groupTexts(g, groupColumns, cellTexts, rawTexts, false, open, close));
    if (oneColour) opening.assign({open});
    // Longer than a chunk, at a stride of two (copied so).
    inkGroups.assign(oneColour && merge
                         ? groupTexts(g, groupColumns, cellTexts, rawTexts, true, open, close)
                         : std::vector<std::string>(),
                     128);
    const bool runs = oneColour && merge;
    tails.resize(static_cast<std::size_t>(groupColumns / g.columns) + 1);
    for (std::size_t left = 1; left < tails.size(); ++left)
        tails[left].assign(groupTexts(g, static_cast<int>(left) * g.columns, cellTexts, rawTexts,
                                      runs, open, close));
    if (c.stops.size() > 1) {
        std::vector<std::string> texts = rawTexts;
        texts[0] = cellTexts[0];
        gradientCells.assign(texts);
        // Pixels: each text with its cell (in markup, an inked one closed).
        std::optional<GradientChoices::Cells> whole;
        if (style.shape == CellShape::Pixels) {
            whole = GradientChoices::pixelCells(style);
            std::string eight;
            for (int k = 0; k < 8; ++k) eight += cellTexts[0];
            const std::string closed = merge ? close + eight : eight;
            gradientBlanks.start((closed.size() + 63) / 64 * 64);
            gradientBlanks.add(eight);
            gradientBlanks.add(closed);
        }
        const std::size_t longest =
            whole ? std::max({openStride(style, whole->inked.size()),
                              close.size() + whole->blank.size(), std::size_t{32}})
                  : std::max(openStride(style, 0), std::size_t{32});
        const bool sixteen =
            whole && GradientChoices::fitSixteen(style, whole->inked.size(), whole->blank.size());
        gradient = std::make_unique<GradientChoices>(style, sixteen ? 16 : (longest + 15) / 16 * 16,
                                                     whole, false);
    }
}

ShapeTables::~ShapeTables() = default;

std::size_t openStride(const PictureStyle& style, std::size_t after) {
    return (Opens(style).longest() + after + 4 + 15) / 16 * 16;
}

KeptOpens::KeptOpens(const PictureStyle& style, std::size_t stride, std::vector<std::string> fixed,
                     std::string_view after)
    : m_style(style), m_after(after), m_fixed(std::move(fixed)) {
    m_style.tables.reset();
    m_opens.start(stride);
    restart();
}

void KeptOpens::restart() {
    m_opens.start(m_opens.stride());
    for (const std::string& text : m_fixed) m_opens.add(text);
    m_kept.assign(kHashMask + 1, Kept{0, 0});
    m_count = 0;
    if (!m_style.cellCss && m_style.colouring.depth == ColourDepth::Palette256)
        m_paletteSlots.assign(256, kNone);
}

std::uint32_t KeptOpens::add(Rgb c, std::uint32_t key, std::size_t at) {
    const Opens making(m_style);
    const int index = making.keyOf(c);
    std::uint32_t slot = kNone;
    if (!m_paletteSlots.empty()) slot = m_paletteSlots[static_cast<std::size_t>(index)];
    if (slot == kNone) {
        slot = static_cast<std::uint32_t>(m_opens.size());
        m_opens.addWith([&](char* p) {
            p = making.write(p, c, index);
            return std::copy(m_after.begin(), m_after.end(), p);
        });
        if (!m_paletteSlots.empty()) m_paletteSlots[static_cast<std::size_t>(index)] = slot;
    }
    // Kept while the table is at most half full; past that, this picture's colours are
    // added each time they are asked for, and the next picture starts afresh.
    if (m_count < kMostKept) m_kept[at] = {key, slot};
    ++m_count;
    return slot;
}

ShapedCells::ShapedCells(const PictureStyle& style, std::size_t widest, std::size_t lines)
    : m_tables(style.tables ? style.tables : std::make_shared<const ShapeTables>(style)) {
    const std::size_t width = columnsOf(style, widest);
    const auto within = static_cast<std::size_t>(std::max(style.alignWidth, 0));
    if (within > width && style.align != Align::Left)
        m_pad.assign(style.align == Align::Center ? (within - width) / 2 : within - width, ' ');

    const Colouring& c = style.colouring;
    if (!c.on() || (m_tables->oneColour && !m_tables->merge)) return;
    if (m_tables->oneColour) {
        // One colour on a terminal: whole groups with the colour's runs, the rest cell by cell.
        m_inkGroups = true;
        return;
    }
    // A gradient: cell by cell, from the choices kept with the style's tables.
    GradientChoices& choices = *m_tables->gradient;
    m_byLine = c.axis == GradientAxis::Lines;
    m_choices = m_byLine ? choices.lines(std::max<std::size_t>(lines, 1))
                         : choices.columns(std::max<std::size_t>(widest, 1));
    m_slots = choices.table().view();
}

std::size_t ShapedCells::cellBound(const PictureStyle& style) {
    if (style.tables) return style.tables->cellBound;
    return cellBoundOf(style);
}

std::size_t ShapedCells::cellBoundOf(const PictureStyle& style) {
    std::size_t cell = std::max(style.ink.size(), style.blank.size());
    if (style.shape != CellShape::Pixels)
        cell = style.cellCss ? htmlCell("\u2588", *style.cellCss).size() : 3;
    if (!style.colouring.on()) return cell;
    return cell + openOf(style, Rgb{255, 255, 255}).size() + closeOf(style).size();
}

std::size_t ShapedCells::lineBound(const PictureStyle& style) {
    std::size_t line = style.lineStart.size() + style.lineBreak.size() +
                       static_cast<std::size_t>(std::max(style.alignWidth, 0));
    if (style.colouring.on() && !style.cellCss) line += kSgrDefaultForeground.size();
    return line;
}

}  // namespace convert::shapes

namespace convert {

void prepareTables(PictureStyle& style) {
    style.tables.reset();
    if (shapes::shaped(style)) style.tables = std::make_shared<const shapes::ShapeTables>(style);
}

}  // namespace convert
