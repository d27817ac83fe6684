// Pictures as HTML whose cells keep their widths in any browser.

#include "html.h"

#include <algorithm>
#include <limits>

namespace cli {
namespace {

// Each cell an inline block of a fixed width, top-aligned and as high as a line, with what
// does not fit cut off, so that neither a wider glyph nor a taller one moves its neighbours.
constexpr std::string_view kCellStyle =
    "display:inline-block;vertical-align:top;height:1.2em;overflow:hidden;";
constexpr std::string_view kPreStyle = "font-family:monospace;line-height:1.2;";

}  // namespace

std::string escapeHtml(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

HtmlWriter::HtmlWriter(std::string_view ink, std::string_view blank, int columns, bool fragment)
    : m_cellStyle(std::string(kCellStyle) + "width:" + std::to_string(columns) + "ch;"),
      m_fragment(fragment) {
    // A page styles its cells once, in its head; a fragment has no head, so each cell carries
    // its style.
    const std::string open = fragment ? "<span style=\"" + m_cellStyle + "\">" : "<span>";
    m_ink = open + escapeHtml(ink) + "</span>";
    m_blank = open + escapeHtml(blank) + "</span>";
    m_pre = fragment ? "<pre style=\"" + std::string(kPreStyle) + "\">"
                     : std::string("<pre class=\"charpic\">");
}

void HtmlWriter::begin(std::string& out) const {
    if (m_fragment) return;
    out +=
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>charpic</title>\n<style>\npre.charpic { ";
    out += kPreStyle;
    out += " }\npre.charpic > span > span { ";
    out += m_cellStyle;
    out += " }\n</style>\n</head>\n<body>\n";
}

void HtmlWriter::end(std::string& out) const {
    if (!m_fragment) out += "</body>\n</html>\n";
}

void HtmlWriter::write(const Cells& cells, std::string& out) const {
    // No line break after <pre>: a parser would drop it, and the text would not be the
    // picture's.
    out += m_pre;
    for (std::size_t y = 0; y < cells.rows(); ++y) {
        out += "<span>";
        for (const char cell : cells.row(y)) out += cell == '#' ? m_ink : m_blank;
        out += "</span>\n";
    }
    out += "</pre>\n";
}

std::size_t HtmlWriter::sizeBound(std::size_t cells, std::size_t rows) const {
    std::size_t size = 0;
    if (__builtin_mul_overflow(cells, std::max(m_ink.size(), m_blank.size()), &size) ||
        __builtin_add_overflow(size, m_pre.size() + 7 + rows * 14, &size))
        return std::numeric_limits<std::size_t>::max();
    return size;
}

}  // namespace cli
