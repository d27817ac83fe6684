/*
 * Drives the main window under Qt as a user would: text goes into the input boxes, a conversion
 * runs, and the output text, panel pixels and message box are checked. The usual path is setInput,
 * setChars and chooseVertical, then app::convertText, then output() and panel(). Conversions
 * append to the output, so tests that run several in one window clear it between them or count the
 * earlier bytes. A message box has to be answered by a timer queued before the conversion starts.
 * Expected lengths are worked out by hand as code page 936 bytes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>

#include <cstdlib>

#include "charwidths.h"
#include "command.h"
#include "convert/limits.h"
#include "convert/picture.h"
#include "convert/widths.h"
#include "font/drawing.h"
#include "golden.h"
#include "mainwindow.h"
#include "shell.h"
#include "text/codepage.h"
#include "text/utf8.h"
#include "ui/controls.h"
#include "ui/toolkit.h"

namespace {

using text::Text;

// The toolkit is shared by the suite, while each test gets a window of its own, so texts, radio
// buttons and output do not carry over from one test to the next.
class CommandTest : public ::testing::Test {
protected:
    // The toolkit has to be running before a window is created, and it is started once because Qt
    // allows only one application object at a time.
    static void SetUpTestSuite() {
        ui::startToolkit();
        ui::setEventHook(app::dispatchEvent);
        app::createCharWidths();
    }
    static void TearDownTestSuite() { ui::stopToolkit(); }
    void SetUp() override {
        m_window = ui::Window::create(app::mainWindowDefinition());
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override { m_window->destroy(); }

    // Sets the Qt widget itself, so the text passes through the same line edit a user types in.
    // The cast is unchecked and holds only while this control wraps a QLineEdit.
    void setInput(const std::string& utf8) {
        static_cast<QLineEdit*>(w().input.widget())->setText(QString::fromStdString(utf8));
    }
    void setChars(const std::string& utf8) {
        static_cast<QLineEdit*>(w().chars.widget())->setText(QString::fromStdString(utf8));
    }
    // Checks only the chosen button and relies on Qt's auto-exclusion to uncheck its sibling.
    void chooseVertical(bool vertical) {
        auto* button = static_cast<QRadioButton*>(
            m_window->control(vertical ? "单选框_纵向显示" : "单选框_横向显示").widget());
        button->setChecked(true);
    }
    // Lengths taken from this count code page bytes, not characters: "中" counts as two.
    Text output() const { return w().output.text(); }
    // Refers to the live raster, which the next conversion redraws. A test that needs the earlier
    // picture must copy it into a Raster first.
    const raster::Raster& panel() const { return w().panel.raster(); }
    QLineEdit* inputEdit() const { return static_cast<QLineEdit*>(w().input.widget()); }

    // Runs a conversion; a message box it shows is read and dismissed from the event loop.
    struct Box {
        QString title;
        QString text;
    };
    // Gives empty strings when no box appeared, so callers test for "no box" by comparing with an
    // empty QString.
    Box convertAndDismissBox() {
        Box box;
        // Queued before the conversion because the box holds convertText until it is accepted; the
        // timer then fires from the box's own event loop.
        QTimer::singleShot(0, [&box] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!shown) return;
            box = {shown->windowTitle(), shown->text()};
            shown->accept();
        });
        app::convertText(*m_window);
        // The lambda holds a reference to the local `box`, so a timer still pending has to run
        // before this function returns.
        QApplication::processEvents();  // the timer, when no box took it
        return box;
    }
    QPlainTextEdit* outputEdit() const { return static_cast<QPlainTextEdit*>(w().output.widget()); }

    app::MainWindow w() const { return app::MainWindow::of(*m_window); }

    ui::Window* m_window = nullptr;
};

TEST_F(CommandTest, GoldenPicturesThroughTheWindow) {
    // Run again with QT_SCALE_FACTOR=2 (a CTest entry of its own): the pictures are in logical
    // pixels and must not change.
    if (const char* scale = std::getenv("QT_SCALE_FACTOR")) {
        // Shows that the scale factor really took effect; otherwise the second run would only
        // repeat the first.
        ASSERT_EQ(m_window->widget()->devicePixelRatioF(), std::atof(scale));
    }
    for (const golden::Case& c : golden::cases()) {
        SCOPED_TRACE(c.name);
        w().output.setText("");
        setInput(c.textUtf8);
        setChars(c.charsUtf8);
        chooseVertical(c.vertical);
        app::convertText(*m_window);
        // Comparing inside EXPECT_TRUE makes a failure print the path of the expected file rather
        // than two whole pictures.
        EXPECT_TRUE(output().bytes() == c.expected) << "differs from " << c.path;
    }
}

TEST_F(CommandTest, StartButtonMakesAHorizontalPictureOfTheStartText) {
    static_cast<QPushButton*>(m_window->control("开始转换").widget())->click();
    const auto cases = golden::cases();
    // The case is taken by position, so its name is checked in case the list is reordered.
    ASSERT_EQ(cases.at(0).name, "start_horizontal");
    EXPECT_TRUE(output().bytes() == cases.at(0).expected);
    // The panel shows the text at (1, 1); the input boxes are unchanged.
    raster::Raster expected(498, 30);
    EXPECT_FALSE(font::drawText(expected, 1, 1, w().input.text(), font::PanelFont::standard(),
                                raster::kBlack));
    const ui::DrawPanel& panel = w().panel;
    // A panel smaller than 498 × 30 fails here too: points it cannot read give kNoColour, which is
    // neither black nor white.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 498; ++x) ASSERT_EQ(panel.pixelAt(x, y), expected.pixelAt(x, y));
    EXPECT_EQ(w().chars.text(), Text("Ruvo"));
}

TEST_F(CommandTest, PicturesAccumulateAtTheEndWhateverIsSelected) {
    setInput("A");
    app::convertText(*m_window);
    const Text first = output();
    ASSERT_EQ(first.length(), 320u);

    // The user selects part of the first picture and leaves the caret inside it.
    QTextCursor c = outputEdit()->textCursor();
    c.setPosition(10);
    // Selects 30 characters. Were the second picture to replace them, the output would be 320 - 30
    // + 320 = 610 bytes instead of 640.
    c.setPosition(40, QTextCursor::KeepAnchor);
    outputEdit()->setTextCursor(c);

    app::convertText(*m_window);
    EXPECT_EQ(output(), first + first);
    EXPECT_FALSE(outputEdit()->textCursor().hasSelection());
    EXPECT_TRUE(outputEdit()->textCursor().atEnd());
    // The appended picture must leave no undo step, so the user cannot take it back with undo.
    EXPECT_FALSE(outputEdit()->document()->isUndoAvailable());
}

TEST_F(CommandTest, NeitherRadioButtonCheckedMeansVertical) {
    setInput("A");
    for (const char* name : {"单选框_横向显示", "单选框_纵向显示"}) {
        auto* b = static_cast<QRadioButton*>(m_window->control(name).widget());
        // An auto-exclusive button that is checked refuses to be unchecked, so exclusion goes off
        // first.
        b->setAutoExclusive(false);
        b->setChecked(false);
    }
    setInput("ab");
    app::convertText(*m_window);
    // 8 bytes of separator, then 12 lines of 6 · 4 + 2 = 26 bytes for each letter: 632. A
    // horizontal picture would have 32 + 2 · 72 · 4 = 608, so the length tells the two directions
    // apart.
    EXPECT_EQ(output().length(), 8u + 2 * 12 * 26);
}

TEST_F(CommandTest, VerticalTextOfMoreThanFiftyCharactersGivesTheFirstFifty) {
    chooseVertical(true);
    // 52 characters but 53 bytes. The fiftieth character is the two-byte "中", so a limit counted
    // in bytes would cut it in half.
    setInput(std::string(49, 'a') + "中bc");
    QString title, text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    app::convertText(*m_window);
    EXPECT_EQ(title, QString::fromUtf8("提示"));
    EXPECT_EQ(text, QString::fromUtf8("纵向显示最多支持50个字符，只转换了前50个字符。"));
    // 49 half-width blocks and one full-width block with its empty line; nothing of "bc".
    EXPECT_EQ(output().length(), 8u + 49 * 12 * 26 + 12 * 50 + 2);

    // Fifty characters exactly: no box.
    w().output.setText("");
    // Again 49 half-width characters and one full-width, so the length matches the cut text above
    // although nothing is cut here.
    setInput(std::string(48, 'a') + "中b");
    app::convertText(*m_window);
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
    // Horizontal: 8 bytes of separator and 12 rows of CR LF make 32. Vertical without text leaves
    // the 8 alone; "中" adds 12 line breaks and its empty line, 26 bytes.
    const Row rows[] = {
        {"empty text", "", "Ruvo", false, 32},
        {"empty chars", "中文", "", false, 32},
        {"empty text, vertical", "", "Ruvo", true, 8},
        {"one full-width character, empty chars, vertical", "中", "", true, 8 + 26},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        w().output.setText("");
        setInput(row.text);
        setChars(row.chars);
        chooseVertical(row.vertical);
        app::convertText(*m_window);
        EXPECT_EQ(output().length(), row.bytes);
        EXPECT_EQ(output().bytes().find_first_not_of("\r\n"), std::string::npos);
    }
}

// A picture over the size limit is refused before anything changes; one at the limit is made.
TEST_F(CommandTest, PictureOverTheSizeLimitIsRefusedAndChangesNothing) {
    setInput("earlier");
    app::convertText(*m_window);
    const Text outputBefore = output();
    const raster::Raster panelBefore = panel();
    const std::size_t limit = convert::kPictureSizeLimit;

    // Three bytes of text and D as long as the limit allows: 32 + 216·|D| bytes. (The boxes
    // hold ui::kLineEditMaxLength characters, fewer than one byte of text would allow.)
    const std::size_t longest = (limit - 32) / 216;
    const std::size_t longText = ui::kLineEditMaxLength;
    struct Row {
        const char* name;
        std::string text;
        std::string chars;
        bool vertical;
        std::size_t size;  // separator included
    };
    const Row rows[] = {
        {"D one byte too long", "ABC", std::string(longest + 1, '#'), false,
         32 + 216 * (longest + 1)},
        {"long text", std::string(longText, 'x'), "RRR", false, 32 + 216 * longText},
        {"vertical: 50 characters of long D", std::string(60, 'a'), std::string(limit / 360, '#'),
         true, 8 + 50 * 12 * (6 * (limit / 360) + 2)},
    };
    // The vertical row types 60 characters but expects the size for 50, so the size is judged
    // after the cut to fifty. It comes to about ten times the limit.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setInput(row.text);
        setChars(row.chars);
        chooseVertical(row.vertical);
        const Box box = convertAndDismissBox();
        EXPECT_EQ(box.title, QString::fromUtf8("提示"));
        EXPECT_TRUE(box.text.contains(QString::number(row.size))) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QString::number(limit))) << box.text.toStdString();
        // `outputBefore` is never refreshed, so each refusal is held against the state before the
        // first one.
        EXPECT_TRUE(output() == outputBefore);
        for (int y = 0; y < panelBefore.height(); ++y)
            for (int x = 0; x < panelBefore.width(); ++x)
                ASSERT_EQ(panel().pixelAt(x, y), panelBefore.pixelAt(x, y));
        EXPECT_EQ(w().input.text(), Text(row.text));
        EXPECT_EQ(w().chars.text(), Text(row.chars));
    }

    // The largest picture that three bytes of text make is within the limit, and is made.
    setInput("ABC");
    setChars(std::string(longest, '#'));
    chooseVertical(false);
    EXPECT_EQ(convertAndDismissBox().title, QString());
    // The accepted picture is appended to the one made from "earlier", which the refusals left in
    // place.
    EXPECT_EQ(output().length(), outputBefore.length() + 32 + 216 * longest);
}

TEST_F(CommandTest, APasteAsLongAsTheInputBoxTakesConvertsWithinTheLimits) {
    const QString longest = QString(ui::kLineEditMaxLength, QLatin1Char('m'));
    QGuiApplication::clipboard()->setText(longest);
    inputEdit()->clear();
    inputEdit()->paste();
    EXPECT_EQ(w().input.text().length(), std::size_t{ui::kLineEditMaxLength});

    // Horizontal: 72 · 4 bytes a byte of text, far over the limit.
    const Box refused = convertAndDismissBox();
    EXPECT_EQ(refused.title, QString::fromUtf8("提示"));
    EXPECT_EQ(output(), Text());

    // Vertical: the picture of the first 50 characters.
    chooseVertical(true);
    // The text just refused is accepted here, since only its first 50 characters count towards the
    // size: 8 + 50 · 312 = 15608 bytes.
    const Box note = convertAndDismissBox();
    EXPECT_EQ(note.text, QString::fromUtf8("纵向显示最多支持50个字符，只转换了前50个字符。"));
    EXPECT_EQ(output().length(), 8u + 50 * 12 * 26);
}

// What code page 936 lacks becomes "?" once, as the input box gives it, so the panel, the width
// table and the picture all show the same "?".
TEST_F(CommandTest, CharactersOutsideTheCodePageConvertAsQuestionMarks) {
    const QChar high(0xD83D), low(0xDE00);  // the two halves of U+1F600
    struct Row {
        const char* name;
        QString typed;
        std::string same;    // UTF-8, with "?" in their places
        // Each code point is named once, in order of first appearance, though every occurrence
        // gets its own "?": "한글x한" gives three marks and two names.
        const char* lacked;  // what the note names
    };
    const Row rows[] = {
        {"emoji", QString::fromUtf8("a😀中"), "a?中", "U+1F600"},
        {"beyond the BMP", QString::fromUtf8("𠀀b𝄞"), "?b?", "U+20000 U+1D11E"},
        {"not in the code page, each once", QString::fromUtf8("한글x한"), "??x?", "U+D55C U+AE00"},
        {"lone high surrogate", QString("x") + high + QString::fromUtf8("中"), "x?中", "U+D83D"},
        {"lone low surrogate", QString(low) + "y", "?y", "U+DE00"},
        {"high surrogate at the end", QString("z") + high, "z?", "U+D83D"},
        {"swapped halves", QString(low) + high, "??", "U+DE00 U+D83D"},
    };
    for (const bool vertical : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (vertical ? ", vertical" : ", horizontal"));
            chooseVertical(vertical);

            w().output.setText("");
            setInput(row.same);
            app::convertText(*m_window);
            // The reference comes from typing the "?" directly. Its text, panel and width count
            // are saved now because the next conversion overwrites them.
            const Text expected = output();
            const raster::Raster expectedPanel = panel();
            const std::int32_t expectedCount = app::charWidthFillCount();

            w().output.setText("");
            // Set as a QString, not through setInput: a lone surrogate has no UTF-8 form and would
            // not survive the trip through std::string.
            inputEdit()->setText(row.typed);
            const Box note = convertAndDismissBox();
            EXPECT_EQ(note.title, QString::fromUtf8("提示"));
            EXPECT_EQ(note.text, QString::fromUtf8("文字中的 ") + QString::fromUtf8(row.lacked) +
                                     QString::fromUtf8(" 不在代码页 936 中，画成了“?”。"));
            EXPECT_EQ(w().input.text(), text::toCp936(row.same));
            EXPECT_TRUE(output() == expected);
            for (int y = 0; y < expectedPanel.height(); ++y)
                for (int x = 0; x < expectedPanel.width(); ++x)
                    ASSERT_EQ(panel().pixelAt(x, y), expectedPanel.pixelAt(x, y));
            if (vertical) {
                EXPECT_EQ(app::charWidthFillCount(), expectedCount);
                // Checked against the converter as well, so two runs agreeing on a wrong count
                // would not pass.
                EXPECT_EQ(expectedCount,
                          static_cast<std::int32_t>(
                              convert::characterWidths(text::toCp936(row.same)).size()));
            }
        }
    }
}

TEST_F(CommandTest, OneNoteNamesWhatTheCodePageLacksAndTheVerticalLimit) {
    struct Row {
        const char* name;
        bool vertical;
        std::string text;
        std::string chars;
        const char* note;  // empty: no box
    };
    // The parts of a note come in a fixed order, separated by a blank line: vertical limit, text,
    // display characters. In the vertical row "ß" is character 51, so it is named although it lies
    // beyond the part converted.
    const Row rows[] = {
        {"all in the code page", false, "Ruvo字符", "#", ""},
        {"a question mark typed is no lacking character", false, "a?", "?", ""},
        {"D", false, "ab", "ß#", "显示字符中的 U+00DF 不在代码页 936 中，写成了“?”。"},
        {"text and D", false, "x한", "😀",
         "文字中的 U+D55C 不在代码页 936 中，画成了“?”。\n\n"
         "显示字符中的 U+1F600 不在代码页 936 中，写成了“?”。"},
        {"the vertical limit and the text", true, std::string(50, 'a') + "ß", "#",
         "纵向显示最多支持50个字符，只转换了前50个字符。\n\n"
         "文字中的 U+00DF 不在代码页 936 中，画成了“?”。"},
        {"Greek and Cyrillic are in the code page", false, "αβγ абв", "#", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        chooseVertical(row.vertical);
        inputEdit()->setText(QString::fromStdString(row.text));
        static_cast<QLineEdit*>(w().chars.widget())->setText(QString::fromStdString(row.chars));
        const Box box = convertAndDismissBox();
        // An empty note also matches the null string left when no box appeared, as Qt treats the
        // two as equal.
        EXPECT_EQ(box.text, QString::fromUtf8(row.note));
    }
    // Beyond the first ones the note goes on with "等".
    std::string many;
    // Twenty different syllables, U+AC00 to U+AC13. The note names sixteen, up to U+AC0F, and "等"
    // stands for the other four.
    for (char32_t c = 0xAC00; c < 0xAC00 + 20; ++c) many += text::utf8Of(c);
    chooseVertical(false);
    inputEdit()->setText(QString::fromStdString(many));
    static_cast<QLineEdit*>(w().chars.widget())->setText("#");
    const Box box = convertAndDismissBox();
    EXPECT_TRUE(box.text.startsWith(QString::fromUtf8("文字中的 U+AC00 U+AC01 ")));
    EXPECT_TRUE(box.text.contains(QString::fromUtf8(" U+AC0F 等 不在代码页 936 中")));
}

}  // namespace
