#pragma once

#include <string_view>

namespace convert {

/// The window and the controls that a conversion addresses, by their definition names.
inline constexpr std::string_view kMainWindow = "MainWindow";
inline constexpr std::string_view kInputBox = "编辑框_文字";
inline constexpr std::string_view kCharsBox = "编辑框_字符";
inline constexpr std::string_view kOutputBox = "编辑框_字符图";
inline constexpr std::string_view kHorizontalButton = "单选框_横向显示";
inline constexpr std::string_view kPanel = "画板_小";

/// One whole conversion, the handler of the start button: draws the text of the input box on
/// the panel at (1, 1), then appends the separator and the picture, horizontal while the
/// horizontal radio button is checked and vertical otherwise, to the output box in one append.
/// A vertical text of more than kCharWidthCapacity characters gives the picture of the first
/// ones and an information box that says so. A picture larger than kPictureSizeLimit is not
/// made: an information box names its size and the limit, and nothing else changes.
void convertText();

}  // namespace convert
