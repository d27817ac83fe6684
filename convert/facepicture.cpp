// Pictures of a line in a desktop font: the line's raster, or a raster a cluster, written in a
// style.

#include "convert/facepicture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace convert {

void FacePictures::writeBlocks(const std::vector<Block>& blocks, int rows, bool trim,
                               const PictureStyle& style, std::string& out) {
    std::int64_t top = 0, bottom = std::numeric_limits<std::int64_t>::max();
    std::int64_t left = 0, right = std::numeric_limits<std::int64_t>::max();
    if (trim) {
        top = bottom = right = -1;
        left = std::numeric_limits<std::int64_t>::max();
        std::int64_t line = 0;
        for (const Block& b : blocks) {
            // A set bit is ink; bits from the block's width on are clear.
            const auto words = static_cast<std::size_t>(b.width + 63) / 64;
            for (int y = 0; y < rows; ++y, ++line) {
                const std::uint64_t* row = b.raster->row(y);
                std::size_t first = 0;
                while (first < words && row[first] == 0) ++first;
                if (first == words) continue;
                std::size_t last = words - 1;
                while (row[last] == 0) --last;
                if (top < 0) top = line;
                bottom = line;
                left = std::min<std::int64_t>(
                    left, static_cast<std::int64_t>(first * 64) + __builtin_ctzll(row[first]));
                right = std::max<std::int64_t>(
                    right, static_cast<std::int64_t>(last * 64) + 63 - __builtin_clzll(row[last]));
            }
            if (b.gap) ++line;
        }
    }
    // Calls shown(block, first, last, from, count) for each block's lines within top … bottom,
    // all over the same columns, and gap() for each empty line after a block that is shown.
    const auto forEachBlock = [&](auto&& shown, auto&& gap) {
        std::int64_t line = 0;
        for (const Block& b : blocks) {
            const std::int64_t first = std::max<std::int64_t>(top - line, 0);
            const std::int64_t last = std::min<std::int64_t>(bottom - line, rows - 1);
            const std::int64_t from = std::min<std::int64_t>(left, b.width);
            const std::int64_t to = std::min<std::int64_t>(right, b.width - 1);
            if (first <= last)
                shown(b, first, last, from, std::max<std::int64_t>(to - from + 1, 0));
            line += rows;
            if (b.gap) {
                if (line >= top && line <= bottom) gap();
                ++line;
            }
        }
    };
    // A cell of more pixels makes each block's rows into lines of its own; the picture's widest
    // line and its number of lines place and colour it as a whole.
    const CellPixels cell = cellPixels(style.shape);
    const auto linesOf = [&](std::int64_t n) {
        return static_cast<std::size_t>((n + cell.rows - 1) / cell.rows);
    };
    RowsPlace place;
    forEachBlock(
        [&](const Block&, std::int64_t first, std::int64_t last, std::int64_t, std::int64_t count) {
            place.lines += linesOf(last - first + 1);
            place.widest = std::max(
                place.widest, static_cast<std::size_t>((count + cell.columns - 1) / cell.columns));
        },
        [&] { ++place.lines; });
    out += style.pictureStart;
    forEachBlock(
        [&](const Block& b, std::int64_t first, std::int64_t last, std::int64_t from,
            std::int64_t count) {
            writeRows(*b.raster, static_cast<int>(first), static_cast<int>(last - first + 1), from,
                      count, style, out, &place);
            place.firstLine += linesOf(last - first + 1);
        },
        [&] {
            out += style.lineStart;
            out += style.lineBreak;
            ++place.firstLine;
        });
    out += style.pictureEnd;
}

std::size_t FacePictures::horizontalCells(const font::ShapedLine& line) const {
    return static_cast<std::size_t>(m_font.rows()) * static_cast<std::size_t>(line.width);
}

void FacePictures::writeHorizontal(const font::ShapedLine& line, bool trim,
                                   const PictureStyle& style, std::string& out) {
    const int rows = m_font.rows();
    m_raster.reset(line.width, rows);
    m_font.draw(line, 0, line.clusters.size(), 0, m_raster);
    m_blocks.assign(1, Block{&m_raster, line.width, false});
    writeBlocks(m_blocks, rows, trim, style, out);
}

FacePictures::Size FacePictures::verticalSize(const font::ShapedLine& line,
                                              const std::vector<bool>& wide) const {
    const auto rows = static_cast<std::size_t>(m_font.rows());
    Size size;
    for (std::size_t k = 0; k < line.clusters.size(); ++k) {
        size.lines += rows + (k < wide.size() && wide[k]);
        size.cells += rows * static_cast<std::size_t>(line.clusters[k].advance);
    }
    return size;
}

void FacePictures::writeVertical(const font::ShapedLine& line, const std::vector<bool>& wide,
                                 bool trim, const PictureStyle& style, std::string& out) {
    const int rows = m_font.rows();
    const auto& clusters = line.clusters;
    // Each cluster on a raster of its own, so that no ink reaches the next block.
    m_blockRasters.resize(clusters.size());
    m_blocks.clear();
    for (std::size_t k = 0; k < clusters.size(); ++k) {
        const font::Cluster& c = clusters[k];
        raster::BitRaster& r = m_blockRasters[k];
        r.reset(c.advance, rows);
        m_font.draw(line, k, k + 1, -c.x, r);
        m_blocks.push_back({&r, c.advance, k < wide.size() && wide[k]});
    }
    writeBlocks(m_blocks, rows, trim, style, out);
}

}  // namespace convert
