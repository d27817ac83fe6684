/*
 * Drives real windows inside the test process and checks how the shell and its main window react.
 * The suite set-up makes app::dispatchEvent the event hook, so a click or key sent to a widget
 * takes the shell's own path to the handlers, and it turns run-time errors into exceptions. A
 * typical test loads a fresh MainWindow, works its widgets through Qt, and reads the result back
 * from the controls. Windows, the event hold and the hooks are process-wide, so the clean-up after
 * each test removes the windows by name and releases the hold, while the hooks stay.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "charwidths.h"
#include "errorreport.h"
#include "layout.h"
#include "mainwindow.h"
#include "shell.h"
#include "text/codepage.h"
#include "ui/controls.h"
#include "ui/runtimeerror.h"
#include "ui/toolkit.h"
#include "widgets.h"

namespace {

using text::Text;
using ui::ControlKind;

// Carries a run-time error's message and code to the test that expects it. The message is
// converted from CP936 here, so that it can be compared with the UTF-8 literals in this file;
// what() is the same for every report.
struct Reported : std::runtime_error {
    std::string message;
    int code;
    Reported(const Text& m, int c)
        : std::runtime_error("reported"), message(text::fromCp936(m)), code(c) {}
};
// Leaves by exception, so nothing after the point of the error runs. The test that catches it
// calls dispatchEvent directly, so the exception need not cross Qt's own event delivery.
[[noreturn]] void throwReport(const Text& message, int code) { throw Reported(message, code); }

class ShellTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, with the toolkit started before anything else. The hooks and
    // the width table are then shared by all its tests.
    static void SetUpTestSuite() {
        ui::startToolkit();
        ui::setEventHook(app::dispatchEvent);
        ui::setRuntimeErrorHook(throwReport);
        app::createCharWidths();
    }
    // The hold is a count, not a flag, so it is lowered until it reaches zero; a test that ends
    // early while holding events would otherwise silence the next one.
    void TearDown() override {
        while (app::eventHold() > 0) app::lowerEventHold();
        // Only these two names are cleaned up: a test that creates a window under another name
        // must destroy it itself or add it here. A name that is not loaded is skipped.
        for (const char* name : {"MainWindow", "Probe"})
            if (ui::Window* w = ui::Window::findLoaded(name)) w->destroy();
    }
    // Waits until the window is active, because the keyboard tests depend on a focus widget.
    // EXPECT is used since gtest's ASSERT macros cannot return from a function that returns a
    // value.
    ui::Window& loadMain() {
        EXPECT_TRUE(app::loadWindow(app::mainWindowDefinition()));
        ui::Window& w = ui::Window::loaded("MainWindow");
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.widget()));
        return w;
    }
    // The length is in CP936 bytes, not characters: a Chinese character counts two, and so does a
    // line break.
    static std::size_t outputLength(const ui::Window& w) {
        return w.editBox("编辑框_字符图").text().length();
    }
};

TEST_F(ShellTest, DefinitionChecks) {
    // Each call starts from a new definition, so the faults of the rows do not add up. The calls
    // run while the table is being built; the loop below only compares the strings.
    const auto broken = [](auto change) {
        ui::WindowDefinition d = app::mainWindowDefinition();
        change(d);
        return ui::checkDefinition(d);
    };
    // An empty string means that no problem was found. Item numbers in the messages below count
    // from 0, the window itself, so inserting a control in the definition shifts them.
    EXPECT_EQ(ui::checkDefinition(app::mainWindowDefinition()), "");
    struct Row {
        const char* name;
        std::string problem;
        std::string expected;
    };
    const Row rows[] = {
        {"duplicate name", broken([](auto& d) { d.items[2].name = d.items[1].name; }),
         "item 2 (标签2): name not unique"},
        {"missing container", broken([](auto& d) { d.items[3].container = "分组框9"; }),
         "单选框_纵向显示: no container 分组框9"},
        {"container that is no group box", broken([](auto& d) { d.items[3].container = "标签1"; }),
         "单选框_纵向显示: no container 标签1"},
        {"handler missing", broken([](auto& d) { d.items[8].bindings[0].handler = nullptr; }),
         "item 8 (开始转换): binding without a handler"},
        {"width above the limit", broken([](auto& d) { d.items[7].width = 32628; }),
         "item 7 (编辑框_字符图): size out of range"},
        {"negative height", broken([](auto& d) { d.items[7].height = -1; }),
         "item 7 (编辑框_字符图): size out of range"},
        {"left below the limit", broken([](auto& d) { d.items[7].left = -32628; }),
         "item 7 (编辑框_字符图): place out of range"},
        {"a second window", broken([](auto& d) { d.items[5].kind = ui::ControlKind::Window; }),
         "item 5 (分组框1) is a second window"},
        {"no window item", broken([](auto& d) { d.items.erase(d.items.begin()); }),
         "item 0 is not the window"},
        {"no name", broken([](auto& d) { d.name.clear(); }), "the window has no name"},
        {"label for no control", broken([](auto& d) { d.items[1].labelFor = "编辑框9"; }),
         "标签2: a label for no other control 编辑框9"},
        {"label for itself", broken([](auto& d) { d.items[1].labelFor = "标签2"; }),
         "标签2: a label for no other control 标签2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.problem, row.expected);
    }
}

// The code line is left out for code 0 and the message line for an empty message, each on its own.
// So code 12345 with no message gives the heading and the code line, and code 0 with no message
// gives the heading and its blank line alone.
TEST_F(ShellTest, ErrorBoxText) {
    struct Row {
        const char* name;
        std::string message;
        int code;
        std::string text;
    };
    const Row rows[] = {
        {"code 1", text::fromCp936(app::runtimeErrorMessage(1)), 1,
         "运行时出错!\r\n\r\n错误代码：1\r\n\r\n错误信息：数组成员引用下标超出定义范围\r\n"},
        {"code 4", text::fromCp936(app::runtimeErrorMessage(4)), 4,
         "运行时出错!\r\n\r\n错误代码：4\r\n\r\n错误信息：数组成员引用下标必须大于等于1\r\n"},
        {"code 0 with a message", "载入启动窗口失败", 0,
         "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n"},
        {"code 0, empty message", "", 0, "运行时出错!\r\n\r\n"},
        {"a large code", "", 12345, "运行时出错!\r\n\r\n错误代码：12345\r\n\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(app::runtimeErrorText(text::toCp936(row.message), row.code),
                  text::toCp936(row.text));
    }
}

// The probe's handlers capture nothing and so record through this global. It outlives a test,
// which is why the test clears it first.
std::vector<std::pair<ui::Event, bool>> g_seen;  // event, window visible then

void record(ui::Window& w, ui::Event event) { g_seen.emplace_back(event, w.widget()->isVisible()); }

TEST_F(ShellTest, OpeningEventsComeInOrderBeforeTheWindowIsShown) {
    auto& seen = g_seen;
    seen.clear();
    ui::WindowDefinition probe;
    probe.name = "Probe";
    probe.items = {
        {.kind = ControlKind::Window,
         .width = 300,
         .height = 200,
         .bindings = {
             {ui::Event::Created, [](ui::Window& w) { record(w, ui::Event::Created); }},
             {ui::Event::Moved, [](ui::Window& w) { record(w, ui::Event::Moved); }},
             {ui::Event::SizeChanged, [](ui::Window& w) { record(w, ui::Event::SizeChanged); }}}}};
    ASSERT_TRUE(app::loadWindow(probe));
    // At least three, not exactly three: further moves or size changes may follow once the window
    // is up. It must be an ASSERT because the next lines index the vector.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(ui::Event::Created, false));
    EXPECT_EQ(seen[1], std::make_pair(ui::Event::Moved, false));
    EXPECT_EQ(seen[2], std::make_pair(ui::Event::SizeChanged, false));
    EXPECT_TRUE(ui::Window::loaded("Probe").widget()->isVisible());

    // Centred on the primary screen by its outer size, halves truncated.
    const ui::ScreenSize screen = ui::primaryScreenSize();
    // For example, a screen 1365 pixels wide gives (1365 - 300) / 2 = 532, not 533.
    EXPECT_EQ(ui::Window::loaded("Probe").left(), (screen.width - 300) / 2);
    EXPECT_EQ(ui::Window::loaded("Probe").top(), (screen.height - 200) / 2);
}

// The second click, after the hold is lowered, shows that the first was silent because of the hold
// and not because the button does nothing.
TEST_F(ShellTest, HeldEventsReachNoHandler) {
    ui::Window& w = loadMain();
    auto* start = static_cast<QPushButton*>(w.control("开始转换").widget());
    app::raiseEventHold();
    start->click();
    EXPECT_EQ(outputLength(w), 0u);
    app::lowerEventHold();
    start->click();
    EXPECT_GT(outputLength(w), 0u);
}

TEST_F(ShellTest, EventsFromUnknownControlsAreRunTimeErrors) {
    ui::Window& main = loadMain();
    ui::WindowDefinition probe;
    probe.name = "Probe";
    probe.items = {{.kind = ControlKind::Window, .width = 100, .height = 100},
                   {.name = "x", .kind = ControlKind::Button, .width = 10, .height = 10}};
    // Created directly, without app::loadWindow. It only has to own a control that MainWindow does
    // not know; its name makes TearDown destroy it.
    ui::Window* other = ui::Window::create(probe);
    ASSERT_NE(other, nullptr);
    struct Row {
        const char* name;
        ui::Control* source;
        const char* message;
    };
    const Row rows[] = {
        {"control of another window", &other->control("x"), "未找到引发事件的窗口组件"},
        {"label", &main.control("标签1"), "引发事件的窗口组件无效"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            // The hook installed for the suite throws from inside this call, so reaching the next
            // line means that no error was reported. Both rows expect code 0, an error known by
            // its message alone.
            app::dispatchEvent(main, row.source, ui::Event::Clicked);
            ADD_FAILURE() << "not reported";
        } catch (const Reported& r) {
            EXPECT_EQ(r.message, row.message);
            EXPECT_EQ(r.code, 0);
        }
    }
}

TEST_F(ShellTest, TabAndShiftTabFollowTheTabOrderAndWrap) {
    ui::Window& w = loadMain();
    const std::vector<std::string> order{"编辑框_文字", "开始转换",        "编辑框_字符图",
                                         "编辑框_字符", "单选框_横向显示", "单选框_纵向显示"};
    // Gives a readable placeholder when nothing has the focus, so that the comparison fails with a
    // message instead of following a null pointer.
    const auto focused = [] {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                           : std::string("(none)");
    };
    EXPECT_EQ(focused(), order[0]) << "first focus";
    // Runs one step past the last control: at k = 6 the index 6 % 6 is 0, which checks the wrap to
    // the first. Each key goes to whatever has the focus, so a wrong step also upsets those after
    // it.
    for (std::size_t k = 1; k <= order.size(); ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focused(), order[k % order.size()]);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), "单选框_纵向显示");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focused(), "编辑框_文字");
    // Tab in the output box moves on and inserts nothing.
    w.control("编辑框_字符图").widget()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focused(), "编辑框_字符");
    EXPECT_EQ(outputLength(w), 0u);
}

TEST_F(ShellTest, ArrowsMoveBetweenAndCheckTheRadioButtons) {
    ui::Window& w = loadMain();
    auto* across = static_cast<QRadioButton*>(w.control("单选框_横向显示").widget());
    auto* down = static_cast<QRadioButton*>(w.control("单选框_纵向显示").widget());
    across->setFocus();
    for (const int key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
        SCOPED_TRACE(key);
        QRadioButton* from = static_cast<QRadioButton*>(QApplication::focusWidget());
        QTest::keyClick(from, static_cast<Qt::Key>(key));
        // With two buttons in the group every arrow leads to the other one, whatever its
        // direction, so the four keys go across, down, across, down and back to across.
        QRadioButton* to = from == across ? down : across;
        EXPECT_EQ(QApplication::focusWidget(), to);
        EXPECT_TRUE(to->isChecked());
        EXPECT_FALSE(from->isChecked());
    }
}

TEST_F(ShellTest, EnterConvertsNothingAndSpaceOnTheButtonConverts) {
    ui::Window& w = loadMain();
    QTest::keyClick(w.control("编辑框_文字").widget(), Qt::Key_Return);
    QTest::keyClick(w.control("编辑框_字符").widget(), Qt::Key_Enter);
    QWidget* start = w.control("开始转换").widget();
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Return);
    EXPECT_EQ(outputLength(w), 0u);
    QTest::keyClick(start, Qt::Key_Space);
    const std::size_t n = w.editBox("编辑框_文字").text().length();
    // Four line breaks of two bytes make the 8. Each of the twelve lines has 6 cells for each byte
    // of the input, 4 bytes a cell with the window's starting characters, and a two-byte break. An
    // input of 3 bytes would give 8 + 12 * (72 + 2) = 896.
    EXPECT_EQ(outputLength(w), 8 + 12 * (6 * n * 4 + 2));
    // Enter in the output box is a line break of its own.
    QWidget* out = w.control("编辑框_字符图").widget();
    out->setFocus();
    const std::size_t before = outputLength(w);
    QTest::keyClick(out, Qt::Key_Return);
    EXPECT_EQ(outputLength(w), before + 2);
}

TEST_F(ShellTest, EscapeClosesTheWindowFromAnyControl) {
    for (const char* name : {"编辑框_字符图", "编辑框_文字", "单选框_纵向显示"}) {
        SCOPED_TRACE(name);
        // Loaded anew on each pass, since the Escape of the pass before has closed the window.
        ui::Window& w = loadMain();
        QWidget* target = w.control(name).widget();
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        // Polls while running the event loop, because the window need not be gone when keyClick
        // returns.
        QTRY_VERIFY(ui::Window::findLoaded("MainWindow") == nullptr);
    }
}

TEST_F(ShellTest, LayoutFollowsTheWindowSize) {
    ui::Window& w = loadMain();
    struct Row {
        const char* name;
        int width, height;
        // output width, output height, input width, panel width, button left, group left,
        // label left, chars left
        std::array<int, 8> expected;
    };
    // Output width is the window's less 4, its height less 111; input width is less 370 and panel
    // width less 300, none below 0. The last four columns follow the panel's width, not the
    // window's: button at panel + 187, group and label at + 15, characters at + 79. So at width
    // 250 the panel is 0 and the button stops at 187, where window less 113 would give 137. The
    // last row repeats the first to show that nothing is lost after the clamping.
    const Row rows[] = {
        {"defined size", 800, 600, {796, 489, 430, 500, 687, 515, 515, 579}},
        {"1000 x 700", 1000, 700, {996, 589, 630, 700, 887, 715, 715, 779}},
        {"narrower than 370", 360, 300, {356, 189, 0, 60, 247, 75, 75, 139}},
        {"narrower than 300", 250, 100, {246, 0, 0, 0, 187, 15, 15, 79}},
        {"back to the defined size", 800, 600, {796, 489, 430, 500, 687, 515, 515, 579}},
    };
    const char* names[] = {"编辑框_字符图", "编辑框_字符图", "编辑框_文字", "画板_小",
                           "开始转换",      "分组框1",       "标签1",       "编辑框_字符"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        w.setWidth(row.width);
        w.setHeight(row.height);
        // Lets the size changes be delivered, and the layout run, before anything is measured. The
        // two ASSERTs then make sure that the window really took the size asked for.
        QApplication::processEvents();
        ASSERT_EQ(w.width(), row.width);
        ASSERT_EQ(w.height(), row.height);
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(names[i]);
            const ui::Control& c = w.control(names[i]);
            // Follows the column order of the table: entry 1 is a height, 0, 2 and 3 are widths,
            // and 4 to 7 are left edges. The output box is named twice for its two sizes.
            const int actual = i == 1 ? c.height() : (i <= 3 ? c.width() : c.left());
            EXPECT_EQ(actual, row.expected[static_cast<std::size_t>(i)]);
        }
    }
    // Tops and the other sizes never move.
    EXPECT_EQ(w.control("开始转换").top(), 3);
    EXPECT_EQ(w.control("开始转换").width(), 92);
    EXPECT_EQ(w.control("分组框1").width(), 168);
    EXPECT_EQ(w.control("编辑框_字符图").left(), -1);
    EXPECT_EQ(w.control("标签2").left(), 8);
}

TEST_F(ShellTest, ANewPanelWidthLeavesThePanelWhiteAndTheOutputAsItWas) {
    ui::Window& w = loadMain();
    static_cast<QPushButton*>(w.control("开始转换").widget())->click();
    const Text picture = w.editBox("编辑框_字符图").text();
    w.setWidth(900);
    QApplication::processEvents();
    const ui::DrawPanel& panel = w.drawPanel("画板_小");
    // A window of 900 gives a panel of 900 - 300 = 600, and the raster is 2 pixels narrower than
    // the panel.
    ASSERT_EQ(panel.raster().width(), 598);
    for (int y = 0; y < panel.raster().height(); ++y)
        for (int x = 0; x < panel.raster().width(); ++x)
            ASSERT_EQ(panel.pixelAt(x, y), raster::kWhite);
    EXPECT_EQ(w.editBox("编辑框_字符图").text(), picture);
}

TEST_F(ShellTest, MinimiseAndRestoreLeaveEveryControlInPlace) {
    ui::Window& w = loadMain();
    std::vector<std::array<int, 4>> before;
    for (const auto& c : w.controls())
        before.push_back({c->left(), c->top(), c->width(), c->height()});
    // Minimising changes no size here, as on X11: only the change of state runs the layout,
    // which puts back a control moved out of place meanwhile.
    ui::Control& output = w.control("编辑框_字符图");
    output.setWidth(1);
    w.widget()->showMinimized();
    QApplication::processEvents();
    // Index 6 is the output box and [2] its width. The box is item 7 of the definition, but
    // controls() does not count the window, so the index is one less. A new control ahead of it
    // would shift this number.
    EXPECT_EQ(output.width(), before[6][2]) << "minimising ran no layout";
    output.setWidth(1);
    w.widget()->showNormal();
    QApplication::processEvents();
    std::size_t i = 0;
    for (const auto& c : w.controls()) {
        SCOPED_TRACE(c->name());
        EXPECT_EQ((std::array<int, 4>{c->left(), c->top(), c->width(), c->height()}), before[i++]);
    }
}

// Run at screen scales 1, 1.5 and 2: the output box keeps a picture's columns, 6 pixels a byte.
TEST_F(ShellTest, OutputBoxKeepsThePictureColumnsAtTheScreenScale) {
    ui::Window& w = loadMain();
    QWidget* out = w.control("编辑框_字符图").widget();
    const QFontInfo face(out->font());
    // The expected face depends on the screen scale, but its size of 12 pixels does not.
    if (qFuzzyCompare(qApp->devicePixelRatio(), 1.0))
        EXPECT_EQ(face.family().toStdString(), "Fixed");
    else
        EXPECT_EQ(face.family().toStdString(), "WenQuanYi Zen Hei Mono");
    EXPECT_EQ(face.pixelSize(), 12);

    // These widths are what keeps columns aligned: a two-byte character takes 12 pixels and a
    // one-byte character 6, so a line's width depends only on its number of bytes.
    const QFontMetrics metrics(out->font());
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("田")), 12);
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral(" ")), 6);
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("a")), 6);

    w.editBox("编辑框_文字").setText(text::toCp936("中A"));
    w.editBox("编辑框_字符").setText(text::toCp936("田"));
    static_cast<QPushButton*>(w.control("开始转换").widget())->click();
    // toPlainText gives one '\n' for each line break, unlike the two bytes counted by the box's
    // own text.
    const QStringList lines =
        static_cast<QPlainTextEdit*>(out)->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4 + 12 + 1)
        << "four line breaks, then twelve lines, each ending in one";
    for (int i = 4; i < 16; ++i) {
        SCOPED_TRACE(i);
        const std::size_t bytes = text::toCp936(lines[i].toStdString()).length();
        EXPECT_EQ(bytes, 3u * 2 * 6) << "three 6-pixel cells a byte of 中A, two bytes a cell";
        // 36 bytes make 216 pixels on every line, however it mixes wide and narrow characters.
        EXPECT_EQ(metrics.horizontalAdvance(lines[i]), static_cast<int>(6 * bytes));
    }
}

// The start button's own face (汉仪菱心体简, 29 pixels) is not on Debian; whatever Qt takes in
// its place, the caption stays inside the button, on two lines where one does not fit.
TEST_F(ShellTest, StartButtonCaptionFitsItsButton) {
    ui::Window& w = loadMain();
    const auto* button = dynamic_cast<const ui::ButtonWidget*>(w.control("开始转换").widget());
    ASSERT_NE(button, nullptr);
    const QRect room = button->captionRect();
    const QFontMetrics metrics = button->fontMetrics();
    const QStringList lines = button->captionLines();
    // Joined without a separator, the lines must give back the whole caption, so breaking it loses
    // and adds nothing.
    EXPECT_EQ(lines.join(QString()), "开始转换");
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_LE(metrics.horizontalAdvance(line), room.width());
    }
    // The height may exceed the caption area by up to 4 pixels; the width, checked above, may not
    // exceed it at all.
    EXPECT_LE(metrics.height() * lines.size(), room.height() + 4)
        << "lines stand out of the button";
    // Whether one line or two is right is decided from the metrics of the font in use, so the test
    // holds for whichever face Qt substitutes.
    if (metrics.horizontalAdvance(QStringLiteral("开始转换")) > room.width())
        EXPECT_EQ(lines, QStringList({"开始", "转换"}));
    else
        EXPECT_EQ(lines.size(), 1);
}

}  // namespace
