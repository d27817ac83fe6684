// Build tool: writes the page's shell file from web/shell.html.in, with what the core says in
// place of its placeholders: the start text and display characters the window has too, the
// style of the cells and the <pre> that charpic-cli's HTML has, and the start text's picture,
// made from the cells the page carries (the glyph cache file of glyphsgen), which the page
// shows before its module has loaded.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "convert/html.h"
#include "convert/start.h"
#include "font/panelfont.h"
#include "page.h"

namespace {

struct Placeholder {
    std::string_view name;
    std::string value;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: shellgen TEMPLATE GLYPH-CACHE OUTPUT\n");
        return 2;
    }
    std::ifstream cache(argv[2], std::ios::binary);
    const std::string cells((std::istreambuf_iterator<char>(cache)),
                            std::istreambuf_iterator<char>());
    const auto font = font::PanelFont::fromCache(cells);
    if (!font) {
        std::fprintf(stderr, "shellgen: %s is no glyph cache\n", argv[2]);
        return 1;
    }
    const web::Picture start = web::makePicture(*font, convert::kStartText, convert::kDefaultChars);
    if (start.text.empty()) {
        std::fprintf(stderr, "shellgen: the start text makes no picture: %s\n", start.note.c_str());
        return 1;
    }
    // In the words of page.js's describe().
    const std::size_t lines =
        static_cast<std::size_t>(std::count(start.text.begin(), start.text.end(), '\n'));
    const std::string description = "字符图：“" + std::string(convert::kStartText) + "”，横向，" +
                                    std::to_string(lines) + " 行，墨点是“" +
                                    std::string(convert::kDefaultChars) + "”";
    // A value in an attribute is escaped; CSS declarations stand in the <style> element as
    // they are.
    const Placeholder placeholders[] = {
        {"@START_TEXT@", convert::escapeHtml(convert::kStartText)},
        {"@DEFAULT_CHARS@", convert::escapeHtml(convert::kDefaultChars)},
        {"@PRE_STYLE@", std::string(convert::kHtmlPreStyle)},
        {"@CELL_STYLE@", std::string(convert::kHtmlCellStyle)},
        // A line break just after <pre> is dropped by the HTML parser: one more keeps it.
        {"@START_PICTURE@",
         (start.text.front() == '\n' ? "\n" : "") + convert::escapeHtml(start.text)},
        {"@START_DESCRIPTION@", convert::escapeHtml(description)},
    };
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "shellgen: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string shell((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // Every @NAME@ of the template is one of these, and every one of these is in it.
    std::string page;
    std::size_t done = 0;
    for (std::size_t at = shell.find('@'); at != std::string::npos; at = shell.find('@', at + 1)) {
        const std::size_t end = shell.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_", at + 1);
        if (end == std::string::npos || end == at + 1 || shell[end] != '@') continue;
        const std::string_view name = std::string_view(shell).substr(at, end + 1 - at);
        const auto* p = std::find_if(std::begin(placeholders), std::end(placeholders),
                                     [&](const Placeholder& q) { return q.name == name; });
        if (p == std::end(placeholders)) {
            std::fprintf(stderr, "shellgen: %s has the unknown placeholder %.*s\n", argv[1],
                         static_cast<int>(name.size()), name.data());
            return 1;
        }
        page.append(shell, done, at - done).append(p->value);
        done = end + 1;
        at = end;
    }
    page.append(shell, done);
    for (const Placeholder& p : placeholders) {
        if (shell.find(p.name) == std::string::npos) {
            std::fprintf(stderr, "shellgen: %s has no %.*s\n", argv[1],
                         static_cast<int>(p.name.size()), p.name.data());
            return 1;
        }
    }

    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << page;
    if (!out.flush()) {
        std::fprintf(stderr, "shellgen: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
