/*
 * Checks the controls of one window from both sides: through the ui API and through the Qt widgets
 * behind it, which have to agree on text, geometry, stacking and pixels. Each test gets a new
 * window built from testDefinition() and destroyed afterwards, so what a test writes does not
 * reach the next one, while the toolkit is started once for the suite. Several expectations follow
 * from the order and values of the items in that definition, so a change there has to be carried
 * through to the tests.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "font/panelfont.h"
#include "text/codepage.h"
#include "ui/controls.h"
#include "ui/toolkit.h"
#include "windowtest.h"

namespace {

using ui::ControlKind;

ui::WindowDefinition testDefinition() {
    ui::WindowDefinition d;
    d.name = "TestWindow";
    // The order of the items is part of the tests. The Window item comes first, where the broken
    // definitions below erase it, and radioB is items[1], whose container they replace. Both radio
    // boxes name "group" before it is defined, so containers must be found whatever the order.
    d.items = {
        {.kind = ControlKind::Window, .width = 400, .height = 300, .text = "test"},
        {.name = "radioB",
         .kind = ControlKind::RadioBox,
         .container = "group",
         .left = 5,
         .top = 5,
         .width = 60,
         .height = 20,
         .text = "B",
         .tabStop = true},
        {.name = "radioA",
         .kind = ControlKind::RadioBox,
         .container = "group",
         .left = 70,
         .top = 5,
         .width = 60,
         .height = 20,
         .text = "A",
         .tabStop = true,
         .checked = true},
        {.name = "group",
         .kind = ControlKind::GroupBox,
         .left = 10,
         .top = 100,
         .width = 150,
         .height = 40},
        {.name = "line",
         .kind = ControlKind::EditBox,
         .left = 10,
         .top = 10,
         .width = 200,
         .height = 24,
         .text = "start",
         .tabStop = true},
        {.name = "lines",
         .kind = ControlKind::EditBox,
         .left = 10,
         .top = 150,
         .width = 300,
         .height = 100,
         .tabStop = true,
         .tabValue = 1,
         .multiLine = true},
        {.name = "panel",
         .kind = ControlKind::DrawPanel,
         .left = 10,
         .top = 40,
         .width = 100,
         .height = 32},
        {.name = "hidden",
         .kind = ControlKind::EditBox,
         .left = 0,
         .top = 0,
         .width = 10,
         .height = 10,
         .visible = false,
         .tabStop = true},
    };
    return d;
}

class ControlsTest : public WindowTest {
protected:
    // A null window is a fatal failure inside open(), after which gtest skips the test body, so
    // the tests use m_window unchecked.
    void SetUp() override { open(testDefinition()); }
};

TEST_F(ControlsTest, ControlsCarryTheirNamesAndSitInTheirContainers) {
    for (const auto& control : m_window->controls()) {
        SCOPED_TRACE(control->name());
        EXPECT_EQ(control->widget()->objectName().toStdString(), control->name());
    }
    QWidget* group = m_window->control("group").widget();
    EXPECT_EQ(m_window->control("radioA").widget()->parentWidget(), group);
    EXPECT_EQ(m_window->control("line").widget()->parentWidget(), m_window->widget());
    // Positions count from the container: 5 as defined, not 15 with the group's own left of 10
    // added.
    EXPECT_EQ(m_window->control("radioB").left(), 5);
    // This window is never shown, so isVisible() would be false for every control; isVisibleTo()
    // tells whether the control itself was hidden.
    EXPECT_FALSE(m_window->control("hidden").widget()->isVisibleTo(m_window->widget()));
    EXPECT_EQ(m_window->radioBox("radioA").checked(), 1);
    EXPECT_EQ(m_window->radioBox("radioB").checked(), 0);
}

TEST_F(ControlsTest, EarlierItemsLieOnTop) {
    // Qt paints later siblings over earlier ones.
    const QObjectList& children = m_window->widget()->children();
    const auto at = [&](const char* name) {
        return children.indexOf(m_window->control(name).widget());
    };
    EXPECT_GT(at("group"), at("line"));
    EXPECT_GT(at("line"), at("lines"));
    EXPECT_GT(at("lines"), at("panel"));
}

TEST_F(ControlsTest, TabOrderByValueThenReverseDefinitionOrder) {
    std::vector<std::string> names;
    // tabOrder() gives indices into items. Value 0 comes first, from the last defined to the
    // first: line (4), radioA (2), radioB (1); then lines with value 1. The item "hidden" is left
    // out although it has tabStop.
    for (const std::size_t i : ui::tabOrder(m_window->definition()))
        names.push_back(m_window->definition().items[i].name);
    EXPECT_EQ(names, (std::vector<std::string>{"line", "radioA", "radioB", "lines"}));
}

TEST_F(ControlsTest, EditBoxTextCrossesAsCodePage936) {
    ui::EditBox& line = m_window->editBox("line");
    struct Row {
        const char* name;
        QString shown;
        text::Text text;
    };
    // The euro sign is the single byte 0x80, and the trail byte 0x40 of 丂 is also ASCII "@", so a
    // byte cannot be judged without the one before it. The emoji is two UTF-16 units but must give
    // one "?".
    const Row rows[] = {
        {"ASCII", "Ruvo", "Ruvo"},
        {"Chinese", QString::fromUtf8("中文"), text::Text("\xD6\xD0\xCE\xC4")},
        {"euro", QString::fromUtf8("€"), text::Text("\x80")},
        {"low trail byte", QString::fromUtf8("丂"), text::Text("\x81\x40")},
        {"emoji", QString::fromUtf8("a😀b"), "a?b"},
        {"lone surrogate", QString("x") + QChar(0xD800) + "y", "x?y"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        static_cast<QLineEdit*>(line.widget())->setText(row.shown);
        EXPECT_EQ(line.text(), row.text);
        // These two rows lose their character to "?", so setting the text back cannot restore what
        // was shown.
        if (std::string(row.name) != "emoji" && std::string(row.name) != "lone surrogate") {
            line.setText(row.text);
            EXPECT_EQ(static_cast<QLineEdit*>(line.widget())->text(), row.shown);
        }
    }
    // Up to the single-line limit; setText keeps the first characters of a longer text.
    line.setText(text::Text(std::string(ui::kLineEditMaxLength + 1, 'x')));
    EXPECT_EQ(line.text().length(), std::size_t{ui::kLineEditMaxLength});
}

TEST_F(ControlsTest, AppendGoesToTheVeryEndAndCannotBeUndone) {
    ui::EditBox& lines = m_window->editBox("lines");
    // The multiLine flag decides the widget: QPlainTextEdit here, QLineEdit for "line".
    // static_cast checks nothing, so the casts must be kept in step with the definition.
    auto* edit = static_cast<QPlainTextEdit*>(lines.widget());
    lines.setText("one\r\ntwo");
    QTextCursor c = edit->textCursor();
    // A line break is one position in the document though two bytes in the text, so 1 to 5 selects
    // "ne", the break and "t". Text inserted at this cursor would replace them.
    c.setPosition(1);
    c.setPosition(5, QTextCursor::KeepAnchor);  // a selection across the line break
    edit->setTextCursor(c);

    lines.appendText(text::toCp936("\r\n三\r\n"));
    EXPECT_EQ(lines.text(), text::toCp936("one\r\ntwo\r\n三\r\n"));
    EXPECT_FALSE(edit->textCursor().hasSelection());
    // characterCount() includes the final paragraph separator: 11 here, so the last cursor
    // position is 10.
    EXPECT_EQ(edit->textCursor().position(), edit->document()->characterCount() - 1);
    EXPECT_FALSE(edit->document()->isUndoAvailable());
}

TEST_F(ControlsTest, AppendKeepsEveryLineAndLineBreakAsGiven) {
    // The box takes an append one line at a time, through stand-ins for the new lines.
    ui::EditBox& lines = m_window->editBox("lines");
    struct Row {
        const char* name;
        text::Text before;
        text::Text added;
    };
    const Row rows[] = {
        {"no line break", "one", "two"},
        {"only line breaks", "one\r\n", "\r\n\r\n"},
        {"into an empty box", "", "a\r\n\r\nb"},
        {"the rest of a line, then lines", "x", "y\r\nz\r\n"},
        {"a picture's separator and lines", "\r\n", "\r\n\r\n\r\n\r\n  ##\r\n#  #\r\n"},
        {"spaces, as the stand-ins are", " ", " \r\n \r\n  \r\n"},
        {"nothing", "one\r\n", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Replaces the whole text, so no row builds on the one before.
        lines.setText(row.before);
        lines.appendText(row.added);
        EXPECT_EQ(lines.text(), row.before + row.added);
    }
}

TEST_F(ControlsTest, LinesAboveTheViewGiveUpTheirLayoutAndGetItBackInView) {
    ui::EditBox& lines = m_window->editBox("lines");
    auto* edit = static_cast<QPlainTextEdit*>(lines.widget());
    m_window->show();
    std::string many;
    for (int i = 0; i < 200; ++i) many += "line " + std::to_string(i) + "\r\n";
    lines.appendText(text::Text(many));
    const QTextBlock first = edit->document()->firstBlock();
    EXPECT_EQ(first.layout()->lineCount(), 0) << "the first line kept its layout";
    EXPECT_GT(edit->document()->lastBlock().previous().layout()->lineCount(), 0);

    edit->verticalScrollBar()->setValue(0);
    // repaint() paints at once, without waiting for the event loop, so the layout can be checked
    // on the next line.
    edit->viewport()->repaint();
    // Must stop the test on failure, since lineAt(0) needs a line to exist.
    ASSERT_EQ(first.layout()->lineCount(), 1);
    EXPECT_EQ(first.layout()->lineAt(0).textLength(), 6);  // "line 0"
    EXPECT_EQ(lines.text(), text::Text(many));
}

TEST_F(ControlsTest, GeometryWritesAreLimitedAndRecorded) {
    ui::Control& line = m_window->control("line");
    struct Row {
        const char* name;
        void (ui::Control::*write)(std::int32_t);
        std::int32_t (ui::Control::*read)() const;
        std::int32_t value;
        std::int32_t expected;
    };
    // The rows run in order on one control, and the checks after the loop depend on it: left goes
    // to -32627, then 32627, and ends at -1. A width is held to 0 to 32627, a left to the same
    // limit on either side of 0.
    const Row rows[] = {
        {"width negative", &ui::Control::setWidth, &ui::Control::width, -5, 0},
        {"width above the limit", &ui::Control::setWidth, &ui::Control::width, 40000, 32627},
        {"width at the limit", &ui::Control::setWidth, &ui::Control::width, 32627, 32627},
        {"height", &ui::Control::setHeight, &ui::Control::height, 50, 50},
        {"left below the limit", &ui::Control::setLeft, &ui::Control::left, -40000, -32627},
        {"left above the limit", &ui::Control::setLeft, &ui::Control::left, 32628, 32627},
        {"left negative", &ui::Control::setLeft, &ui::Control::left, -1, -1},
        {"top", &ui::Control::setTop, &ui::Control::top, 7, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        (line.*row.write)(row.value);
        EXPECT_EQ((line.*row.read)(), row.expected);
    }
    // The last write of each value is recorded in the definition item.
    EXPECT_EQ(line.definition().left, -1);
    EXPECT_EQ(line.definition().top, 7);
    EXPECT_EQ(line.definition().width, 32627);
    EXPECT_EQ(line.definition().height, 50);
}

TEST_F(ControlsTest, PanelRasterFollowsItsClientSize) {
    ui::DrawPanel& panel = m_window->drawPanel("panel");
    // The raster is the panel less one pixel on each side: 100 by 32 gives 98 by 30.
    EXPECT_EQ(panel.raster().width(), 98);
    EXPECT_EQ(panel.raster().height(), 30);
    // Returns false although the loop below finds ink, so false does not mean that nothing was
    // drawn.
    EXPECT_FALSE(panel.drawTextAt(1, 1, "A", font::PanelFont::standard()));
    bool ink = false;
    for (int x = 1; x <= 6; ++x)
        for (int y = 1; y <= 12; ++y) ink |= panel.pixelAt(x, y) == raster::kBlack;
    EXPECT_TRUE(ink);
    // A size change leaves the panel white at its new size.
    panel.setWidth(60);
    EXPECT_EQ(panel.raster().width(), 58);
    // The "A" drawn above lay within these 58 columns, so white everywhere shows that it was
    // erased. ASSERT stops at the first wrong pixel instead of reporting up to 1,740.
    for (int x = 0; x < 58; ++x)
        for (int y = 0; y < 30; ++y) ASSERT_EQ(panel.pixelAt(x, y), raster::kWhite);
    // No client area left: every point reads as kNoColour, and drawing changes nothing.
    panel.setWidth(2);
    panel.clear();
    EXPECT_FALSE(panel.drawTextAt(1, 1, "A", font::PanelFont::standard()));
    EXPECT_EQ(panel.pixelAt(0, 0), raster::kNoColour);
    EXPECT_EQ(panel.pixelAt(1, 1), raster::kNoColour);
}

TEST_F(ControlsTest, CreateRefusesBrokenDefinitions) {
    ui::WindowDefinition noWindow = testDefinition();
    // The fixture's window already holds the name "TestWindow"; under that name the definition
    // would be refused for the duplicate and not for its missing Window item.
    noWindow.name = "Other";
    noWindow.items.erase(noWindow.items.begin());
    EXPECT_EQ(ui::Window::create(noWindow), nullptr);

    ui::WindowDefinition badContainer = testDefinition();
    badContainer.name = "Other";
    badContainer.items[1].container = "nowhere";
    EXPECT_EQ(ui::Window::create(badContainer), nullptr);
    // A refused definition must not leave its name registered either.
    EXPECT_EQ(ui::Window::findLoaded("Other"), nullptr);

    // A second window of a loaded name is refused too.
    EXPECT_EQ(ui::Window::create(testDefinition()), nullptr);
}

}  // namespace
