// What comes before each cell of a coloured picture, by its column (or line) and whether it and
// the cell before it are inked, kept for each width of picture.

#include "gradientchoices.h"

#include <algorithm>
#include <cstring>

#include "convert/html.h"

namespace convert::shapes {

GradientChoices::Cells GradientChoices::pixelCells(const PictureStyle& style) {
    return {style.blank, style.cellCss ? escapeHtml(style.inkText) + closeOf(style) : style.ink};
}

bool GradientChoices::fitSixteen(const PictureStyle& style, std::size_t after, std::size_t blank) {
    const ColourDepth depth = style.colouring.depth;
    return !style.cellCss && depth == ColourDepth::Palette256 &&
           std::max(sgrForeground(Rgb{255, 255, 255}, depth).size() + after,
                    closeOf(style).size() + blank) <= 16;
}

GradientChoices::GradientChoices(const PictureStyle& style, std::size_t slot,
                                 std::optional<Cells> whole, bool paired)
    : m_style(style), m_whole(whole.has_value()), m_merge(!style.cellCss), m_paired(paired) {
    m_style.tables.reset();
    const std::string close = closeOf(style);
    m_pool.emplace(m_style, slot,
                   whole ? std::vector<std::string>{whole->blank,
                                                    m_merge ? close + whole->blank : whole->blank,
                                                    whole->inked}
                         : std::vector<std::string>{"", close},
                   whole ? std::string_view(whole->inked) : std::string_view());
    if (paired) m_pairs.start(2 * slot);
}

const std::uint32_t* GradientChoices::kept(std::size_t count, bool byLine) {
    // (columns() and lines() have found it is not the last count.)
    const std::size_t key = byLine ? count | kLinesKey : count;
    auto at = m_choicesAt.find(key);
    if (at == m_choicesAt.end()) {
        // A count first seen, or forgotten: the counts kept are forgotten when they are too
        // many, and when the openings are, which their choices point at.
        const std::size_t words = 4 * count;
        const bool forgotten = m_pool->trim() || (m_paired && m_pairs.size() > kMostPairs);
        if (forgotten && m_paired) {
            m_pairs.start(m_pairs.stride());
            m_pairIndex.clear();
        }
        if (forgotten || m_choices.size() + words > kKeptChoices) {
            m_choices.clear();
            m_choicesAt.clear();
        }
        const std::size_t from = m_choices.size();
        m_choices.resize(from + words);
        make(count, byLine, m_choices.data() + from);
        if (m_paired && !byLine) pairColumns(m_choices.data() + from, count);
        at = m_choicesAt.emplace(key, from).first;
    }
    m_lastKey = key;
    m_last = m_choices.data() + at->second;
    return m_last;
}

void GradientChoices::make(std::size_t count, bool byLine, std::uint32_t* choices) {
    KeptOpens& opens = *m_pool;
    const TextTable& pool = opens.table();
    const auto slot = [&](std::uint32_t i) { return choice(i, pool.length(i)); };
    // In markup every inked cell is opened and closed on its own.
    const std::uint32_t blank = slot(0), close = m_merge ? slot(1) : slot(0),
                        same = m_whole ? slot(2) : slot(0);
    GradientWalk walk(m_style.colouring.stops, std::max<std::size_t>(count, 1));
    Rgb last{};
    std::uint32_t at = 0, open = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Rgb rgb = walk.next();
        // Over lines, a line's cells are all of its colour; over columns, an inked cell after
        // one of the same opening (the same colour to a terminal) needs none of its own.
        bool again = byLine;
        if (i == 0 || rgb != last) {
            const std::uint32_t was = at;
            at = opens.slotOf(rgb);
            open = slot(at);
            last = rgb;
            again = again || (i > 0 && at == was);
        } else {
            again = true;
        }
        again = again && m_merge;
        // As two words made in registers (four stores of 4 bytes are merged through the stack,
        // whose read waits for them).
        const std::uint64_t first = blank | std::uint64_t{open} << 32,
                            second = close | std::uint64_t{again ? same : open} << 32;
        std::memcpy(choices, &first, 8);
        std::memcpy(choices + 2, &second, 8);
        choices += 4;
    }
}

void GradientChoices::pairColumns(std::uint32_t* choices, std::size_t cells) {
    for (std::size_t k = 0; k < cells / 2; ++k, choices += 8) {
        std::uint32_t first[4], second[4];
        std::memcpy(first, choices, sizeof first);
        std::memcpy(second, choices + 4, sizeof second);
        for (unsigned i = 0; i < 8; ++i) {
            const unsigned before = i >> 2, two = i >> 1 & 1, one = i & 1;
            choices[i] = pairOf(first[before << 1 | one], second[one << 1 | two]);
        }
    }
}

std::uint32_t GradientChoices::pairOf(std::uint32_t a, std::uint32_t b) {
    // Plus one, so that no two choices make the free key (a choice's slot is below 2^24).
    const std::uint64_t key = (std::uint64_t{a} << 32 | b) + 1;
    if (2 * (m_pairs.size() + 1) > m_pairIndex.size()) {
        // Grown to twice the size, the pairs placed again.
        std::vector<Pair> index(std::max<std::size_t>(1024, 2 * m_pairIndex.size()), Pair{0, 0});
        const std::size_t mask = index.size() - 1;
        for (const Pair& pair : m_pairIndex) {
            if (pair.key == 0) continue;
            std::size_t h = (pair.key * 0x9E3779B97F4A7C15u) >> 20 & mask;
            while (index[h].key != 0) h = (h + 1) & mask;
            index[h] = pair;
        }
        m_pairIndex = std::move(index);
    }
    const std::size_t mask = m_pairIndex.size() - 1;
    std::size_t h = (key * 0x9E3779B97F4A7C15u) >> 20 & mask;
    for (; m_pairIndex[h].key != 0; h = (h + 1) & mask)
        if (m_pairIndex[h].key == key) return m_pairIndex[h].chosen;
    const TextTable& pool = m_pool->table();
    const std::uint32_t chosen = choice(m_pairs.size(), (a & 255) + (b & 255));
    m_pairs.addWith([&](char* p) {
        p = std::copy_n(pool.at(a >> 8), a & 255, p);
        return std::copy_n(pool.at(b >> 8), b & 255, p);
    });
    m_pairIndex[h] = {key, chosen};
    return chosen;
}

}  // namespace convert::shapes
