#pragma once

// The command line of charpic-cli.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <vector>

#include "convert/colours.h"
#include "convert/picture.h"
#include "convert/start.h"

namespace cli {

/// The font charpic-cli draws in when --size comes without --font.
inline constexpr std::string_view kDefaultDesktopFont = "monospace";

/// The program's name, as its messages begin.
inline constexpr const char* kProgram = "charpic-cli";

enum class Format { Text, Html };

/// What is done with the families of the desktop instead of drawing TEXT in one font: nothing,
/// listing them (--list-fonts), or drawing TEXT in each of them (--preview).
enum class FontsAction { None, List, Preview };

/// When pictures are coloured (--colour): on a terminal, always, or never.
enum class When { Auto, Always, Never };

/// A limit on the width of the output, in terminal columns.
struct Width {
    /// The terminal's width, found when the program starts (-t).
    bool terminal = false;
    /// Columns given with -w; 0 is no limit.
    int columns = 0;
};

/// What the command line asks for.
struct Options {
    /// The display characters of an inked pixel, UTF-8.
    std::string chars = std::string(convert::kDefaultChars);
    /// Whether -c was given.
    bool charsGiven = false;
    /// What a cell of the picture stands for (--style).
    convert::CellShape shape = convert::CellShape::Pixels;
    /// Where a picture stands within the width, if --align was given.
    std::optional<convert::Align> align;
    /// The colours of the ink (--ink: one; --gradient: two or more) and the way a gradient
    /// runs; whether they are shown.
    std::vector<convert::Rgb> inkColours;
    convert::GradientAxis gradientAxis = convert::GradientAxis::Columns;
    When colour = When::Auto;
    bool vertical = false;
    /// The window's bytes: code page 936, CR LF, the separator, its panel and its 50-character
    /// vertical limit.
    bool exact = false;
    /// Code page 936 output instead of UTF-8.
    bool gbk = false;
    /// The raster's width in pixels; unset means as wide as the text needs (the window's panel
    /// with --exact).
    std::optional<int> panelWidth;
    /// Unset: the terminal's width when standard output is a terminal, else no limit.
    std::optional<Width> width;
    /// What a white cell is; unset means as many spaces as D is wide.
    std::optional<std::string> blank;
    Format format = Format::Text;
    /// Whether --format was given: --fragment makes HTML of none, and refuses --format=text.
    bool formatGiven = false;
    /// HTML: only the <pre> element, not a whole page.
    bool fragment = false;
    /// Leave out the blank margins of every picture.
    bool trim = false;
    /// A font of the desktop to draw in instead of the panel's: a fontconfig pattern or a font
    /// file's path; and its em in pixels. Either one draws in a desktop font.
    std::optional<std::string> font;
    std::optional<int> size;
    FontsAction fonts = FontsAction::None;
    bool help = false;
    bool version = false;
    /// The TEXT arguments joined by single spaces; unset means standard input.
    std::optional<std::string> text;

    /// Whether the output is the window's code page 936 bytes, which D keeps to as well.
    bool codePage936() const { return exact || gbk; }
    /// Whether the text is drawn in a font of the desktop, not the panel's.
    bool desktopFont() const { return font || size || fonts == FontsAction::Preview; }
};

/// The options, or what is wrong with the command line (then `error` is not empty).
struct Parsed {
    Options options;
    std::string error;
};

/// Reads the arguments after the program name with getopt_long: short options that may be
/// bundled (-vc#), long options with unambiguous abbreviations and "=value" or a separate value,
/// and "--" to end the options. Arguments that are no option may stand anywhere and are TEXT.
Parsed parseArguments(std::span<const std::string_view> args);

/// The --help text, written as a manual page.
std::string helpText();
std::string versionText();

}  // namespace cli
