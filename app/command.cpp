// The conversion command: from the controls of MainWindow to a picture in its output box.

#include "command.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charwidths.h"
#include "convert/limits.h"
#include "convert/picture.h"
#include "errorreport.h"
#include "font/fontfiles.h"
#include "font/panelfont.h"
#include "mainwindow.h"
#include "shell.h"
#include "text/codepage.h"
#include "ui/toolkit.h"

namespace app {
namespace {

void tell(const std::string& utf8Message) {
    ui::showMessageBox(text::toCp936(utf8Message), text::toCp936("提示"),
                       ui::MessageIcon::Information, ui::BoxModality::BlocksWindows);
}

std::string bytesOf(std::u16string_view text) {
    return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)};
}

// The window's style in the output box's own form: D and its blank converted once, and the
// box's line break, so that the picture goes in without passing through code page 936 again.
convert::PictureStyle boxStyle(const text::Text& chars) {
    return {bytesOf(ui::EditBox::toBoxText(chars)), bytesOf(std::u16string(chars.length(), u' ')),
            bytesOf(u"\n")};
}

// Characters that code page 936 lacks, by their code points ("U+D55C U+00DF"), which the
// message box's code page 936 can show; "等" after a list that may go on.
std::string namedByCodePoint(const std::vector<char32_t>& characters) {
    std::string named;
    for (const char32_t c : characters) {
        char number[16];
        std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(c));
        named += (named.empty() ? "" : " ") + std::string(number);
    }
    if (characters.size() >= ui::kLackedCharacters) named += " 等";
    return named;
}

// A D that holds a line break could join with the cell after it into one break of the box's;
// such a picture is appended as the window's bytes, and the box splits its lines.
bool holdsLineBreak(const text::Text& chars) {
    return chars.bytes().find_first_of("\r\n") != std::string::npos;
}

// The conversion itself; `asked` is set to the size of the allocation under way where that size
// is known, for the report of an allocation that fails.
void convert(ui::Window& window, std::size_t& asked) {
    const MainWindow w = MainWindow::of(window);
    std::vector<char32_t> textLacked, charsLacked;
    const text::Text text = w.input.text(&textLacked);
    const text::Text chars = w.chars.text(&charsLacked);
    const auto layout =
        w.horizontal.checked() == 1 ? convert::Layout::Horizontal : convert::Layout::Vertical;

    // The window's picture, code page 936 with CR LF: what the limit is measured in.
    const convert::PictureStyle windowStyle = convert::PictureStyle::window(chars);
    convert::PicturePlan plan = convert::planPicture(text, layout, windowStyle, kCharWidthCapacity);
    // The vertical picture is written from the width table: its widths are recorded there, and
    // the blocks and their size are read back from its slots.
    bool complete = true;
    if (layout == convert::Layout::Vertical) {
        complete = buildCharWidths(plan);
        plan.widths = recordedCharWidths();
    }

    // Too large a picture would hold the window for long or run the process out of memory,
    // losing every picture in the output box; it is refused before anything changes.
    // The limit is on the window's own bytes, with the separator before them.
    if (const convert::PictureSize size =
            convert::limitedSize(plan, windowStyle, windowStyle, true);
        !size.fits()) {
        tell(convert::tooLargeMessage(size.bytes));
        return;
    }

    w.panel.clear();
    // A face whose file could not be opened now (no file descriptor left, say) drew nothing,
    // and a picture of it would lie.
    if (const std::optional<font::FontFailure> failure =
            w.panel.drawTextAt(1, 1, text, panelFont()))
        reportRuntimeError(
            (failure->freeTypeMissing
                 ? std::string("无法载入 FreeType（") + font::kFreeTypeLibrary.fileName +
                       "），请安装软件包 " + font::kFreeTypeLibrary.package + "。"
                 : "打开字体文件 " + failure->path + " 失败" +
                       (failure->error ? "：" + std::string(std::strerror(failure->error))
                                       : std::string()) +
                       "，无法画出这段文字。")
                .c_str());

    // The box's own form, or the window's bytes for a D whose line breaks the box must split.
    const bool asBytes = holdsLineBreak(chars);
    const convert::PictureStyle style = asBytes ? windowStyle : boxStyle(chars);
    std::string picture = asBytes ? std::string(convert::kPictureSeparator) : bytesOf(u"\n\n\n\n");
    asked = picture.size() + convert::pictureSize(plan, style);
    convert::writePicture(plan, w.panel.raster(), style, picture);
    asked = 0;
    if (asBytes)
        w.output.appendText(text::Text(std::move(picture)));
    else
        w.output.appendUtf16(
            {reinterpret_cast<const char16_t*>(picture.data()), picture.size() / sizeof(char16_t)});

    // What the picture shows otherwise than typed, in one note.
    std::string note;
    if (!complete)
        note = "纵向显示最多支持" + std::to_string(kCharWidthCapacity) + "个字符，只转换了前" +
               std::to_string(kCharWidthCapacity) + "个字符。";
    if (!textLacked.empty())
        note += std::string(note.empty() ? "" : "\n\n") + "文字中的 " +
                namedByCodePoint(textLacked) + " 不在代码页 936 中，画成了“?”。";
    if (!charsLacked.empty())
        note += std::string(note.empty() ? "" : "\n\n") + "显示字符中的 " +
                namedByCodePoint(charsLacked) + " 不在代码页 936 中，写成了“?”。";
    if (!note.empty()) tell(note);
}

}  // namespace

// Every allocation of a conversion (the boxes' text, the plan, the panel's glyphs, the picture,
// the append) can fail; the failure goes to the run-time error report, never out through Qt.
void convertText(ui::Window& window) {
    std::size_t asked = 0;
    try {
        convert(window, asked);
    } catch (const std::bad_alloc&) {
        reportRuntimeError(asked ? ("分配 " + std::to_string(asked) + " 字节内存失败!").c_str()
                                 : "分配内存失败!");
    }
}

}  // namespace app
