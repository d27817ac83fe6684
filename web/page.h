#pragma once

// What the web page shows for one state of its controls: the picture as charpic-cli prints it
// with the same options, that picture as its cells, and the note under the box.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "convert/facecut.h"
#include "convert/facepicture.h"
#include "convert/picture.h"
#include "font/desktopfont.h"
#include "font/panelfont.h"

namespace web {

/// The controls that shape a picture, as charpic-cli's options of the same names.
struct PictureOptions {
    convert::Layout layout = convert::Layout::Horizontal;
    /// -w: no output line wider than this many screen columns; 0 is no limit.
    int width = 0;
    /// --trim: the blank margins left out.
    bool trim = false;
    /// --blank: what a white cell is (UTF-8); unset is as many spaces as D is wide.
    std::optional<std::string> blank;
    /// --style: what a cell stands for.
    convert::CellShape shape = convert::CellShape::Pixels;
    /// --align: where each picture stands within the width (unset, or no width: as it is).
    std::optional<convert::Align> align;
    /// --ink, --gradient, --gradient-rows: the colours of the inked cells, which only `html`
    /// carries (as charpic-cli's HTML does; its text has none off a terminal).
    convert::Colouring colouring;
    /// Whether `html` is the picture as `charpic-cli --format=html --fragment` writes it, to
    /// paste elsewhere, rather than as the page shows it.
    bool fragment = false;
};

struct Picture {
    /// The picture as `charpic-cli -c D [-v] [-w N] [--trim] [--blank B] TEXT` prints it:
    /// UTF-8, LF line ends, an empty line between the pictures of a cut line. Empty when none
    /// is made.
    std::string text;
    /// The same picture a byte a cell, '#' ink and ' ' white, LF line ends (the empty line
    /// between two pictures too): the page shows each cell as D or the blank.
    std::string cells;
    /// Where the cells are coloured or of a shape of more pixels a cell (or `fragment` was
    /// asked for), the picture as HTML, and `cells` empty: as the page shows it, each line a
    /// <span> of a <span> a cell as charpic-cli --format=html writes a picture's lines, without
    /// its <pre> and the pictures of a cut line an empty line apart; or with `fragment`, as
    /// `charpic-cli --format=html --fragment` prints it.
    std::string html;
    /// The cells that `html` holds.
    std::size_t htmlCells = 0;
    /// Columns of a cell on the screen: the width, in `ch`, of every cell's inline block.
    int columns = 0;
    /// What the page says under the box, in UTF-8 (empty for nothing): why there is no
    /// picture, or what charpic-cli would warn of.
    std::string note;
};

/// The colours of the page's boxes, as charpic-cli's --ink and --gradient (or --gradient-rows
/// where `axis` is Lines) take them: `gradient` two or more CSS colours between commas, taking
/// the place of `ink`, one CSS colour (each a name or #rrggbb, spaces around it ignored); both
/// empty, none. Unset, with what is wrong in `note`, for a colour that is none or a gradient of
/// one.
std::optional<convert::Colouring> colouringOf(std::string_view ink, std::string_view gradient,
                                              convert::GradientAxis axis, std::string& note);

/// Whether a picture in `options` is shown as HTML rather than as `cells`.
bool showsHtml(const PictureOptions& options);

/// The picture of one line of UTF-8 `text` made of the display characters `chars`, with the
/// rules of charpic-cli: the text in code page 936 (a character it lacks is "?"), D any UTF-8
/// that a screen shows, a blank as wide as D, a horizontal line cut to the width into pieces
/// of a picture each, and the size limit on each picture.
Picture makePicture(const font::PanelFont& font, std::string_view text, std::string_view chars,
                    const PictureOptions& options = {});

/// A face of a font file open for the page's pictures, with its pictures' rasters and its
/// shaped lines kept from picture to picture.
struct Face {
    explicit Face(std::unique_ptr<font::DesktopFont> f)
        : font(std::move(f)), pictures(*font), cutter(*font) {}
    std::unique_ptr<font::DesktopFont> font;
    convert::FacePictures pictures;
    convert::FaceCutter cutter;
};

/// The same in a face of a font file, as `charpic-cli --font FILE --size N -c D [-v] [-w N]
/// [--trim] [--blank B] TEXT` prints it: the text shaped as UTF-8, a horizontal line cut between
/// its clusters to the width (a cell a pixel of their advance), the size limit on each picture.
Picture makeFacePicture(Face& face, std::string_view text, std::string_view chars,
                        const PictureOptions& options = {});

}  // namespace web
