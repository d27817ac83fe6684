// The page's picture: the rules of charpic-cli over the picture core, for the options the page
// has (the layout, -w, --trim, --blank, --style, --align, the colours, a face of a font file),
// the line cut where charpic-cli cuts it.

#include "page.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "convert/cut.h"
#include "convert/html.h"
#include "convert/limits.h"
#include "displaywidth.h"
#include "text/codepage.h"

namespace web {
namespace {

// The cells as the page takes them: one byte a cell, LF line ends.
const convert::PictureStyle kCellStyle{"#", " ", "\n"};

// HTML beyond this many bytes is not written: the page shows so large a picture as its text.
constexpr std::size_t kMostHtmlBytes = std::size_t{8} << 20;

// What a picture of the options is written in: its text as charpic-cli prints it, and its cells
// or its HTML as the page shows them.
struct Styles {
    convert::PictureStyle text;
    convert::PictureStyle html;
    bool showsHtml = false;
    bool fragment = false;
    // Pixel columns that a cell stands for, and the screen columns it takes.
    std::size_t pixelsPerCell = 1;
    std::size_t cellColumns = 1;
};

Styles stylesOf(std::string_view chars, int charsColumns, const PictureOptions& options) {
    Styles styles;
    styles.showsHtml = showsHtml(options);
    styles.fragment = options.fragment;
    const int columns = options.shape == convert::CellShape::Pixels ? charsColumns : 1;
    styles.pixelsPerCell = static_cast<std::size_t>(convert::cellPixels(options.shape).columns);
    styles.cellColumns = static_cast<std::size_t>(columns);
    const std::string blank = options.blank ? *options.blank : std::string(columns, ' ');
    styles.text = convert::PictureStyle{std::string(chars), blank, "\n"};
    styles.html = convert::htmlStyle(chars, blank, columns, options.fragment);
    if (!options.fragment) styles.html.pictureStart = styles.html.pictureEnd = "";
    for (convert::PictureStyle* style : {&styles.text, &styles.html}) {
        style->shape = options.shape;
        style->cellColumns = columns;
        if (options.align && options.width > 0) {
            style->align = *options.align;
            style->alignWidth = options.width;
        }
    }
    styles.html.colouring = options.colouring;
    convert::prepareTables(styles.text);
    if (styles.showsHtml || styles.fragment) convert::prepareTables(styles.html);
    return styles;
}

// The cells that a page's HTML holds: every </span> but those that end a line.
std::size_t htmlCellsOf(const std::string& html) {
    std::size_t spans = 0, lines = 0;
    for (std::size_t at = html.find("</span>"); at != std::string::npos;
         at = html.find("</span>", at + 1)) {
        ++spans;
        if (html.compare(at + 7, 1, "\n") == 0) ++lines;
    }
    return spans - lines;
}

// Writes one picture through `write(style, out)`: its text, and its cells or its HTML.
template <class Write>
void writeAll(const Styles& styles, Picture& picture, const Write& write) {
    write(styles.text, picture.text);
    if (styles.showsHtml || styles.fragment) {
        if (picture.html.size() <= kMostHtmlBytes) write(styles.html, picture.html);
    } else {
        write(kCellStyle, picture.cells);
    }
}

// The HTML as written, or none when it grew too large.
void finishHtml(Picture& picture) {
    if (picture.html.size() > kMostHtmlBytes) picture.html.clear();
    picture.htmlCells = htmlCellsOf(picture.html);
}

std::string widthNote(const std::optional<int>& width) {
    return width ? "在屏幕上是 " + std::to_string(*width) + " 列" : "里有控制字符，显示不出来";
}

// The columns of a cell of D (of a cell of another shape: 1), or unset with the note saying why
// D or the blank cannot be drawn with.
std::optional<int> checkedColumns(std::string_view chars, const PictureOptions& options,
                                  Picture& picture) {
    // A cell of another shape is a character of one column that draws its pixels: D and the
    // blank are not used.
    if (options.shape != convert::CellShape::Pixels) return 1;
    if (chars.empty()) {
        picture.note = "显示字符是空的：请至少输入一个字符。";
        return std::nullopt;
    }
    const std::optional<int> columns = displayWidth(chars);
    if (!columns) {
        picture.note = "显示字符里有控制字符，屏幕上显示不出来：请换成别的字符。";
        return std::nullopt;
    }
    if (*columns == 0) {
        picture.note = "显示字符在屏幕上不占宽度（如单独的组合符号）：请换成别的字符。";
        return std::nullopt;
    }
    if (options.blank) {
        const std::optional<int> blankColumns = displayWidth(*options.blank);
        if (blankColumns != columns) {
            picture.note = "空白格子" + widthNote(blankColumns) + "，显示字符是 " +
                           std::to_string(*columns) +
                           " 列：两者须一样宽，如显示字符“田”配全角空格“　”。";
            return std::nullopt;
        }
    }
    picture.columns = *columns;
    return columns;
}

// What a pixel takes on the screen, in words.
std::string pixelNote(const Styles& styles) {
    return styles.pixelsPerCell > 1 ? "一列画 " + std::to_string(styles.pixelsPerCell) + " 个像素"
                                    : "一个像素占 " + std::to_string(styles.cellColumns) + " 列";
}

// The notes, one after another.
void addNote(Picture& picture, const std::string& note) {
    picture.note += (picture.note.empty() ? "" : " ") + note;
}

// One picture more of a line: an empty line between two (a fragment's are <pre>s of their own).
void startPicture(Picture& picture, std::size_t& pictures, const Styles& styles) {
    if (pictures++) {
        picture.text += '\n';
        if (styles.showsHtml || styles.fragment) {
            if (!styles.fragment) picture.html += '\n';
        } else {
            picture.cells += '\n';
        }
    }
}

}  // namespace

std::optional<convert::Colouring> colouringOf(std::string_view ink, std::string_view gradient,
                                              convert::GradientAxis axis, std::string& note) {
    const auto trimmed = [](std::string_view s) {
        const std::size_t first = s.find_first_not_of(' ');
        return first == std::string_view::npos
                   ? std::string_view()
                   : s.substr(first, s.find_last_not_of(' ') + 1 - first);
    };
    convert::Colouring colouring;
    colouring.axis = axis;
    const bool isGradient = !trimmed(gradient).empty();
    const std::string_view list = isGradient ? gradient : trimmed(ink);
    if (list.empty()) return colouring;
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t end = std::min(list.find(',', at), list.size());
        const std::string_view one = trimmed(list.substr(at, end - at));
        const std::optional<convert::Rgb> c = convert::parseCssColour(one);
        if (!c) {
            note = "“" + std::string(one) + "”不是颜色：请写 CSS 颜色名（如 orange）或 #rrggbb" +
                   (isGradient ? "，渐变的各个颜色用逗号隔开。" : "。");
            return std::nullopt;
        }
        colouring.stops.push_back(*c);
        at = end + 1;
    }
    if (!isGradient && colouring.stops.size() > 1) {
        note = "墨色只要一个颜色；几个颜色请写在渐变里。";
        return std::nullopt;
    }
    if (isGradient && colouring.stops.size() < 2) {
        note = "渐变要两个或更多颜色，用逗号隔开，如 red,blue。";
        return std::nullopt;
    }
    return colouring;
}

bool showsHtml(const PictureOptions& options) {
    return options.colouring.on() || options.shape != convert::CellShape::Pixels ||
           (options.align && options.width > 0);
}

Picture makePicture(const font::PanelFont& font, std::string_view text, std::string_view chars,
                    const PictureOptions& options) {
    Picture picture;
    const std::optional<int> columns = checkedColumns(chars, options, picture);
    if (!columns) return picture;

    std::size_t replaced = 0;
    const text::Text cp936 = text::toCp936(text, &replaced);
    const text::Text charsCp936 = text::toCp936(chars);
    const Styles styles = stylesOf(chars, *columns, options);
    picture.columns = static_cast<int>(styles.cellColumns);
    const convert::Layout layout = options.layout;
    const auto width = static_cast<std::size_t>(std::max(options.width, 0));
    // Screen columns of a half-width character's 6 pixel columns.
    const std::size_t byteColumns =
        font::kPixelsPerByte * styles.cellColumns / styles.pixelsPerCell;

    // A horizontal line cut to the width: a picture for each piece. A vertical picture is one
    // block a character already.
    std::vector<convert::Piece> pieces{{0, cp936.length()}};
    std::size_t tooWide = 0;
    if (width > 0 && layout == convert::Layout::Horizontal)
        pieces = convert::cutText(cp936, convert::horizontalBytesWithin(
                                             width * styles.pixelsPerCell, styles.cellColumns));

    std::size_t refused = 0, refusedSize = 0, pictures = 0;
    for (const convert::Piece& piece : pieces) {
        const text::Text part(cp936.bytes().substr(piece.offset, piece.length));
        convert::PicturePlan plan = convert::planPicture(part, layout, styles.text);
        plan.trim = options.trim;
        if (piece.tooWide) ++tooWide;
        if (width > 0 && layout == convert::Layout::Vertical)
            for (const std::int32_t w : plan.widths)
                if (byteColumns * static_cast<std::size_t>(w) > width) ++tooWide;
        // As charpic-cli reckons it: the picture as the window makes it, or as written when
        // larger.
        const convert::PictureSize size = convert::limitedSize(
            plan, styles.text, convert::PictureStyle::window(charsCp936), false);
        if (!size.fits()) {
            if (!refused++) refusedSize = size.bytes;
            continue;
        }
        startPicture(picture, pictures, styles);
        writeAll(styles, picture, [&](const convert::PictureStyle& with, std::string& out) {
            // The page's font carries its glyphs and opens no file: its drawing cannot fail.
            static_cast<void>(convert::drawAndWrite(part, plan, with, font, std::nullopt, out));
        });
    }
    finishHtml(picture);

    std::vector<std::string> notes;
    if (refused) notes.push_back(convert::tooLargeMessage(refusedSize));
    if (replaced)
        notes.push_back("有 " + std::to_string(replaced) +
                        " 个字符不在代码页 936 里（如 emoji），画成了“?”。");
    if (tooWide)
        notes.push_back("有 " + std::to_string(tooWide) + " 个字符本身就比宽度 " +
                        std::to_string(width) + " 列宽（半角字符占 " + std::to_string(byteColumns) +
                        " 列，全角字符占 " + std::to_string(2 * byteColumns) + " 列），单独画出。");
    for (const std::string& n : notes) addNote(picture, n);
    return picture;
}

Picture makeFacePicture(Face& face, std::string_view text, std::string_view chars,
                        const PictureOptions& options) {
    Picture picture;
    const std::optional<int> columns = checkedColumns(chars, options, picture);
    if (!columns) return picture;
    const Styles styles = stylesOf(chars, *columns, options);
    picture.columns = static_cast<int>(styles.cellColumns);
    const auto width = static_cast<std::size_t>(std::max(options.width, 0));
    // Pixel columns of the advance within the width.
    const std::size_t pixels = width * styles.pixelsPerCell / styles.cellColumns;

    std::size_t refused = 0, refusedSize = 0, pictures = 0, tooWide = 0, missing = 0;
    // As charpic-cli reckons it: every cell and line as written untrimmed, at most.
    const auto append = [&](std::size_t lines, std::size_t cells, const auto& write) {
        const convert::PictureSize size = convert::formedSize(lines, cells, styles.text);
        if (!size.fits()) {
            if (!refused++) refusedSize = size.bytes;
            return;
        }
        startPicture(picture, pictures, styles);
        writeAll(styles, picture, write);
    };
    const auto appendHorizontal = [&](const font::ShapedLine& line) {
        missing += line.missing;
        append(static_cast<std::size_t>(face.font->rows()), face.pictures.horizontalCells(line),
               [&](const convert::PictureStyle& with, std::string& out) {
                   face.pictures.writeHorizontal(line, options.trim, with, out);
               });
    };

    if (options.layout == convert::Layout::Horizontal && width > 0) {
        face.cutter.cut(text, pixels, [&](const font::ShapedLine& piece, bool wide) {
            if (wide) ++tooWide;
            appendHorizontal(piece);
        });
    } else {
        font::ShapedLine line;
        face.font->shape(text, line);
        if (options.layout == convert::Layout::Horizontal) {
            appendHorizontal(line);
        } else {
            missing += line.missing;
            std::vector<bool> wide;
            for (const font::Cluster& c : line.clusters) {
                wide.push_back(displayWidth(text.substr(c.offset, c.length)).value_or(1) == 2);
                if (width > 0 && static_cast<std::size_t>(c.advance) > pixels) ++tooWide;
            }
            const convert::FacePictures::Size size = face.pictures.verticalSize(line, wide);
            append(size.lines, size.cells,
                   [&](const convert::PictureStyle& with, std::string& out) {
                       face.pictures.writeVertical(line, wide, options.trim, with, out);
                   });
        }
    }

    finishHtml(picture);
    if (refused) addNote(picture, convert::tooLargeMessage(refusedSize));
    if (missing)
        addNote(picture,
                "有 " + std::to_string(missing) + " 个字符这个字体里没有，画成了它的缺字框。");
    if (tooWide)
        addNote(picture, "有 " + std::to_string(tooWide) + " 个字形本身就比宽度 " +
                             std::to_string(width) + " 列宽（" + pixelNote(styles) +
                             "），单独画出。");
    return picture;
}

}  // namespace web
