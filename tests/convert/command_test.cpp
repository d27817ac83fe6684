/*
 * Drives the text-to-picture conversion through a real main window and checks the bytes that land
 * in its output box. The suite starts the toolkit, installs the event hook and creates the
 * character widths once; each test then gets a window of its own. A test fills the Qt widgets as a
 * user would, runs convertText or clicks the start button, and reads the result back. Conversions
 * add to the output box, so a test that runs several clears it in between unless the adding is its
 * subject.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>

#include "convert/charwidths.h"
#include "convert/command.h"
#include "convert/pictures.h"
#include "golden.h"
#include "mainwindow.h"
#include "shell.h"
#include "ui/codepage.h"
#include "ui/controls.h"
#include "ui/toolkit.h"

namespace {

using ui::Text;

class CommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui::startToolkit();
        ui::setEventHook(app::dispatchEvent);
        convert::createCharWidths();
    }
    static void TearDownTestSuite() { ui::stopToolkit(); }
    void SetUp() override {
        m_window = ui::Window::create(app::mainWindowDefinition());
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override { m_window->destroy(); }

    void setInput(const std::string& utf8) {
        static_cast<QLineEdit*>(m_window->control(convert::kInputBox).widget())
            ->setText(QString::fromStdString(utf8));
    }
    void setChars(const std::string& utf8) {
        static_cast<QLineEdit*>(m_window->control(convert::kCharsBox).widget())
            ->setText(QString::fromStdString(utf8));
    }
    // Checking one button clears the other through Qt's auto-exclusive grouping, so only the
    // chosen one needs setting.
    void chooseVertical(bool vertical) {
        auto* button = static_cast<QRadioButton*>(
            m_window->control(vertical ? "单选框_纵向显示" : "单选框_横向显示").widget());
        button->setChecked(true);
    }
    Text output() const { return m_window->editBox(convert::kOutputBox).text(); }
    QPlainTextEdit* outputEdit() const {
        return static_cast<QPlainTextEdit*>(m_window->control(convert::kOutputBox).widget());
    }

    ui::Window* m_window = nullptr;
};

TEST_F(CommandTest, GoldenPicturesThroughTheWindow) {
    for (const golden::Case& c : golden::cases()) {
        SCOPED_TRACE(c.name);
        m_window->editBox(convert::kOutputBox).setText("");
        setInput(c.textUtf8);
        setChars(c.charsUtf8);
        chooseVertical(c.vertical);
        convert::convertText();
        EXPECT_TRUE(output().bytes() == c.expected) << "differs from " << c.path;
    }
}

TEST_F(CommandTest, StartButtonMakesAHorizontalPictureOfTheStartText) {
    static_cast<QPushButton*>(m_window->control("开始转换").widget())->click();
    const auto cases = golden::cases();
    ASSERT_EQ(cases.at(0).name, "start_horizontal");
    EXPECT_TRUE(output().bytes() == cases.at(0).expected);
    // The panel shows the text at (1, 1); the input boxes are unchanged.
    ui::Raster expected(498, 30);
    expected.drawText(1, 1, m_window->editBox(convert::kInputBox).text(),
                      ui::PanelFont::standard(), ui::kBlack);
    const ui::DrawPanel& panel = m_window->drawPanel(convert::kPanel);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 498; ++x) ASSERT_EQ(panel.pixelAt(x, y), expected.pixelAt(x, y));
    EXPECT_EQ(m_window->editBox(convert::kCharsBox).text(), Text("Ruvo"));
}

TEST_F(CommandTest, PicturesAccumulateAtTheEndWhateverIsSelected) {
    setInput("A");
    convert::convertText();
    const Text first = output();
    // 12 rows of 24 characters and a 2-byte line break, plus 8 bytes of further line breaks: 12 *
    // 26 + 8 = 320.
    ASSERT_EQ(first.length(), 320u);

    // The user selects part of the first picture and leaves the caret inside it.
    QTextCursor c = outputEdit()->textCursor();
    c.setPosition(10);
    c.setPosition(40, QTextCursor::KeepAnchor);
    outputEdit()->setTextCursor(c);

    convert::convertText();
    EXPECT_EQ(output(), first + first);
    EXPECT_FALSE(outputEdit()->textCursor().hasSelection());
    EXPECT_TRUE(outputEdit()->textCursor().atEnd());
    EXPECT_FALSE(outputEdit()->document()->isUndoAvailable());
}

TEST_F(CommandTest, NeitherRadioButtonCheckedMeansVertical) {
    setInput("A");
    for (const char* name : {"单选框_横向显示", "单选框_纵向显示"}) {
        auto* b = static_cast<QRadioButton*>(m_window->control(name).widget());
        // In an auto-exclusive group Qt does not let the checked button be unchecked, so the
        // grouping goes first.
        b->setAutoExclusive(false);
        b->setChecked(false);
    }
    setInput("ab");
    convert::convertText();
    // 632 bytes, two blocks one below the other; side by side, the same text would take 12 * 50 +
    // 8 = 608.
    EXPECT_EQ(output().length(), 8u + 2 * 12 * 26);
}

TEST_F(CommandTest, VerticalTextOfMoreThanFiftyCharactersGivesTheFirstFifty) {
    chooseVertical(true);
    // 中 is the fiftieth character but brings the text to 51 bytes in the code page, so a limit
    // counted in bytes would cut it.
    setInput(std::string(49, 'a') + "中bc");
    QString title, text;
    // Queued before the conversion because convertText does not return while the modal box is
    // open. The timer fires in the box's own event loop, copies the texts and closes it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    convert::convertText();
    EXPECT_EQ(title, QString::fromUtf8("提示"));
    EXPECT_EQ(text, QString::fromUtf8("纵向显示最多支持50个字符，只转换了前50个字符。"));
    // 49 half-width blocks and one full-width block with its empty line; nothing of "bc".
    EXPECT_EQ(output().length(), 8u + 49 * 12 * 26 + 12 * 50 + 2);

    // Fifty characters exactly: no box.
    m_window->editBox(convert::kOutputBox).setText("");
    // No timer is set this time, so a box would keep convertText from returning. The length is the
    // same as before, as 49 half-width characters and one full-width are drawn again.
    setInput(std::string(48, 'a') + "中b");
    convert::convertText();
    EXPECT_EQ(output().length(), 8u + 49 * 12 * 26 + 12 * 50 + 2);
}

TEST_F(CommandTest, EmptyInputsGiveOnlyLineBreaks) {
    struct Row {
        const char* name;
        std::string text;
        std::string chars;
        bool vertical;
        std::size_t bytes;
    };
    // Without ink only line breaks of 2 bytes remain: 8 bytes in any picture, and 24 for the 12
    // rows, which gives 32. The vertical full-width character adds its empty line, 24 + 2 = 26.
    const Row rows[] = {
        {"empty text", "", "Ruvo", false, 32},
        {"empty chars", "中文", "", false, 32},
        {"empty text, vertical", "", "Ruvo", true, 8},
        {"one full-width character, empty chars, vertical", "中", "", true, 8 + 26},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_window->editBox(convert::kOutputBox).setText("");
        setInput(row.text);
        setChars(row.chars);
        chooseVertical(row.vertical);
        convert::convertText();
        EXPECT_EQ(output().length(), row.bytes);
        EXPECT_EQ(output().bytes().find_first_not_of("\r\n"), std::string::npos);
    }
}

}  // namespace
