// Pictures as HTML whose cells keep their widths in any browser.

#include "convert/html.h"

namespace convert {
namespace {

std::string cellStyle(int columns) {
    return std::string(kHtmlCellStyle) + "width:" + std::to_string(columns) + "ch;";
}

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

std::string htmlCellOpen(std::string_view css) {
    return css.empty() ? std::string("<span>") : "<span style=\"" + std::string(css) + "\">";
}

std::string htmlCell(std::string_view text, std::string_view css) {
    return htmlCellOpen(css) + escapeHtml(text) + "</span>";
}

PictureStyle htmlStyle(std::string_view ink, std::string_view blank, int columns, bool fragment) {
    // A page styles its cells once, in its head; a fragment has no head, so each cell carries
    // its style.
    PictureStyle style;
    style.cellCss = fragment ? cellStyle(columns) : std::string();
    style.ink = htmlCell(ink, *style.cellCss);
    style.blank = htmlCell(blank, *style.cellCss);
    style.inkText = ink;
    style.blankText = blank;
    style.cellColumns = columns;
    // One <span> a line. No line break after <pre>: a parser would drop it, and the text would
    // not be the picture's.
    style.lineStart = "<span>";
    style.lineBreak = "</span>\n";
    style.pictureStart = fragment ? "<pre style=\"" + std::string(kHtmlPreStyle) + "\">"
                                  : std::string("<pre class=\"charpic\">");
    style.pictureEnd = "</pre>\n";
    return style;
}

std::string htmlPageStart(int columns) {
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
           "<title>charpic</title>\n<style>\npre.charpic { " +
           std::string(kHtmlPreStyle) + " }\npre.charpic > span > span { " + cellStyle(columns) +
           " }\n</style>\n</head>\n<body>\n";
}

std::string htmlPageEnd() { return "</body>\n</html>\n"; }

}  // namespace convert
