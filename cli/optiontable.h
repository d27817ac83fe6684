#pragma once

// The options of charpic-cli, one row each: getopt_long's tables, the Options of --help, the
// manual page's OPTIONS and the bash, zsh and fish completions are all made from this table
// (the last two at build time by tools/optiondocs). A new option is a row here and its case
// in apply() in options.cpp.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "convert/limits.h"
#include "convert/picture.h"
#include "font/sizes.h"
#include "options.h"

namespace cli {

/// A value that the completions offer for an option, and what it means.
struct OptionChoice {
    std::string_view value;
    std::string_view about;
};

/// One option. Its texts may hold {panel-width}, {panel-height}, {vertical-limit}, {min-size},
/// {max-size}, {default-size} and {default-font}, which optionText() replaces by their values.
struct OptionRow {
    /// The short name, or 0 for an option with a long name only.
    char shortName = 0;
    /// The long name, without "--".
    const char* longName = "";
    /// The name of the value in --help ("N"); empty for an option that takes none.
    std::string_view value = {};
    /// The text beside the option in --help: lines of at most 72 columns, no full stop at
    /// the end. The manual page shows it too, as a sentence.
    std::string_view help = {};
    /// What the manual page says beyond the help text, in whole sentences; may be empty.
    std::string_view details = {};
    /// One line for the completions' menus.
    std::string_view summary = {};
    /// What the value is and an example of it, for an option left without its value.
    std::string_view wanted = {};
    std::string_view example = {};
    /// The values that the completions offer.
    std::span<const OptionChoice> choices = {};
    /// A shell pipeline, the same in bash, zsh and fish, that prints values to offer, one a
    /// line, when the completion runs; with `orFile`, file names are offered as well.
    std::string_view choicesFrom = {};
    bool orFile = false;
    /// Options of one group replace each other (the last given counts): once one is on the
    /// command line, the completions offer none of them.
    std::string_view group = {};
    /// The option only writes something and ends the run: nothing goes with it.
    bool alone = false;
};

inline constexpr OptionChoice kWidthChoices[] = {{"0", "no limit"}, {"80", "columns"}};
inline constexpr OptionChoice kSizeChoices[] = {
    {"12", "pixels"}, {"16", "pixels"}, {"24", "pixels"}, {"32", "pixels"}};
inline constexpr OptionChoice kFormatChoices[] = {{"text", "text picture (default)"},
                                                  {"html", "HTML page"}};
inline constexpr OptionChoice kStyleChoices[] = {{"pixels", "a cell a pixel (default)"},
                                                 {"half", "a cell 1x2 pixels"},
                                                 {"quadrant", "a cell 2x2 pixels"},
                                                 {"braille", "a cell 2x4 pixels"}};
inline constexpr OptionChoice kAlignChoices[] = {
    {"left", "at the left (default)"}, {"center", "in the middle"}, {"right", "at the right"}};
inline constexpr OptionChoice kColourChoices[] = {{"auto", "on a terminal (default)"},
                                                  {"always", "wherever the output goes"},
                                                  {"never", "no colour"}};
inline constexpr OptionChoice kInkChoices[] = {{"red", "CSS colour"},  {"orange", "CSS colour"},
                                               {"gold", "CSS colour"}, {"green", "CSS colour"},
                                               {"blue", "CSS colour"}, {"purple", "CSS colour"}};

// The order of --help and the manual page.
inline constexpr OptionRow kOptionTable[] = {
    {.shortName = 'c',
     .longName = "chars",
     .value = "D",
     .help = "the display characters of an inked pixel (default \"Ruvo\"); any UTF-8\n"
             "text a terminal shows, emoji too, written as given",
     .details = "A white cell is as many spaces as D is wide on the screen (East Asian Width: "
                "wide and full-width characters 2, combining ones 0, others 1; a cluster of "
                "characters shown as one, such as an emoji with a modifier, as wide as the "
                "widest of them). A D that takes no column on the screen, that is not UTF-8 or "
                "that holds a control character is refused. With --exact and --gbk, D is "
                "written in code page 936 (a character it lacks becomes \"?\", with a warning) "
                "and a white cell is one space a byte. An empty D is refused, since every "
                "pixel would be blank, except with --exact.",
     .summary = "Display characters of an inked pixel (default Ruvo)",
     .wanted = "the display characters",
     .example = "-c '#'"},
    {.shortName = 'v',
     .longName = "vertical",
     .help = "the vertical picture: one block of 12 lines per character, stacked top\n"
             "to bottom, with an empty line after each full-width character",
     .summary = "Vertical picture: one 12-line block per character"},
    {.shortName = 'w',
     .longName = "width",
     .value = "N",
     .help = "no output line wider than N terminal columns: TEXT is cut at whole\n"
             "characters, after a space where there is one, into pieces that fit,\n"
             "one picture each (the spaces at a cut are left out); 0: no limit.\n"
             "Default: the terminal's width when standard output is a terminal, no\n"
             "limit otherwise. A character wider than N alone is drawn alone, with a\n"
             "warning",
     .details = "A horizontal picture of k bytes of code page 936 is 6 times k cells wide, a "
                "cell as wide as D on the screen. A vertical picture is not cut, as each of "
                "its blocks is one character already; a block wider than N gets the warning. "
                "The default is the terminal's width only for text: not with --format=html, "
                "--exact or --gbk. Of -w and -t, the last given counts.",
     .summary = "No output line wider than N terminal columns (0: no limit)",
     .wanted = "a width in terminal columns",
     .example = "-w 80 (0: no limit)",
     .choices = kWidthChoices,
     .group = "width"},
    {.shortName = 't',
     .longName = "terminal",
     .help = "N is the terminal's width (of standard output, else $COLUMNS, else 80)",
     .details = "The width of standard output is its terminal's window size (TIOCGWINSZ).",
     .summary = "No output line wider than the terminal",
     .group = "width"},
    {.longName = "blank",
     .value = "STR",
     .help = "a white cell is STR instead of spaces; STR must be as wide on the\n"
             "screen as D, e.g. -c 田 --blank='　' (a full-width space) for chat\n"
             "windows with proportional fonts",
     .summary = "A white cell, as wide as the display characters",
     .wanted = "what a white cell is",
     .example = "--blank='　' with -c 田"},
    {.longName = "format",
     .value = "FORMAT",
     .help = "text (default) or html: one UTF-8 page with each picture in a <pre>\n"
             "whose cells keep their columns in any browser, whatever its fonts",
     .details = "Every cell is an inline block exactly as many ch wide as it has columns, and "
                "the text of each <pre> is the text picture. An HTML page is not cut to the "
                "terminal's width; give -w or -t for that.",
     .summary = "Write text or an HTML page",
     .wanted = "text or html",
     .choices = kFormatChoices},
    {.longName = "fragment",
     .help = "with html, only the <pre> elements, styled inline, for pasting into a\n"
             "page or a rich-text editor (implies --format=html)",
     .details = "It is refused with --format=text.",
     .summary = "Write HTML <pre> elements only, to paste into a page"},
    {.longName = "trim",
     .help = "leave out the rows above and below the ink and the columns left and\n"
             "right of it; a vertical picture is trimmed as a whole, its blocks\n"
             "staying left-aligned",
     .details = "The blank rows between the blocks stay. A picture without ink (of an empty "
                "line, or of spaces) has no lines left.",
     .summary = "Leave out the blank margins of every picture"},
    // The picture's shape, place and colours.
    {.longName = "style",
     .value = "STYLE",
     .help = "what a cell of the picture is: pixels (default), one pixel, D or a\n"
             "blank; half, 1x2 pixels as one of \"█\" \"▀\" \"▄\" or a space (half\n"
             "the lines); quadrant, 2x2 pixels as a block element (half the lines\n"
             "and half the columns); braille, 2x4 pixels as a braille pattern (a\n"
             "quarter of the lines, half the columns)",
     .details = "Every cell of half, quadrant and braille is one column wide and draws "
                "exactly its inked pixels; a block that reaches past the picture's bottom or "
                "right edge is white there, and an empty braille cell is U+2800, so that "
                "every line keeps its width. With --trim the pixel picture is trimmed first; "
                "in the vertical layout each block is made into lines on its own. -w counts "
                "the style's columns. -c and --blank are the cells of pixels only, and "
                "--exact and --gbk, which write code page 936, take pixels only.",
     .summary = "What a cell is: pixels, half, quadrant or braille",
     .wanted = "pixels, half, quadrant or braille",
     .example = "--style=half",
     .choices = kStyleChoices},
    {.longName = "align",
     .value = "WHERE",
     .help = "left (default), center or right: every picture is moved as a whole\n"
             "within the width of -w N or -t, by spaces before its lines",
     .details = "Centred, the spaces before a picture are half of what the width leaves "
                "beside its widest line, rounded down. No space is added after a line, and "
                "an empty line stays empty. It needs -w N (N from 1) or -t.",
     .summary = "Move every picture to the left, middle or right of the width",
     .wanted = "left, center or right",
     .example = "--align=center -w 80",
     .choices = kAlignChoices},
    {.longName = "colour",
     .value = "WHEN",
     .help = "auto (default), always or never: whether --ink and --gradient colour\n"
             "the picture; auto colours only a terminal, and only while NO_COLOR\n"
             "is unset or empty",
     .details = "A terminal gets 24-bit colours where COLORTERM is truecolor or 24bit, and "
                "the nearest of its 256 colours elsewhere. Removing the colour sequences "
                "gives back the picture without colours. HTML carries the colours as CSS "
                "but with never, whatever the output is. Without --ink or --gradient there "
                "is no colour to give.",
     .summary = "Colour the picture: auto, always or never",
     .wanted = "auto, always or never",
     .example = "--colour=always",
     .choices = kColourChoices,
     .group = "colour"},
    {.longName = "color",
     .value = "WHEN",
     .help = "the same as --colour",
     .summary = "Colour the picture: auto, always or never",
     .wanted = "auto, always or never",
     .example = "--color=always",
     .choices = kColourChoices,
     .group = "colour"},
    {.longName = "ink",
     .value = "COLOUR",
     .help = "the colour of every inked cell: a CSS colour name or #rrggbb",
     .details = "Blank cells are never coloured. Of --ink, --gradient and --gradient-rows, "
                "the last given counts.",
     .summary = "The colour of the ink (CSS name or #rrggbb)",
     .wanted = "a CSS colour name or #rrggbb",
     .example = "--ink=orange",
     .choices = kInkChoices,
     .group = "ink"},
    {.longName = "gradient",
     .value = "C1,C2[,...]",
     .help = "the inked cells coloured from C1 at the picture's left to the last\n"
             "colour at its right, through the others in equal steps",
     .details = "The colours are CSS colour names or #rrggbb, at least two.",
     .summary = "Colour the ink from left to right",
     .wanted = "two or more CSS colours",
     .example = "--gradient=red,gold,blue",
     .group = "ink"},
    {.longName = "gradient-rows",
     .value = "C1,C2[,...]",
     .help = "the same from the picture's top line to its bottom line",
     .summary = "Colour the ink from top to bottom",
     .wanted = "two or more CSS colours",
     .example = "--gradient-rows=gold,red",
     .group = "ink"},
    {.longName = "panel-width",
     .value = "N",
     .help = "draw on a raster N pixels wide; the columns from N on read as ink, as\n"
             "past the right edge of the window's panel (default: as wide as the text\n"
             "needs, so that a long text is drawn whole; {panel-width} with --exact)",
     .details = "N is a whole number from 0 on.",
     .summary = "Draw on a raster this many pixels wide",
     .wanted = "a width in pixels",
     .example = "--panel-width={panel-width}"},
    {.longName = "font",
     .value = "PATTERN",
     .help = "draw in a font of the desktop instead of the 12-pixel panel font:\n"
             "a fontconfig pattern, as fc-match takes it (\"Noto Sans CJK SC\",\n"
             "\"DejaVu Sans:bold\", Unifont), or a font file's path (also the\n"
             "bitmap faces that fontconfig hides, such as the Fixed ones). TEXT\n"
             "may then be any UTF-8, shaped as the desktop shapes it (combining\n"
             "marks, ligatures, joined Arabic letters, right-to-left text); a\n"
             "character the face lacks comes from a fallback face. A picture has\n"
             "one line per pixel row from the face's ascent to its descent, and\n"
             "one cell per pixel of the text's advance; -v makes one block per\n"
             "grapheme cluster. A face not of the family asked for is named on\n"
             "standard error; a colour face is refused",
     .details = "A character that no installed face has is drawn as the face's missing-glyph "
                "box, with one warning for the run. A file that is no font is refused with exit "
                "status 1, naming the file. --font goes with neither --exact, --gbk nor "
                "--panel-width.",
     .summary = "Draw in a font of the desktop (family or file)",
     .wanted = "a font family or a font file",
     .example = "--font 'Noto Sans CJK SC' or --font Unifont",
     .choicesFrom = "charpic-cli --list-fonts 2>/dev/null | cut -f1",
     .orFile = true},
    {.longName = "size",
     .value = "PX",
     .help = "the em of the desktop font in pixels, {min-size} to {max-size} (default: a bitmap "
             "face's\n"
             "own size, else {default-size}); alone, it draws in fontconfig's {default-font}",
     .details = "A bitmap face is drawn only at a size it has a strike of; another size is "
                "refused, listing the sizes it has. A size out of range is a usage error (exit "
                "status 2).",
     .summary = "The desktop font's em in pixels",
     .wanted = "the em in pixels",
     .example = "--size 24",
     .choices = kSizeChoices},
    // The families of the desktop, listed and drawn.
    {.longName = "list-fonts",
     .help = "list the families that --font draws, one a line, sorted without\n"
             "regard to case; a bitmap family's name is followed by a tab and the\n"
             "sizes it has (\"bitmap: 13, 18 px\"); colour faces are left out.\n"
             "TEXT (or --font) is a fontconfig pattern that narrows the list as\n"
             "fc-list takes it: \"DejaVu Sans\", :spacing=mono, :lang=ko",
     .details = "A family is listed under the first of its names, which --font takes (cut -f1 "
                "leaves the names alone). A bitmap "
                "family is drawn only at the sizes shown (--size). When no family matches, "
                "nothing is listed and the exit status is 1; a pattern that fontconfig cannot "
                "read is exit status 2. The completions of --font offer these families. Faces that "
                "fontconfig's configuration "
                "hides are not listed (Debian's hides most bitmap faces, such as Fixed); --font "
                "takes their files.",
     .summary = "List the font families that --font draws",
     .group = "fonts"},
    {.longName = "preview",
     .help = "draw TEXT in every family that --list-fonts lists, or in those that\n"
             "--font PATTERN matches as fc-list matches it, each picture after a\n"
             "line that names the family and written out as soon as it is made;\n"
             "without TEXT each family draws its own name. A family that lacks\n"
             "characters of TEXT names them (\"DejaVu Sans: lacks 你 好\", drawn\n"
             "from other faces); one that cannot be drawn says why",
     .details = "-c, -v, -w, -t, --trim, --blank and --size apply to every picture; a bitmap "
                "family is drawn at its first size, or at --size, which a family without a "
                "strike of it names with the sizes it has. An empty line stands between two "
                "families. Each face is closed once its pictures are written, so the run holds "
                "one face at a time however many there are. --preview goes with neither "
                "--exact, --gbk, --panel-width nor --format=html. When no family matches, the "
                "exit status is 1.",
     .summary = "Draw the text in every font family that --font draws",
     .group = "fonts"},
    {.longName = "exact",
     .help = "write the very bytes that the charpic window appends: code page\n"
             "936, CR LF line ends, four line breaks before every picture, the\n"
             "window's panel of {panel-width} by {panel-height} pixels, and in the vertical layout "
             "its\n"
             "limit of {vertical-limit} characters (the first ones are drawn, with a warning);\n"
             "an empty -c is taken, as the window takes it",
     .details = "A text wider than the panel ends in a run of display characters, as in the "
                "window, and an empty -c makes the window's picture of empty lines.",
     .summary = "Write the bytes the window appends"},
    {.longName = "gbk",
     .help = "write code page 936 (GBK) instead of UTF-8",
     .details = "The display characters are written in it too.",
     .summary = "Write code page 936 (GBK) instead of UTF-8"},
    {.shortName = 'h',
     .longName = "help",
     .help = "show this help and exit",
     .summary = "Show the help and exit",
     .alone = true},
    {.shortName = 'V',
     .longName = "version",
     .help = "show the version and exit",
     .summary = "Show the version and exit",
     .alone = true},
};

/// The "--" that ends the options, which --help and the manual page list after them.
inline constexpr std::string_view kEndOfOptionsHelp =
    "end the options: every argument after it is TEXT, even one that\n"
    "begins with \"-\"";

/// The value getopt_long gives for `row`: its short name, or a number past every character.
constexpr int getoptValue(const OptionRow& row) {
    return row.shortName
               ? row.shortName
               : 256 + static_cast<int>(&row - static_cast<const OptionRow*>(kOptionTable));
}

/// The value getopt_long gives for the option of this long name; a name that is not in the
/// table does not compile.
consteval int optionId(std::string_view longName) {
    for (const OptionRow& row : kOptionTable)
        if (longName == row.longName) return getoptValue(row);
    throw "no option of this name in kOptionTable";
}

/// The row whose getopt_long value is `id`, or nullptr.
constexpr const OptionRow* optionRow(int id) {
    for (const OptionRow& row : kOptionTable)
        if (getoptValue(row) == id) return &row;
    return nullptr;
}

/// `text` with its {…} names replaced by their numbers.
inline std::string optionText(std::string_view text) {
    const std::pair<std::string_view, std::string> names[] = {
        {"{panel-width}", std::to_string(convert::kPanelClientWidth)},
        {"{panel-height}", std::to_string(convert::kPanelClientHeight)},
        {"{vertical-limit}", std::to_string(convert::kCharWidthCapacity)},
        {"{min-size}", std::to_string(font::kMinSize)},
        {"{max-size}", std::to_string(font::kMaxSize)},
        {"{default-size}", std::to_string(font::kDefaultSize)},
        {"{default-font}", std::string(kDefaultDesktopFont)},
    };
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        bool replaced = false;
        for (const auto& [name, number] : names) {
            if (text.substr(at).starts_with(name)) {
                out += number;
                at += name.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[at++];
    }
    return out;
}

}  // namespace cli
