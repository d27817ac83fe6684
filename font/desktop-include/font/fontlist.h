#pragma once

// The families of the desktop that a DesktopFont can draw, as fontconfig lists them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "font/desktopfont.h"

namespace font {

/// A family, and the pixel sizes of its bitmap strikes (ascending; empty when it has an
/// outline face, which is drawn at any size).
struct Family {
    std::string name;
    std::vector<int> bitmapSizes;
};

/// The families, or why there are none to list.
struct FamilyList {
    std::vector<Family> families;
    std::optional<OpenError> error;
};

/// The families of the faces that fontconfig lists for `pattern` (matched as fc-list matches
/// it; empty: every face) and that a DesktopFont draws: colour faces are left out. Each family
/// once, under the first of its names, sorted without regard to ASCII case. A pattern that
/// fontconfig cannot read is an error of status 2.
FamilyList listFamilies(std::string_view pattern);

/// `family` as a fontconfig pattern that names it and nothing else: its "-", ":", "," and
/// "\" escaped, as fc-list writes them.
std::string familyPattern(std::string_view family);

}  // namespace font
