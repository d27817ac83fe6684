// A label's caption against the palette it is drawn in: black in a light theme, as the window's
// description has it, and readable (WCAG contrast of 4.5:1 or more) in a dark one.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "contrast.h"
#include "ui/controls.h"
#include "ui/toolkit.h"
#include "windowtest.h"

namespace {

using ui::ControlKind;

// Draws a label under several palettes and judges the caption by its pixels, not by the colours
// the label reports. inkOf() counts the colours of the grabbed label and picks out background and
// text; the tests compare these with the palette that paletteOf() built. Colours are held as
// 0xRRGGBB with the alpha bits cleared, so both sides of a comparison have to be masked alike.
struct Ink {
    QRgb background = 0;
    QRgb ink = 0;
    int inked = 0;
};

// The label's commonest colour, the colour that stands out most against it, and how many
// pixels differ from the commonest.
Ink inkOf(QWidget* label) {
    // RGB32 pixels read back with alpha 0xFF; the mask below removes it, so black counts as
    // 0x000000.
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) & 0xFFFFFF];
    Ink result;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) most = it.value(), result.background = it.key();
    // Starting from the background means that an evenly coloured label ends with ink equal to
    // background and inked at 0.
    result.ink = result.background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.key() != result.background) result.inked += it.value();
        // Smoothed glyph edges are blends of text and background, so the strongest contrast
        // belongs to the text colour itself, provided some pixel is fully covered.
        if (contrast::ratio(it.key(), result.background) >
            contrast::ratio(result.ink, result.background))
            result.ink = it.key();
    }
    return result;
}

QPalette paletteOf(QColor window, QColor windowText) {
    QPalette p = QApplication::palette();
    // Qt picks the group by the window's state, so all three are set and the result does not
    // depend on whether the test window is active.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, windowText);
    }
    return p;
}

class LabelColourTest : public WindowTest {
protected:
    void SetUp() override {
        ui::WindowDefinition d;
        d.name = "LabelWindow";
        d.items = {
            {.kind = ControlKind::Window, .width = 200, .height = 100, .text = "t"},
            {.name = "label",
             .kind = ControlKind::Label,
             .left = 8,
             .top = 8,
             .width = 72,
             .height = 24,
             .text = "请输入文字："},
        };
        open(d);
    }
};

TEST_F(LabelColourTest, CaptionIsBlackInTheLightPalette) {
    const Ink ink = inkOf(m_window->control("label").widget());
    // Without enough drawn pixels the colour found says nothing about the caption, so the test
    // stops here.
    ASSERT_GT(ink.inked, 20) << "the caption was not drawn";
    EXPECT_EQ(ink.ink, 0x000000u);
    EXPECT_EQ(ink.background, QApplication::palette().color(QPalette::Window).rgb() & 0xFFFFFF);
}

TEST_F(LabelColourTest, CaptionIsReadableInEveryPalette) {
    struct Row {
        const char* name;
        QColor window;
        QColor windowText;
        QRgb expected;
    };
    // On the three dark windows the palette's own text colour is expected, since black on 0x222020
    // has a contrast of only about 1.3. QColor(QRgb) ignores the alpha bits, so these six-digit
    // values are opaque.
    const Row rows[] = {
        {"qt6ct darker", QColor(QRgb(0x222020)), QColor(QRgb(0xD3D0C8)), 0xD3D0C8},
        {"Adwaita dark", QColor(QRgb(0x323232)), QColor(QRgb(0xEEEEEC)), 0xEEEEEC},
        {"black window", QColor(QRgb(0x000000)), QColor(QRgb(0xFFFFFF)), 0xFFFFFF},
        // A light theme's grey text: black reads better, and stays.
        {"Adwaita light", QColor(QRgb(0xF6F5F4)), QColor(QRgb(0x2E3436)), 0x000000},
        {"white window", QColor(QRgb(0xFFFFFF)), QColor(QRgb(0x000000)), 0x000000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same label lives through all rows, so it has to follow a palette change, including
        // the one from white text back to black.
        m_window->widget()->setPalette(paletteOf(row.window, row.windowText));
        const Ink ink = inkOf(m_window->control("label").widget());
        ASSERT_GT(ink.inked, 20) << "the caption was not drawn";
        EXPECT_EQ(ink.background, row.window.rgb() & 0xFFFFFF);
        EXPECT_EQ(ink.ink, row.expected);
        EXPECT_GE(contrast::ratio(ink.ink, ink.background), 4.5);
    }
}

}  // namespace
