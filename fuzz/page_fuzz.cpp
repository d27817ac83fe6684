// libFuzzer target: the web page's pictures, web::makePicture with the page's own cells, for
// the text, D and layout that its boxes and its address can hand it. The address itself is
// read by the page's script (web/page.js), which takes any percent-encoded text: what reaches
// the module is any string as the browser encodes it in UTF-8 (a lone surrogate as U+FFFD),
// without line breaks (a single-line box drops them); bytes that are no UTF-8 are tried too.
//
// What must hold, each checked (a broken one aborts):
// - The page's display width of D is utf8proc's, as charpic-cli reckons it.
// - No picture for an empty D, one with a control character, or one of no width: a note says
//   why. Otherwise the cells are as wide as D on the screen.
// - The cells are '#' and ' ' in lines that each end in LF: 12 lines of 6 cells a byte of the
//   text (code page 936) horizontally; vertically a block of 12 lines a character, of 6 cells
//   a unit of its width, and an empty line after a double-byte one.
// - The picture is its cells written out: D for '#', as many spaces as D is wide for ' '.
// - A picture larger than the size limit (the window's bytes of it, or the written ones when
//   more; reckoned here without wrapping) is not made, and the note names that size first; every
//   picture made is within the limit.
// - Every note is printable: valid UTF-8 without a control character.
//
// Input: byte 0: bit 0 the layout, bit 1 whether bytes that are no UTF-8 are kept as they are,
// bits 2 … 7 the length of D; then D, then the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "convert/limits.h"
#include "convert/widths.h"
#include "display.h"
#include "displaywidth.h"
#include "font/panelfont.h"
#include "glyphdata.h"
#include "page.h"
#include "shown.h"
#include "text/codepage.h"

namespace {

using fuzz::check;

// The length of the UTF-8 sequence at `at`, or 0 where there is none.
std::size_t sequenceAt(std::string_view s, std::size_t at) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned c = b(at);
    const std::size_t n = c < 0x80                ? 1
                          : c >= 0xC2 && c < 0xE0 ? 2
                          : c >= 0xE0 && c < 0xF0 ? 3
                          : c >= 0xF0 && c < 0xF5 ? 4
                                                  : 0;
    if (n == 0 || at + n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((b(at + i) & 0xC0) != 0x80) return 0;
    // Neither overlong, nor a surrogate, nor beyond U+10FFFF.
    if (n == 3 && ((c == 0xE0 && b(at + 1) < 0xA0) || (c == 0xED && b(at + 1) >= 0xA0))) return 0;
    if (n == 4 && ((c == 0xF0 && b(at + 1) < 0x90) || (c == 0xF4 && b(at + 1) >= 0x90))) return 0;
    return n;
}

bool validUtf8(std::string_view s) {
    for (std::size_t at = 0; at < s.size();) {
        const std::size_t n = sequenceAt(s, at);
        if (!n) return false;
        at += n;
    }
    return true;
}

// As the browser hands a box's value to the module: UTF-8, every byte that is none as U+FFFD;
// and without line breaks. `raw` keeps the bytes that are no UTF-8.
std::string asThePageHandsIt(std::string_view s, bool raw) {
    std::string out;
    for (std::size_t at = 0; at < s.size();) {
        std::size_t n = sequenceAt(s, at);
        if (n == 0) {
            if (raw)
                out += s[at];
            else
                out += "\xEF\xBF\xBD";
            ++at;
            continue;
        }
        if (s[at] != '\n' && s[at] != '\r') out.append(s, at, n);
        at += n;
    }
    return out;
}

const font::PanelFont& pageFont() {
    static const std::unique_ptr<font::PanelFont> font =
        font::PanelFont::fromCache(web::kGlyphCache);
    check(font != nullptr, "the page's cells did not load");
    return *font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const font::PanelFont& font = pageFont();
    if (size < 1) return 0;
    const auto layout = data[0] & 1 ? convert::Layout::Vertical : convert::Layout::Horizontal;
    const bool raw = data[0] & 2;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t charsLength = std::min<std::size_t>(data[0] >> 2, input.size());
    const std::string chars = asThePageHandsIt(input.substr(0, charsLength), raw);
    const std::string text = asThePageHandsIt(input.substr(charsLength), raw);

    const std::optional<int> columns = web::displayWidth(chars);
    check(columns == cli::displayWidth(chars), "the page's width of D is not utf8proc's");

    const web::Picture picture = web::makePicture(font, text, chars, {.layout = layout});
    check(validUtf8(picture.note) && cli::shown(picture.note) == picture.note &&
              !cli::holdsControlCharacter(picture.note),
          "a note that is not printable");
    if (chars.empty() || !columns || *columns == 0) {
        check(picture.text.empty() && picture.cells.empty() && !picture.note.empty(),
              "a picture of a D that cannot be shown, or no note why");
        return 0;
    }
    check(picture.columns == *columns, "cells not as wide as D");

    // The picture's size as charpic-cli reckons it, without wrapping: the window's bytes (D in
    // code page 936, as many spaces, CR LF) or the written ones (every cell as the longer of D
    // and its blank, LF), whichever are more.
    std::size_t replaced = 0;
    const text::Text cp936 = text::toCp936(text, &replaced);
    const std::vector<std::int32_t> widths = convert::characterWidths(cp936);
    unsigned __int128 cells = 0, lines = 0;
    if (layout == convert::Layout::Horizontal) {
        lines = 12;
        cells = static_cast<unsigned __int128>(12) * 6 * cp936.length();
    } else {
        for (const std::int32_t w : widths) {
            lines += 12 + (w == 2);
            cells += static_cast<unsigned __int128>(12) * 6 * static_cast<unsigned>(w);
        }
    }
    const std::size_t dWindow = text::toCp936(chars).length();
    const std::size_t cellLength = std::max<std::size_t>(chars.size(), *columns);
    const unsigned __int128 windowSize = cells * dWindow + lines * 2;
    const unsigned __int128 writtenSize = cells * cellLength + lines;
    const unsigned __int128 reckoned = std::max(windowSize, writtenSize);
    if (reckoned > convert::kPictureSizeLimit) {
        check(picture.text.empty() && picture.cells.empty(), "a picture over the size limit");
        // The note of the size comes first; one of characters drawn as "?" may follow.
        check(picture.note.starts_with(
                  convert::tooLargeMessage(static_cast<std::size_t>(reckoned))) &&
                  (picture.note.find("?") != std::string::npos) == (replaced > 0),
              "the note does not name the picture's size");
        return 0;
    }
    check(picture.note.empty() == (replaced == 0), "a note without a character drawn as ?");

    // The cells, line by line, as wide as the layout has them.
    const std::vector<std::string_view> cellLines = fuzz::linesOf(picture.cells);
    check(lines == cellLines.size(), "a picture of other than its lines");
    std::size_t line = 0;
    const auto block = [&](std::size_t count, std::size_t width) {
        for (std::size_t i = 0; i < count; ++i, ++line)
            check(cellLines[line].size() == width, "a line of other than its cells");
    };
    if (layout == convert::Layout::Horizontal) {
        block(12, 6 * cp936.length());
    } else {
        for (const std::int32_t w : widths) {
            block(12, 6 * static_cast<std::size_t>(w));
            block(w == 2, 0);
        }
    }
    check(picture.cells.find_first_not_of("# \n") == std::string::npos,
          "a cell neither '#' nor ' '");

    // The picture is the cells written out.
    std::string expected;
    const std::string blank(static_cast<std::size_t>(*columns), ' ');
    for (const char c : picture.cells) expected += c == '#' ? chars : c == ' ' ? blank : "\n";
    check(picture.text == expected, "a picture other than its cells");
    check(picture.text.size() <= convert::kPictureSizeLimit, "a picture over the size limit");
    return 0;
}
