// The resize layout of MainWindow.

#include "layout.h"

#include "mainwindow.h"

namespace app {

void layoutControls(ui::Window& window) {
    const MainWindow w = MainWindow::of(window);
    w.output.setWidth(window.width() - kOutputBoxWidthInset);
    w.output.setHeight(window.height() - kOutputBoxHeightInset);
    w.input.setWidth(window.width() - kInputBoxWidthInset);
    w.panel.setWidth(window.width() - kPanelWidthInset);
    // The panel's width must be set before these four lines, which all start from its right edge.
    // With the panel at 9 and a window width of 800, that edge is 9 + 500 = 509 and the group goes
    // to 515.
    w.button.setLeft(w.panel.left() + w.panel.width() + w.group.width() + kButtonGap);
    w.group.setLeft(w.panel.left() + w.panel.width() + kSideGap);
    w.label.setLeft(w.panel.left() + w.panel.width() + kSideGap);
    w.chars.setLeft(w.panel.left() + w.panel.width() + kCharsBoxOffset);
}

}  // namespace app
