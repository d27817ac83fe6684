#pragma once

// The options of charpic-cli, one row each: getopt_long's tables, how each option is read and
// what it cannot go with, the Options of --help, the manual page's OPTIONS and the bash, zsh
// and fish completions are all made from this table (the last two at build time by
// tools/optiondocs).
//
// A new option is one row of kOptionTable, in the order of --help:
//   {.longName = "ink", .value = "COLOUR",          // "--ink=COLOUR"; .shortName = 'i' for -i
//    .help = "...", .details = "...",                // --help, and the manual page
//    .summary = "...", .wanted = "...", .example = "...", .choices = ...,  // completions, hints
//    .apply = [](Options& o, std::string_view value) -> std::string {
//        o.ink = std::string(value);                 // reads the value into Options, or
//        return {};                                  // returns what is wrong ({value}: as given)
//    },
//    .inForce = [](const Options& o) -> std::string_view { return o.ink ? "--ink" : ""; },
//    .clashes = kChangesTheBytes},                   // what it cannot go with, and why
// checkTogether() in options.cpp refuses the first clash of the rows in force, in table order
// and, within a row, in the order of its clashes and their options; --help and the manual page
// say them ({refused-by:exact} lists what --exact refuses, and each option's entry in the
// manual page what it does not go with). A clash is written in one of its two rows only.

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/colours.h"
#include "convert/limits.h"
#include "convert/picture.h"
#include "convert/start.h"
#include "font/fontfiles.h"
#include "font/panelfont.h"
#include "font/sizes.h"
#include "options.h"

namespace cli {

/// A value that the completions offer for an option, and what it means.
struct OptionChoice {
    std::string_view value;
    std::string_view about;
};

/// Options that an option cannot go with, and why.
struct OptionClash {
    /// The other options, as their rows' inForce names them ("--exact", "--format=text"), in
    /// the order they are looked for.
    std::span<const std::string_view> with;
    /// The message of the clash: {this} is the option of the row and {other} the other one, as
    /// inForce names them.
    std::string_view why;
    /// The option of the row as inForce names it, when only that value of it clashes
    /// ("--format=html"); empty: any.
    std::string_view as = {};
};

/// Reads an option's value into the options; returns what is wrong with it, {value} standing
/// for the value as given, or an empty string.
using OptionApply = std::string (*)(Options&, std::string_view value);

/// An option's name once the command line is read, as a clash names it ("--width",
/// "--format=html"), or an empty one when the option is not in force (not given, given a value
/// that changes nothing, such as -w 0, or taken in by another option, as --font by --preview).
using OptionInForce = std::string_view (*)(const Options&);

/// One option. Its texts may hold the names of optionText(), which it replaces by their values.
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
    /// How the option is read; every row has one.
    OptionApply apply = nullptr;
    /// How it stands once the command line is read, for its clashes and those of others; an
    /// option without clashes and named in none may leave it out.
    OptionInForce inForce = nullptr;
    /// The options it cannot go with. A clash is one row's: the other option's entry in the
    /// manual page lists it too.
    std::span<const OptionClash> clashes = {};
    /// How the sentences of clashes name it, when not as "-x" or "--name" ("-w N other than 0").
    std::string_view clashName = {};
};

/// A whole number from 0 to INT_MAX, digits only.
inline std::optional<int> wholeNumber(std::string_view value) {
    long long n = -1;
    const char* end = value.data() + value.size();
    const auto [at, ec] = std::from_chars(value.data(), end, n);
    const bool digitsOnly = !value.empty() && value.front() != '-' && value.front() != '+';
    if (!digitsOnly || ec != std::errc() || at != end || n > INT_MAX) return std::nullopt;
    return static_cast<int>(n);
}

/// The styles of --style by name, as inForce names them.
inline constexpr std::pair<std::string_view, convert::CellShape> kStyles[] = {
    {"--style=pixels", convert::CellShape::Pixels},
    {"--style=half", convert::CellShape::Half},
    {"--style=quadrant", convert::CellShape::Quadrant},
    {"--style=braille", convert::CellShape::Braille}};

/// Reads --colour's value (`option`: as given, --colour or --color).
inline std::string readWhen(std::string_view option, std::string_view value, Options& o) {
    if (value == "auto")
        o.colour = When::Auto;
    else if (value == "always")
        o.colour = When::Always;
    else if (value == "never")
        o.colour = When::Never;
    else
        return std::string(option) + " is auto, always or never, not {value}";
    return {};
}

/// The option of a gradient along `Axis`.
template <convert::GradientAxis Axis>
inline constexpr std::string_view kGradientOption =
    Axis == convert::GradientAxis::Columns ? "--gradient" : "--gradient-rows";

/// Reads the colours of a gradient along `Axis`.
template <convert::GradientAxis Axis>
std::string applyGradient(Options& o, std::string_view value) {
    const std::string option(kGradientOption<Axis>);
    std::vector<convert::Rgb> colours;
    for (std::size_t at = 0; at <= value.size();) {
        const std::size_t end = std::min(value.find(',', at), value.size());
        const std::optional<convert::Rgb> c = convert::parseCssColour(value.substr(at, end - at));
        if (!c)
            return option +
                   " wants CSS colours, each a name or #rrggbb, between commas, and colour " +
                   std::to_string(colours.size() + 1) + " of {value} is none; e.g. " + option +
                   "=red,gold,blue";
        colours.push_back(*c);
        at = end + 1;
    }
    if (colours.size() < 2)
        return option + " wants two colours or more, e.g. " + option + "=red,blue";
    o.inkColours = std::move(colours);
    o.gradientAxis = Axis;
    return {};
}

/// A gradient along `Axis`, in force when it is the last of --ink and the gradients given.
template <convert::GradientAxis Axis>
std::string_view gradientInForce(const Options& o) {
    return o.inkColours.size() > 1 && o.gradientAxis == Axis ? kGradientOption<Axis> : "";
}

// The clashes of the table.
inline constexpr std::string_view kCodePage936Modes[] = {"--exact", "--gbk"};
inline constexpr std::string_view kPanelWidthOption[] = {"--panel-width"};
inline constexpr std::string_view kPreviewOption[] = {"--preview"};
inline constexpr std::string_view kTextFormat[] = {"--format=text"};
/// An option that would change the bytes that --exact and --gbk keep to.
inline constexpr OptionClash kWindowBytes{
    kCodePage936Modes,
    "{this} would change the picture, and {other} keeps to the window's bytes in code page 936; "
    "leave out one of them"};
/// A desktop font, which the window's panel is not.
inline constexpr OptionClash kNotOnThePanel{
    kPanelWidthOption,
    "{other} is the width of the window's panel, which a desktop font is not drawn on; leave "
    "out {other}, or --font and --size"};
inline constexpr OptionClash kPreviewNotOnThePanel{
    kPanelWidthOption,
    "{other} is the width of the window's panel, which a desktop font is not drawn on; leave "
    "out {other}, or {this}"};
inline constexpr OptionClash kNotForPreview{
    kPreviewOption,
    "{this} is not for {other}, whose family names stand between the pictures as plain text; "
    "leave it out"};
inline constexpr OptionClash kNotText{
    kTextFormat, "{this} is a part of an HTML page; it goes with --format=html"};
inline constexpr OptionClash kChangesTheBytes[] = {kWindowBytes};
inline constexpr OptionClash kHtmlClashes[] = {
    {kNotForPreview.with, kNotForPreview.why, "--format=html"},
    {kWindowBytes.with, kWindowBytes.why, "--format=html"}};
inline constexpr OptionClash kFragmentClashes[] = {kNotText, kNotForPreview, kWindowBytes};
inline constexpr OptionClash kDesktopFontClashes[] = {kWindowBytes, kNotOnThePanel};
inline constexpr OptionClash kPreviewClashes[] = {kWindowBytes, kPreviewNotOnThePanel};

inline constexpr std::string_view kCellsOfPixels[] = {"--chars", "--blank"};
/// A style of characters: UTF-8 ones, and cells that are no D or blank.
inline constexpr std::string_view kUtf8Characters =
    "{this} writes UTF-8 characters, and {other} writes code page 936, which lacks them; leave "
    "out one of them";
inline constexpr std::string_view kNotCellsOfPixels =
    "{other} applies only to --style=pixels: a cell of {this} is a character that draws its "
    "pixels; leave out one of them";
inline constexpr OptionClash kStyleClashes[] = {
    {kCodePage936Modes, kUtf8Characters, kStyles[1].first},
    {kCellsOfPixels, kNotCellsOfPixels, kStyles[1].first},
    {kCodePage936Modes, kUtf8Characters, kStyles[2].first},
    {kCellsOfPixels, kNotCellsOfPixels, kStyles[2].first},
    {kCodePage936Modes, kUtf8Characters, kStyles[3].first},
    {kCellsOfPixels, kNotCellsOfPixels, kStyles[3].first}};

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
     .help = "the display characters of an inked pixel (default \"{default-chars}\"); any UTF-8\n"
             "text a terminal shows, emoji too, written as given",
     .details = "A white cell is as many spaces as D is wide on the screen (East Asian Width: "
                "wide and full-width characters 2, combining ones 0, others 1; a cluster of "
                "characters shown as one, such as an emoji with a modifier, as wide as the "
                "widest of them). A D that takes no column on the screen, that is not UTF-8 or "
                "that holds a control character is refused. With --exact and --gbk, D is "
                "written in code page 936 (a character it lacks becomes \"?\", with a warning) "
                "and a white cell is one space a byte. An empty D is refused, since every "
                "pixel would be blank, except with --exact.",
     .summary = "Display characters of an inked pixel (default {default-chars})",
     .wanted = "the display characters",
     .example = "-c '#'",
     .apply = [](Options& o, std::string_view value) -> std::string {
         o.chars = value;
         o.charsGiven = true;
         return {};
     },
     .inForce = [](const Options& o) -> std::string_view { return o.charsGiven ? "--chars" : ""; }},
    {.shortName = 'v',
     .longName = "vertical",
     .help = "the vertical picture: one block of {glyph-rows} lines per character, stacked top\n"
             "to bottom, with an empty line after each full-width character",
     .summary = "Vertical picture: one {glyph-rows}-line block per character",
     .apply = [](Options& o, std::string_view) -> std::string {
         o.vertical = true;
         return {};
     }},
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
     .group = "width",
     .apply = [](Options& o, std::string_view value) -> std::string {
         if (const auto n = wholeNumber(value)) {
             o.width = Width{.columns = *n};
             return {};
         }
         return "--width wants a whole number of terminal columns from 0 to " +
                std::to_string(INT_MAX) + ", not {value}; e.g. -w 80, or -w 0 for no limit";
     },
     .inForce = [](const Options& o) -> std::string_view {
         return o.width && !o.width->terminal && o.width->columns > 0 ? "--width" : "";
     },
     .clashes = kChangesTheBytes,
     .clashName = "-w N other than 0"},
    {.shortName = 't',
     .longName = "terminal",
     .help = "N is the terminal's width (of standard output, else $COLUMNS, else 80)",
     .details = "The width of standard output is its terminal's window size (TIOCGWINSZ).",
     .summary = "No output line wider than the terminal",
     .group = "width",
     .apply = [](Options& o, std::string_view) -> std::string {
         o.width = Width{.terminal = true};
         return {};
     },
     .inForce = [](const Options& o) -> std::string_view {
         return o.width && o.width->terminal ? "--terminal" : "";
     },
     .clashes = kChangesTheBytes},
    {.longName = "blank",
     .value = "STR",
     .help = "a white cell is STR instead of spaces; STR must be as wide on the\n"
             "screen as D, e.g. -c 田 --blank='　' (a full-width space) for chat\n"
             "windows with proportional fonts",
     .summary = "A white cell, as wide as the display characters",
     .wanted = "what a white cell is",
     .example = "--blank='　' with -c 田",
     .apply = [](Options& o, std::string_view value) -> std::string {
         o.blank = std::string(value);
         return {};
     },
     .inForce = [](const Options& o) -> std::string_view { return o.blank ? "--blank" : ""; },
     .clashes = kChangesTheBytes},
    {.longName = "format",
     .value = "FORMAT",
     .help = "text (default) or html: one UTF-8 page with each picture in a <pre>\n"
             "whose cells keep their columns in any browser, whatever its fonts",
     .details = "Every cell is an inline block exactly as many ch wide as it has columns, and "
                "the text of each <pre> is the text picture. An HTML page is not cut to the "
                "terminal's width; give -w or -t for that.",
     .summary = "Write text or an HTML page",
     .wanted = "text or html",
     .choices = kFormatChoices,
     .apply = [](Options& o, std::string_view value) -> std::string {
         if (value == "text")
             o.format = Format::Text;
         else if (value == "html")
             o.format = Format::Html;
         else
             return "--format is text or html, not {value}";
         o.formatGiven = true;
         return {};
     },
     // --fragment names the HTML it makes itself.
     .inForce = [](const Options& o) -> std::string_view {
         if (o.format == Format::Html) return o.fragment ? "" : "--format=html";
         return o.formatGiven ? "--format=text" : "";
     },
     .clashes = kHtmlClashes},
    {.longName = "fragment",
     .help = "with html, only the <pre> elements, styled inline, for pasting into a\n"
             "page or a rich-text editor (implies --format=html)",
     .summary = "Write HTML <pre> elements only, to paste into a page",
     .apply = [](Options& o, std::string_view) -> std::string {
         o.fragment = true;
         return {};
     },
     .inForce = [](const Options& o) -> std::string_view { return o.fragment ? "--fragment" : ""; },
     .clashes = kFragmentClashes},
    {.longName = "trim",
     .help = "leave out the rows above and below the ink and the columns left and\n"
             "right of it; a vertical picture is trimmed as a whole, its blocks\n"
             "staying left-aligned",
     .details = "The blank rows between the blocks stay. A picture without ink (of an empty "
                "line, or of spaces) has no lines left.",
     .summary = "Leave out the blank margins of every picture",
     .apply = [](Options& o, std::string_view) -> std::string {
         o.trim = true;
         return {};
     },
     .inForce = [](const Options& o) -> std::string_view { return o.trim ? "--trim" : ""; },
     .clashes = kChangesTheBytes},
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
                "the style's columns: a byte of text is 6 of half's, 3 of quadrant's and of "
                "braille's.",
     .summary = "What a cell is: pixels, half, quadrant or braille",
     .wanted = "pixels, half, quadrant or braille",
     .example = "--style=half",
     .choices = kStyleChoices,
     .apply = [](Options& o, std::string_view value) -> std::string {
         for (const auto& [name, shape] : kStyles)
             if (name.substr(name.find('=') + 1) == value) {
                 o.shape = shape;
                 return {};
             }
         return "--style is pixels, half, quadrant or braille, not {value}";
     },
     .inForce = [](const Options& o) -> std::string_view {
         for (const auto& [name, shape] : kStyles)
             if (o.shape == shape && shape != convert::CellShape::Pixels) return name;
         return "";
     },
     .clashes = kStyleClashes},
    {.longName = "align",
     .value = "WHERE",
     .help = "left (default), center or right: every picture is moved as a whole\n"
             "within the width of -w N or -t, by spaces before its lines",
     .details = "Centred, the spaces before a picture are half of what the width leaves "
                "beside its widest line, rounded down. No space is added after a line, and "
                "an empty line stays empty; a picture wider than the width is not moved. It needs "
                "-w N (N from 1) or -t.",
     .summary = "Move every picture to the left, middle or right of the width",
     .wanted = "left, center or right",
     .example = "--align=center -w 80",
     .choices = kAlignChoices,
     .apply = [](Options& o, std::string_view value) -> std::string {
         if (value == "left")
             o.align = convert::Align::Left;
         else if (value == "center")
             o.align = convert::Align::Center;
         else if (value == "right")
             o.align = convert::Align::Right;
         else
             return "--align is left, center or right, not {value}";
         return {};
     }},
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
     .group = "colour",
     .apply = [](Options& o, std::string_view value) { return readWhen("--colour", value, o); }},
    {.longName = "color",
     .value = "WHEN",
     .help = "the same as --colour",
     .summary = "Colour the picture: auto, always or never",
     .wanted = "auto, always or never",
     .example = "--color=always",
     .choices = kColourChoices,
     .group = "colour",
     .apply = [](Options& o, std::string_view value) { return readWhen("--color", value, o); }},
    {.longName = "ink",
     .value = "COLOUR",
     .help = "the colour of every inked cell: a CSS colour name or #rrggbb",
     .details = "Blank cells are never coloured. Of --ink, --gradient and --gradient-rows, "
                "the last given counts.",
     .summary = "The colour of the ink (CSS name or #rrggbb)",
     .wanted = "a CSS colour name or #rrggbb",
     .example = "--ink=orange",
     .choices = kInkChoices,
     .group = "ink",
     .apply = [](Options& o, std::string_view value) -> std::string {
         const std::optional<convert::Rgb> c = convert::parseCssColour(value);
         if (!c)
             return "--ink wants a CSS colour name or #rrggbb, and {value} is none; e.g. "
                    "--ink=orange";
         o.inkColours = {*c};
         return {};
     },
     .inForce = [](const Options& o) -> std::string_view {
         return o.inkColours.size() == 1 ? "--ink" : "";
     },
     .clashes = kChangesTheBytes},
    {.longName = "gradient",
     .value = "C1,C2[,...]",
     .help = "the inked cells coloured from C1 at the picture's left to the last\n"
             "colour at its right, through the others in equal steps",
     .details = "The colours are CSS colour names or #rrggbb, at least two.",
     .summary = "Colour the ink from left to right",
     .wanted = "two or more CSS colours",
     .example = "--gradient=red,gold,blue",
     .group = "ink",
     .apply = applyGradient<convert::GradientAxis::Columns>,
     .inForce = gradientInForce<convert::GradientAxis::Columns>,
     .clashes = kChangesTheBytes},
    {.longName = "gradient-rows",
     .value = "C1,C2[,...]",
     .help = "the same from the picture's top line to its bottom line",
     .summary = "Colour the ink from top to bottom",
     .wanted = "two or more CSS colours",
     .example = "--gradient-rows=gold,red",
     .group = "ink",
     .apply = applyGradient<convert::GradientAxis::Lines>,
     .inForce = gradientInForce<convert::GradientAxis::Lines>,
     .clashes = kChangesTheBytes},
    {.longName = "panel-width",
     .value = "N",
     .help = "draw on a raster N pixels wide; the columns from N on read as ink, as\n"
             "past the right edge of the window's panel (default: as wide as the text\n"
             "needs, so that a long text is drawn whole; {panel-width} with --exact)",
     .details = "N is a whole number from 0 on.",
     .summary = "Draw on a raster this many pixels wide",
     .wanted = "a width in pixels",
     .example = "--panel-width={panel-width}",
     .apply = [](Options& o, std::string_view value) -> std::string {
         if (const auto n = wholeNumber(value)) {
             o.panelWidth = *n;
             return {};
         }
         return "--panel-width wants a whole number of pixels from 0 to " +
                std::to_string(INT_MAX) +
                ", not {value}; e.g. --panel-width=" + std::to_string(convert::kPanelClientWidth) +
                " for the window's panel";
     },
     .inForce = [](const Options& o) -> std::string_view {
         return o.panelWidth ? "--panel-width" : "";
     }},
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
                "status 1, naming the file; so is a path that is no regular file (a FIFO, a "
                "folder), and a face whose metrics are broken. Of a run of combining marks, at "
                "most 30 in a row are shaped, Unicode's stream-safe limit; the rest draw "
                "nothing. A line cut to a width is cut between clusters and each piece is "
                "shaped alone; one that its own shaping makes wider (a cut Arabic word takes "
                "other joining forms) is cut again. It is shaped 32 KiB at a time, so that memory "
                "stays flat however long it is; where a face's advances are fractional, a "
                "longer line may be cut a pixel differently at the end of such a window.",
     .summary = "Draw in a font of the desktop (family or file)",
     .wanted = "a font family or a font file",
     .example = "--font 'Noto Sans CJK SC' or --font Unifont",
     .choicesFrom = "charpic-cli --list-fonts 2>/dev/null | cut -f1",
     .orFile = true,
     .apply = [](Options& o, std::string_view value) -> std::string {
         if (value.empty()) return "--font wants a font family or a font file, e.g. --font Unifont";
         o.font = std::string(value);
         return {};
     },
     // --preview names the families it draws itself.
     .inForce = [](const Options& o) -> std::string_view {
         return o.font && o.fonts != FontsAction::Preview ? "--font" : "";
     },
     .clashes = kDesktopFontClashes},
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
     .choices = kSizeChoices,
     .apply = [](Options& o, std::string_view value) -> std::string {
         if (const auto n = wholeNumber(value); n && *n >= font::kMinSize && *n <= font::kMaxSize) {
             o.size = *n;
             return {};
         }
         return "--size wants the em in whole pixels from " + std::to_string(font::kMinSize) +
                " to " + std::to_string(font::kMaxSize) + ", not {value}; e.g. --size 24";
     },
     // The size of --font's face, or of --preview's.
     .inForce = [](const Options& o) -> std::string_view {
         return o.size && !o.font && o.fonts != FontsAction::Preview ? "--size" : "";
     },
     .clashes = kDesktopFontClashes},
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
     .group = "fonts",
     .apply = [](Options& o, std::string_view) -> std::string {
         o.fonts = FontsAction::List;
         return {};
     }},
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
                "one face at a time however many there are. When no family matches, the exit "
                "status is 1.",
     .summary = "Draw the text in every font family that --font draws",
     .group = "fonts",
     .apply = [](Options& o, std::string_view) -> std::string {
         o.fonts = FontsAction::Preview;
         return {};
     },
     .inForce = [](const Options& o) -> std::string_view {
         return o.fonts == FontsAction::Preview ? "--preview" : "";
     },
     .clashes = kPreviewClashes},
    {.longName = "exact",
     .help = "write the very bytes that the charpic window appends: code page\n"
             "936, CR LF line ends, four line breaks before every picture, the\n"
             "window's panel of {panel-width} by {panel-height} pixels, and in the vertical layout "
             "its\n"
             "limit of {vertical-limit} characters (the first ones are drawn, with a warning);\n"
             "an empty -c is taken, as the window takes it",
     .details = "A text wider than the panel ends in a run of display characters, as in the "
                "window, and an empty -c makes the window's picture of empty lines.",
     .summary = "Write the bytes the window appends",
     .apply = [](Options& o, std::string_view) -> std::string {
         o.exact = true;
         return {};
     },
     .inForce = [](const Options& o) -> std::string_view { return o.exact ? "--exact" : ""; }},
    {.longName = "gbk",
     .help = "write code page 936 (GBK) instead of UTF-8",
     .details = "The display characters are written in it too.",
     .summary = "Write code page 936 (GBK) instead of UTF-8",
     .apply = [](Options& o, std::string_view) -> std::string {
         o.gbk = true;
         return {};
     },
     .inForce = [](const Options& o) -> std::string_view { return o.gbk ? "--gbk" : ""; }},
    {.shortName = 'h',
     .longName = "help",
     .help = "show this help and exit",
     .summary = "Show the help and exit",
     .alone = true,
     .apply = [](Options& o, std::string_view) -> std::string {
         o.help = true;
         return {};
     }},
    {.shortName = 'V',
     .longName = "version",
     .help = "show the version and exit",
     .summary = "Show the version and exit",
     .alone = true,
     .apply = [](Options& o, std::string_view) -> std::string {
         o.version = true;
         return {};
     }},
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

/// The row whose getopt_long value is `id`, or nullptr.
constexpr const OptionRow* optionRow(int id) {
    for (const OptionRow& row : kOptionTable)
        if (getoptValue(row) == id) return &row;
    return nullptr;
}

/// The row of an option as inForce names it ("--format=html" is format's), or nullptr.
constexpr const OptionRow* rowNamed(std::string_view name) {
    if (name.starts_with("--")) name.remove_prefix(2);
    name = name.substr(0, name.find('='));
    for (const OptionRow& row : kOptionTable)
        if (name == row.longName) return &row;
    return nullptr;
}

/// How the sentences of clashes name `row`: "-t", "--blank".
inline std::string clashName(const OptionRow& row) {
    if (!row.clashName.empty()) return std::string(row.clashName);
    return row.shortName ? std::string("-") + row.shortName : std::string("--") + row.longName;
}

/// What cannot go with an option, or with one value of it.
struct OptionRefusal {
    /// The option as inForce names it, when only that value clashes ("--format=text"); empty:
    /// any.
    std::string as;
    /// The other options, in table order, as the sentences of clashes name them.
    std::vector<std::string> others;
};

/// What cannot go with `row`: the options its clashes name, and those whose clashes name it.
inline std::vector<OptionRefusal> refusals(const OptionRow& row) {
    std::vector<OptionRefusal> out;
    const auto add = [&out](std::string_view as, std::string other) {
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& r) { return r.as == as; });
        if (it == out.end()) it = out.insert(out.end(), OptionRefusal{std::string(as), {}});
        if (std::find(it->others.begin(), it->others.end(), other) == it->others.end())
            it->others.push_back(std::move(other));
    };
    for (const OptionRow& other : kOptionTable) {
        for (const OptionClash& clash : row.clashes)
            for (const std::string_view with : clash.with)
                if (rowNamed(with) == &other) add(clash.as, std::string(with));
        for (const OptionClash& clash : other.clashes)
            for (const std::string_view with : clash.with)
                if (rowNamed(with) == &row)
                    add(with.find('=') == std::string_view::npos ? "" : with,
                        clash.as.empty() ? clashName(other) : std::string(clash.as));
    }
    return out;
}

/// "a", "a and b", "a, b and c", with `last` ("and", "nor") before the last.
inline std::string listed(const std::vector<std::string>& names, std::string_view last) {
    std::string out;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k) out += k + 1 == names.size() ? " " + std::string(last) + " " : ", ";
        out += names[k];
    }
    return out;
}

/// `text` with its names in braces replaced: {panel-width}, {panel-height}, {vertical-limit},
/// {min-size}, {max-size}, {default-size}, {default-font}, {default-chars}, {glyph-rows},
/// {size-limit-mib}, {single-byte-font}, {single-byte-package}, {double-byte-font},
/// {double-byte-package} by their values, and {refused-by:NAME} by the options that cannot go
/// with --NAME ("-t, --blank and --trim").
inline std::string optionText(std::string_view text) {
    const std::pair<std::string_view, std::string> names[] = {
        {"{panel-width}", std::to_string(convert::kPanelClientWidth)},
        {"{panel-height}", std::to_string(convert::kPanelClientHeight)},
        {"{vertical-limit}", std::to_string(convert::kCharWidthCapacity)},
        {"{min-size}", std::to_string(font::kMinSize)},
        {"{max-size}", std::to_string(font::kMaxSize)},
        {"{default-size}", std::to_string(font::kDefaultSize)},
        {"{default-font}", std::string(kDefaultDesktopFont)},
        {"{default-chars}", std::string(convert::kDefaultChars)},
        {"{glyph-rows}", std::to_string(font::kGlyphRows)},
        {"{size-limit-mib}", std::to_string(convert::kPictureSizeLimit >> 20)},
        {"{single-byte-font}", font::kSingleByteFont.fileName},
        {"{single-byte-package}", font::kSingleByteFont.package},
        {"{double-byte-font}", font::kDoubleByteFont.fileName},
        {"{double-byte-package}", font::kDoubleByteFont.package},
    };
    constexpr std::string_view kRefusedBy = "{refused-by:";
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view rest = text.substr(at);
        bool replaced = false;
        for (const auto& [name, number] : names) {
            if (rest.starts_with(name)) {
                out += number;
                at += name.size();
                replaced = true;
                break;
            }
        }
        if (const std::size_t end = rest.find('}');
            !replaced && rest.starts_with(kRefusedBy) && end != std::string_view::npos) {
            const std::string_view name = rest.substr(kRefusedBy.size(), end - kRefusedBy.size());
            if (const OptionRow* row = rowNamed(name)) {
                for (const OptionRefusal& refusal : refusals(*row))
                    if (refusal.as.empty()) out += listed(refusal.others, "and");
                at += end + 1;
                replaced = true;
            }
        }
        if (!replaced) out += text[at++];
    }
    return out;
}

}  // namespace cli
