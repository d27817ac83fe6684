#pragma once

// Pictures as HTML: a page, or <pre> elements to paste into one.

#include <cstddef>
#include <string>
#include <string_view>

#include "cells.h"

namespace cli {

/// Writes pictures as HTML whose columns hold whatever fonts the reader has: every cell is an
/// inline block exactly as many `ch` wide as it takes columns on a terminal, so a glyph of
/// another width than the monospace font's (a CJK or emoji fallback) cannot shift the cells
/// after it. Cells, not runs of them: a browser rounds every block's width to its layout unit,
/// and only equal blocks in equal numbers make lines of exactly equal width. The blocks add no
/// characters: the text of each <pre> is the text picture.
class HtmlWriter {
public:
    /// `ink` and `blank` are UTF-8 and `columns` wide; `fragment`: <pre> elements only, each
    /// with its style inline, instead of a page.
    HtmlWriter(std::string_view ink, std::string_view blank, int columns, bool fragment);

    /// What comes before the first picture and after the last.
    void begin(std::string& out) const;
    void end(std::string& out) const;

    /// Appends one picture as a <pre> element, one <span> a row.
    void write(const Cells& cells, std::string& out) const;

    /// An upper bound of the bytes of a picture of `cells` cells and `rows` rows.
    std::size_t sizeBound(std::size_t cells, std::size_t rows) const;

private:
    // The whole elements of an inked and a white cell, and the <pre> start tag.
    std::string m_ink;
    std::string m_blank;
    std::string m_pre;
    std::string m_cellStyle;
    bool m_fragment;
};

/// `s` with & < > " ' as character references.
std::string escapeHtml(std::string_view s);

}  // namespace cli
