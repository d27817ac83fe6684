// The page's picture: the rules of charpic-cli's default mode over the picture core.

#include "page.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "convert/limits.h"
#include "displaywidth.h"
#include "text/codepage.h"

namespace web {
namespace {

// The cells as the page takes them: one byte a cell, LF line ends.
const convert::PictureStyle kCellStyle{"#", " ", "\n"};

// The columns of a cell of D, or unset with the note saying why D cannot be drawn with.
std::optional<int> cellColumns(std::string_view chars, Picture& picture) {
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
    picture.columns = *columns;
    return columns;
}

}  // namespace

Picture makePicture(const font::PanelFont& font, std::string_view text, std::string_view chars,
                    convert::Layout layout) {
    Picture picture;
    const std::optional<int> columns = cellColumns(chars, picture);
    if (!columns) return picture;

    std::size_t replaced = 0;
    const text::Text cp936 = text::toCp936(text, &replaced);
    const convert::PictureStyle style{std::string(chars), std::string(*columns, ' '), "\n"};
    const convert::PicturePlan plan = convert::planPicture(cp936, layout, style);
    // As charpic-cli reckons it: the picture as the window makes it, or as written when larger.
    const std::size_t size = std::max(
        convert::pictureSize(plan, convert::PictureStyle::window(text::toCp936(chars))), plan.size);
    if (size > convert::kPictureSizeLimit) {
        picture.note = convert::tooLargeMessage(size);
        return picture;
    }

    convert::drawAndWrite(cp936, plan, style, font, std::nullopt, picture.text);
    convert::drawAndWrite(cp936, plan, kCellStyle, font, std::nullopt, picture.cells);

    if (replaced)
        picture.note =
            "有 " + std::to_string(replaced) + " 个字符不在代码页 936 里（如 emoji），画成了“?”。";
    return picture;
}

Picture makeFacePicture(font::DesktopFont& font, convert::FacePictures& pictures,
                        std::string_view text, std::string_view chars, convert::Layout layout) {
    Picture picture;
    const std::optional<int> columns = cellColumns(chars, picture);
    if (!columns) return picture;
    font::ShapedLine line;
    font.shape(text, line);
    std::vector<bool> wide;
    std::size_t lines = static_cast<std::size_t>(font.rows());
    std::size_t cells = pictures.horizontalCells(line);
    if (layout == convert::Layout::Vertical) {
        for (const font::Cluster& c : line.clusters)
            wide.push_back(displayWidth(text.substr(c.offset, c.length)).value_or(1) == 2);
        const convert::FacePictures::Size size = pictures.verticalSize(line, wide);
        lines = size.lines;
        cells = size.cells;
    }
    // As charpic-cli reckons it: every cell and line break as written.
    const std::size_t size =
        cells * std::max(chars.size(), static_cast<std::size_t>(*columns)) + lines;
    if (size > convert::kPictureSizeLimit) {
        picture.note = convert::tooLargeMessage(size);
        return picture;
    }
    const convert::PictureStyle style{std::string(chars), std::string(*columns, ' '), "\n"};
    for (const auto& [target, with] :
         {std::pair{&picture.text, &style}, std::pair{&picture.cells, &kCellStyle}}) {
        if (layout == convert::Layout::Vertical)
            pictures.writeVertical(line, wide, false, *with, *target);
        else
            pictures.writeHorizontal(line, false, *with, *target);
    }
    if (line.missing)
        picture.note =
            "有 " + std::to_string(line.missing) + " 个字符这个字体里没有，画成了它的缺字框。";
    return picture;
}

}  // namespace web
