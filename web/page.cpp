// The page's picture: the rules of charpic-cli over the picture core, for the options the page
// has (the layout, -w, --trim, --blank, a face of a font file), the line cut where charpic-cli
// cuts it.

#include "page.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "convert/cut.h"
#include "convert/limits.h"
#include "displaywidth.h"
#include "text/codepage.h"

namespace web {
namespace {

// The cells as the page takes them: one byte a cell, LF line ends.
const convert::PictureStyle kCellStyle{"#", " ", "\n"};

std::string widthNote(const std::optional<int>& width) {
    return width ? "在屏幕上是 " + std::to_string(*width) + " 列" : "里有控制字符，显示不出来";
}

// The columns of a cell of D, or unset with the note saying why D or the blank cannot be drawn
// with.
std::optional<int> checkedColumns(std::string_view chars, const PictureOptions& options,
                                  Picture& picture) {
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

// The notes, one after another.
void addNote(Picture& picture, const std::string& note) {
    picture.note += (picture.note.empty() ? "" : " ") + note;
}

// One picture more of a line: an empty line between two.
void startPicture(Picture& picture, std::size_t& pictures) {
    if (pictures++) {
        picture.text += '\n';
        picture.cells += '\n';
    }
}

}  // namespace

Picture makePicture(const font::PanelFont& font, std::string_view text, std::string_view chars,
                    const PictureOptions& options) {
    Picture picture;
    const std::optional<int> columns = checkedColumns(chars, options, picture);
    if (!columns) return picture;

    std::size_t replaced = 0;
    const text::Text cp936 = text::toCp936(text, &replaced);
    const text::Text charsCp936 = text::toCp936(chars);
    const convert::PictureStyle style{
        std::string(chars), options.blank ? *options.blank : std::string(*columns, ' '), "\n"};
    const convert::Layout layout = options.layout;
    const auto cellColumns = static_cast<std::size_t>(*columns);
    const auto width = static_cast<std::size_t>(std::max(options.width, 0));

    // A horizontal line cut to the width: a picture for each piece. A vertical picture is one
    // block a character already.
    std::vector<convert::Piece> pieces{{0, cp936.length()}};
    std::size_t tooWide = 0;
    if (width > 0 && layout == convert::Layout::Horizontal)
        pieces = convert::cutText(cp936, convert::horizontalBytesWithin(width, cellColumns));

    std::size_t refused = 0, refusedSize = 0, pictures = 0;
    for (const convert::Piece& piece : pieces) {
        const text::Text part(cp936.bytes().substr(piece.offset, piece.length));
        convert::PicturePlan plan = convert::planPicture(part, layout, style);
        plan.trim = options.trim;
        if (piece.tooWide) ++tooWide;
        if (width > 0 && layout == convert::Layout::Vertical)
            for (const std::int32_t w : plan.widths)
                if (font::kPixelsPerByte * cellColumns * static_cast<std::size_t>(w) > width)
                    ++tooWide;
        // As charpic-cli reckons it: the picture as the window makes it, or as written when
        // larger.
        const convert::PictureSize size =
            convert::limitedSize(plan, style, convert::PictureStyle::window(charsCp936), false);
        if (!size.fits()) {
            if (!refused++) refusedSize = size.bytes;
            continue;
        }
        startPicture(picture, pictures);
        // The page's font carries its glyphs and opens no file: its drawing cannot fail.
        static_cast<void>(
            convert::drawAndWrite(part, plan, style, font, std::nullopt, picture.text));
        static_cast<void>(
            convert::drawAndWrite(part, plan, kCellStyle, font, std::nullopt, picture.cells));
    }

    std::vector<std::string> notes;
    if (refused) notes.push_back(convert::tooLargeMessage(refusedSize));
    if (replaced)
        notes.push_back("有 " + std::to_string(replaced) +
                        " 个字符不在代码页 936 里（如 emoji），画成了“?”。");
    if (tooWide)
        notes.push_back("有 " + std::to_string(tooWide) + " 个字符本身就比宽度 " +
                        std::to_string(width) + " 列宽（半角字符占 " +
                        std::to_string(font::kPixelsPerByte * cellColumns) + " 列，全角字符占 " +
                        std::to_string(2 * font::kPixelsPerByte * cellColumns) +
                        " 列），单独画出。");
    for (const std::string& n : notes) addNote(picture, n);
    return picture;
}

Picture makeFacePicture(Face& face, std::string_view text, std::string_view chars,
                        const PictureOptions& options) {
    Picture picture;
    const std::optional<int> columns = checkedColumns(chars, options, picture);
    if (!columns) return picture;
    const auto cellColumns = static_cast<std::size_t>(*columns);
    const auto width = static_cast<std::size_t>(std::max(options.width, 0));
    const convert::PictureStyle style{
        std::string(chars), options.blank ? *options.blank : std::string(*columns, ' '), "\n"};

    std::size_t refused = 0, refusedSize = 0, pictures = 0, tooWide = 0, missing = 0;
    // As charpic-cli reckons it: every cell and line break as written untrimmed.
    const auto append = [&](std::size_t lines, std::size_t cells, const auto& write) {
        const convert::PictureSize size = convert::formedSize(lines, cells, style);
        if (!size.fits()) {
            if (!refused++) refusedSize = size.bytes;
            return;
        }
        startPicture(picture, pictures);
        write(style, picture.text);
        write(kCellStyle, picture.cells);
    };
    const auto appendHorizontal = [&](const font::ShapedLine& line) {
        missing += line.missing;
        append(static_cast<std::size_t>(face.font->rows()), face.pictures.horizontalCells(line),
               [&](const convert::PictureStyle& with, std::string& out) {
                   face.pictures.writeHorizontal(line, options.trim, with, out);
               });
    };

    if (options.layout == convert::Layout::Horizontal && width > 0) {
        face.cutter.cut(text, width / cellColumns, [&](const font::ShapedLine& piece, bool wide) {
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
                if (width > 0 && static_cast<std::size_t>(c.advance) * cellColumns > width)
                    ++tooWide;
            }
            const convert::FacePictures::Size size = face.pictures.verticalSize(line, wide);
            append(size.lines, size.cells,
                   [&](const convert::PictureStyle& with, std::string& out) {
                       face.pictures.writeVertical(line, wide, options.trim, with, out);
                   });
        }
    }

    if (refused) addNote(picture, convert::tooLargeMessage(refusedSize));
    if (missing)
        addNote(picture,
                "有 " + std::to_string(missing) + " 个字符这个字体里没有，画成了它的缺字框。");
    if (tooWide)
        addNote(picture, "有 " + std::to_string(tooWide) + " 个字形本身就比宽度 " +
                             std::to_string(width) + " 列宽（一个像素占 " +
                             std::to_string(cellColumns) + " 列），单独画出。");
    return picture;
}

}  // namespace web
