#pragma once

// The conversion command: the handler of the start button.

#include "ui/controls.h"

namespace app {

/// One whole conversion of MainWindow `window`: draws the text of the input box on the panel
/// at (1, 1), then appends the separator and the picture, horizontal while the horizontal
/// radio button is checked and vertical otherwise, to the output box in one append. A vertical
/// text of more than kCharWidthCapacity characters gives the picture of the first ones and an
/// information box that says so; the same box names the characters of the text and of the
/// display characters that code page 936 lacks, which became "?". A picture larger than
/// kPictureSizeLimit is not made: an information box names its size and the limit, and nothing else
/// changes.
void convertText(ui::Window& window);

}  // namespace app
