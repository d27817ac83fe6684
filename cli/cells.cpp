// A picture as its cells, its margins, and writing it cell by cell.

#include "cells.h"

#include <algorithm>

namespace cli {

// Each cell is one byte, so trim() and row() can use byte positions as columns.
convert::PictureStyle cellStyle() { return {"#", " ", "\n"}; }

// Keeps views into `picture`, whose characters must outlive this object. Text after the last LF is
// dropped.
Cells::Cells(std::string_view picture) {
    for (std::size_t start = 0; start < picture.size();) {
        const std::size_t end = picture.find('\n', start);
        if (end == std::string_view::npos) break;
        m_lines.push_back(picture.substr(start, end - start));
        start = end + 1;
    }
    m_lastRow = m_lines.size();
}

void Cells::trim() {
    std::size_t first = std::string_view::npos, last = 0;
    std::size_t firstColumn = std::string_view::npos, lastColumn = 0;
    for (std::size_t y = 0; y < m_lines.size(); ++y) {
        const std::size_t left = m_lines[y].find('#');
        if (left == std::string_view::npos) continue;
        first = std::min(first, y);
        last = y + 1;
        firstColumn = std::min(firstColumn, left);
        lastColumn = std::max(lastColumn, m_lines[y].rfind('#') + 1);
    }
    if (first == std::string_view::npos) {
        m_firstRow = m_lastRow = 0;
        return;
    }
    m_firstRow = first;
    m_lastRow = last;
    m_firstColumn = firstColumn;
    m_lastColumn = lastColumn;
}

// After trim() on "  ##\n #\n" the columns run from 1 to 4, one past: the rows are " ##" and "#",
// since substr stops at the end of a short line.
std::string_view Cells::row(std::size_t k) const {
    const std::string_view line = m_lines[m_firstRow + k];
    // A line that ends before the first shown column gives an empty row; substr would throw for a
    // start past its end.
    if (line.size() <= m_firstColumn) return {};
    return line.substr(m_firstColumn, m_lastColumn - m_firstColumn);
}

// An empty row still gets its line break.
void Cells::write(const convert::PictureStyle& style, std::string& out) const {
    for (std::size_t k = 0; k < rows(); ++k) {
        for (const char cell : row(k)) out += cell == '#' ? style.ink : style.blank;
        out += style.lineBreak;
    }
}

}  // namespace cli
