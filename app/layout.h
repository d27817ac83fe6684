#pragma once

// The resize layout of MainWindow.

#include <cstdint>

#include "ui/controls.h"

namespace app {

inline constexpr std::int32_t kOutputBoxWidthInset = 4;
inline constexpr std::int32_t kOutputBoxHeightInset = 111;
inline constexpr std::int32_t kInputBoxWidthInset = 370;
inline constexpr std::int32_t kPanelWidthInset = 300;
inline constexpr std::int32_t kSideGap = 6;
inline constexpr std::int32_t kButtonGap = 10;
inline constexpr std::int32_t kCharsBoxOffset = 70;

/// The handler of MainWindow's size change: stretches the output box to the window, makes the
/// input box and the panel follow its width, and keeps the controls right of the panel beside
/// the panel's right edge. Reads the live geometry at every step.
void layoutControls(ui::Window& window);

}  // namespace app
