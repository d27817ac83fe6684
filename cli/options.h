#pragma once

// The command line of charpic-cli.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cli {

/// The most characters of a vertical picture that the window's width table holds, which
/// --exact keeps to.
inline constexpr std::size_t kWindowVerticalLimit = 50;

/// What the command line asks for.
struct Options {
    /// The display characters of an inked pixel, UTF-8.
    std::string chars = "Ruvo";
    bool vertical = false;
    /// The window's bytes: code page 936, CR LF, the separator, its panel and its 50-character
    /// vertical limit.
    bool exact = false;
    /// Code page 936 output instead of UTF-8.
    bool gbk = false;
    /// The raster's width in pixels; unset means as wide as the text needs (the window's panel
    /// with --exact).
    std::optional<int> panelWidth;
    bool help = false;
    bool version = false;
    /// The TEXT arguments joined by single spaces; unset means standard input.
    std::optional<std::string> text;
};

/// The options, or what is wrong with the command line (then `error` is not empty).
struct Parsed {
    Options options;
    std::string error;
};

/// Reads the arguments after the program name, GNU style: short options that may be bundled
/// (-vc#), long options with unambiguous abbreviations and "=value" or a separate value, and
/// "--" to end the options. Arguments that are no option may stand anywhere and are TEXT.
Parsed parseArguments(std::span<const std::string_view> args);

/// The --help text, written as a manual page.
std::string helpText();
std::string versionText();

}  // namespace cli
