#pragma once

// What the web page shows for one state of its controls: the picture as charpic-cli prints it
// in its default mode, that picture as its cells, and the note under the box.

#include <string>
#include <string_view>

#include "convert/facepicture.h"
#include "convert/picture.h"
#include "font/desktopfont.h"
#include "font/panelfont.h"

namespace web {

struct Picture {
    /// The picture as `charpic-cli -c D [-v] TEXT` prints it: UTF-8, LF line ends. Empty when
    /// none is made.
    std::string text;
    /// The same picture a byte a cell, '#' ink and ' ' white, LF line ends: the page shows
    /// every cell as an inline block of its own that holds D or its blank.
    std::string cells;
    /// Columns of a cell on the screen: the width, in `ch`, of every cell's inline block.
    int columns = 0;
    /// What the page says under the box, in UTF-8 (empty for nothing): why there is no
    /// picture, or which characters were drawn as "?".
    std::string note;
};

/// The picture of one line of UTF-8 `text` made of the display characters `chars`, with the
/// rules of charpic-cli's default mode: the text in code page 936 (a character it lacks is "?"),
/// D any UTF-8 that a screen shows, a blank as many spaces as D is wide, the size limit.
Picture makePicture(const font::PanelFont& font, std::string_view text, std::string_view chars,
                    convert::Layout layout);

/// The same in a face of a font file, as `charpic-cli --font FILE --size N -c D TEXT` prints
/// it: the text shaped as UTF-8 and drawn by `pictures`, which writes `font`'s pictures.
Picture makeFacePicture(font::DesktopFont& font, convert::FacePictures& pictures,
                        std::string_view text, std::string_view chars, convert::Layout layout);

}  // namespace web
