#pragma once

// A picture as its cells, for the forms that look at every cell: trimmed margins and HTML.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "convert/picture.h"

namespace cli {

/// The style that writes a picture as its cells: '#' for ink, ' ' for white, LF line ends.
convert::PictureStyle cellStyle();

/// The lines of a picture written in cellStyle(), and the part of them that is shown.
class Cells {
public:
    /// Takes the picture that `picture` holds (cellStyle(), every line ended).
    explicit Cells(std::string_view picture);

    /// Shows only the rows from the first to the last with ink, and the columns from the first
    /// to the last with ink in any row. Lines keep their places relative to each other, so the
    /// blocks of a vertical picture stay left-aligned. A picture without ink has no rows left.
    void trim();

    std::size_t rows() const { return m_lastRow - m_firstRow; }
    /// The shown cells of a row, 0-based among the shown ones: '#' ink, ' ' white.
    std::string_view row(std::size_t k) const;

    /// Appends the shown cells in a style: ink and blank for each cell, the line break after
    /// each row.
    void write(const convert::PictureStyle& style, std::string& out) const;

private:
    std::vector<std::string_view> m_lines;
    std::size_t m_firstRow = 0;
    std::size_t m_lastRow = 0;  // one past
    std::size_t m_firstColumn = 0;
    std::size_t m_lastColumn = std::string_view::npos;  // one past
};

}  // namespace cli
