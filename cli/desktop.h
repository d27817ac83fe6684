#pragma once

// Drawing in a font of the desktop (--font, --size). Where its libraries are shared ones (a
// distribution's package), they are loaded only by the program that draws so, kDesktopProgram,
// which charpic-cli runs in its own place when asked: charpic-cli itself loads none of them.
// Where they are static archives, charpic-cli links them and draws itself (cli/CMakeLists.txt).

#include <memory>
#include <string>

#include "converter.h"
#include "options.h"

namespace font {
class DesktopFont;
}

namespace cli {

/// The program that draws in desktop fonts, beside charpic-cli or in its libexec folder.
inline constexpr const char* kDesktopProgram = "charpic-cli-desktop";

/// A drawer of the font the options name, or why there is none.
struct DesktopOpened {
    std::unique_ptr<LineDrawer> drawer;
    /// Both messages hold the pattern and paths as given and names as read from font files,
    /// unescaped: shown() makes them safe to print.
    std::string error;
    int status = 1;
    /// Said on standard error when the face found is not of the family asked for.
    std::string notice;
};

/// Opens the desktop font of the options. In a charpic-cli that links no desktop-font
/// library, this runs kDesktopProgram with `argv` instead and returns only when it cannot.
DesktopOpened openDesktopFont(const Options& options, char** argv);

/// A drawer of lines in `font`, which it keeps open until it is destroyed. Only in a program
/// that links the desktop-font layer.
std::unique_ptr<LineDrawer> desktopDrawer(std::unique_ptr<font::DesktopFont> font);

}  // namespace cli
