// The controls' font at a screen scale of 1: each character in its bitmap face, the single-byte
// one in "Fixed" (6x12) and the double-byte one in "WenQuanYi Bitmap Song", whether Qt had the
// face among the system's fonts or took it from the file.

#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextLayout>
#include <QWidget>

#include <string>

#include "font/fontfiles.h"
#include "ui/controls.h"
#include "windowtest.h"

namespace {

using ui::ControlKind;

// The faces Qt draws each character of `text` in, in the edit box's font.
std::string facesOf(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::string faces;
    for (const QGlyphRun& run : layout.glyphRuns())
        faces += (faces.empty() ? "" : ", ") + run.rawFont().familyName().toStdString();
    return faces;
}

class GuiFontTest : public WindowTest {
protected:
    void SetUp() override {
        if (!qFuzzyCompare(qApp->devicePixelRatio(), 1.0)) GTEST_SKIP() << "a scaled screen";
        if (!font::missingFontFiles().empty()) GTEST_SKIP() << "the font files are missing";
        ui::WindowDefinition d;
        d.name = "FontWindow";
        d.items = {{.kind = ControlKind::Window, .width = 200, .height = 100},
                   {.name = "line", .kind = ControlKind::EditBox, .width = 180, .height = 24}};
        open(d);
    }
    QFont editFont() const { return m_window->control("line").widget()->font(); }
};

TEST_F(GuiFontTest, EachCharacterIsInItsBitmapFace) {
    EXPECT_EQ(facesOf(editFont(), QStringLiteral("Ruvo")), "Fixed");
    EXPECT_EQ(facesOf(editFont(), QStringLiteral("工作室")), "WenQuanYi Bitmap Song");
}

}  // namespace
