// Build tool: writes the page's shell file from web/shell.html.in, with what the core says in
// place of its placeholders: the start text and display characters the window has too, and
// the style of the cells and the <pre> that charpic-cli's HTML has.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "convert/html.h"
#include "convert/start.h"

namespace {

struct Placeholder {
    std::string_view name;
    std::string value;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: shellgen TEMPLATE OUTPUT\n");
        return 2;
    }
    // A value in an attribute is escaped; CSS declarations stand in the <style> element as
    // they are.
    const Placeholder placeholders[] = {
        {"@START_TEXT@", convert::escapeHtml(convert::kStartText)},
        {"@DEFAULT_CHARS@", convert::escapeHtml(convert::kDefaultChars)},
        {"@PRE_STYLE@", std::string(convert::kHtmlPreStyle)},
        {"@CELL_STYLE@", std::string(convert::kHtmlCellStyle)},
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

    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << page;
    if (!out.flush()) {
        std::fprintf(stderr, "shellgen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
