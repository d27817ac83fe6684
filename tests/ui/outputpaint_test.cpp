// The output box's paint: a long line drawn in part gives the very pixels that QPlainTextEdit
// gives drawing it whole, with selections, the cursor and horizontal scrolling; an append,
// which repaints only what changed, leaves on screen what a whole repaint shows; Ctrl+A selects
// the whole box and a copy gives its whole text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>

#include "outputedit.h"
#include "outputeditlayout.h"
#include "ui/toolkit.h"

namespace {

// A picture's line: runs of D and of spaces, `cells` cells long.
QString pictureLine(const QString& ink, int cells, int seed) {
    QString line;
    const QString blank(ink.toUtf8().size(), QLatin1Char(' '));
    for (int k = 0; k < cells; ++k) line += ((k * 7 + seed) % 5 < 2) ? ink : blank;
    return line;
}

class OutputPaintTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui::startToolkit();
        QApplication::setCursorFlashTime(0);  // the cursor always shown while focused
    }
    static void TearDownTestSuite() { ui::stopToolkit(); }

    void SetUp() override {
        m_top = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(m_top.get());
        m_box = new ui::OutputEdit(m_top.get());
        m_plain = new QPlainTextEdit(m_top.get());
        for (QPlainTextEdit* e : {static_cast<QPlainTextEdit*>(m_box), m_plain}) {
            e->setLineWrapMode(QPlainTextEdit::NoWrap);
            e->setFixedSize(500, 200);
            column->addWidget(e);
        }
        m_top->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_top.get()));
        m_top->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_top.get()));
    }

    // Both boxes' viewports as they paint with the focus, each in turn.
    QImage painted(QPlainTextEdit* e) {
        e->setFocus();
        QApplication::processEvents();
        return e->viewport()->grab().toImage();
    }

    // Sets both boxes alike: text, selection (from, to; the cursor at `to`), horizontal scroll
    // as a fraction of its range.
    void setBoth(const QString& text, int from, int to, double scroll) {
        for (QPlainTextEdit* e : {static_cast<QPlainTextEdit*>(m_box), m_plain}) {
            e->setPlainText(text);
            QTextCursor c(e->document());
            c.setPosition(from);
            c.setPosition(to, QTextCursor::KeepAnchor);
            e->setTextCursor(c);
            QApplication::processEvents();
            QScrollBar* bar = e->horizontalScrollBar();
            bar->setValue(static_cast<int>(bar->maximum() * scroll));
        }
    }

    // Appends `text` to both empty boxes: the output box's own append, and Qt's insert.
    void appendToBoth(const QString& text) {
        m_box->setPlainText(QString());
        m_box->appendWithoutUndo(text);
        m_plain->setPlainText(QString());
        QTextCursor c(m_plain->document());
        c.movePosition(QTextCursor::End);
        c.insertText(text);
        m_plain->setTextCursor(c);
        m_plain->ensureCursorVisible();
        QApplication::processEvents();
    }

    // Every selection, caret and scroll place of a table, on lines of pictures of `cells` cells,
    // painted alike by both boxes.
    void expectDrawnInPartAsWhole(int cells);

    std::unique_ptr<QWidget> m_top;
    ui::OutputEdit* m_box = nullptr;
    QPlainTextEdit* m_plain = nullptr;
};

TEST_F(OutputPaintTest, ALongLineDrawnInPartLooksAsDrawnWhole) {
    // Lines of 12,000 characters, and of 1,968 as the start text's pictures have.
    for (const int cells : {3000, 492}) {
        SCOPED_TRACE(cells);
        expectDrawnInPartAsWhole(cells);
    }
}

void OutputPaintTest::expectDrawnInPartAsWhole(int cells) {
    const QString han = QString::fromUtf8("田");
    QString latin, mixed;
    for (int k = 0; k < 12; ++k) latin += pictureLine("Ruvo", cells, k) + '\n';
    for (int k = 0; k < 12; ++k) mixed += pictureLine(QString::fromUtf8("R田"), cells, k) + '\n';
    // A line whose last cells are spaces, a short line, and a line of Chinese alone.
    const QString lines = QString(4, '\n') + latin + QString(3 * cells, ' ') + "end\nshort\n" +
                          QString(5 * cells / 3, han[0]) + "\n" + mixed;
    const int size = static_cast<int>(lines.size());
    const int firstLong = 4;       // where the first long line starts
    const int length = 4 * cells;  // of a long line
    struct Row {
        const char* name;
        int from, to;  // selection; the cursor at `to`
        double scroll;
    };
    const Row rows[] = {
        // No selection: the cursor at the start, inside a long line, at the end.
        {"cursor at the start", 0, 0, 0},
        {"cursor inside a long line, in view", firstLong + 40, firstLong + 40, 0},
        {"cursor inside a long line, scrolled to", firstLong + 3 * length / 4,
         firstLong + 3 * length / 4, 0.5},
        {"cursor at the end", size, size, 1},
        // Everything selected, as Ctrl+A does, at three scroll places.
        {"all selected", 0, size, 0},
        {"all selected, scrolled to the middle", 0, size, 0.5},
        {"all selected, scrolled to the end", 0, size, 1},
        // Selections that start or end inside long lines, and one line's end selected.
        {"from inside one long line into another", firstLong + 30, firstLong + length * 2 + 50, 0},
        {"ending in view of a scrolled line", firstLong + 2, firstLong + length / 2 + 30, 0.48},
        {"backwards", firstLong + length + 40, firstLong + 20, 0},
        {"the end of a line and its line break", firstLong + length - 10, firstLong + length + 1,
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setBoth(lines, row.from, row.to, row.scroll);
        const QImage drawnInPart = painted(m_box);
        EXPECT_GT(m_box->linesDrawnInPart(), 0) << "no line drawn in part: the test shows nothing";
        const QImage drawnWhole = painted(m_plain);
        ASSERT_EQ(drawnInPart.size(), drawnWhole.size());
        if (drawnInPart != drawnWhole) {
            int differing = 0;
            for (int y = 0; y < drawnWhole.height(); ++y)
                for (int x = 0; x < drawnWhole.width(); ++x)
                    differing += drawnInPart.pixel(x, y) != drawnWhole.pixel(x, y);
            ADD_FAILURE() << differing << " pixels differ";
        }
    }
}

TEST_F(OutputPaintTest, LongLinesAreMeasuredAsQtLaysThemOut) {
    // Lines of 3,000 cells; of 1,968 characters, as the start text's pictures have; and just
    // longer than the lines that are laid out whole.
    const struct {
        const char* ink;
        int cells;
    } rows[] = {{"Ruvo", 3000},
                {"R田", 3000},
                {"田", 3000},
                {"字符图 ", 3000},
                {"Ruvo", 492},
                {"R田", 492},
                {"Ruvo", ui::kLongLine / 4 + 1}};
    for (const auto& [ink, cells] : rows) {
        SCOPED_TRACE(std::string(ink) + " " + std::to_string(cells));
        QString lines(4, '\n');
        for (int k = 0; k < 12; ++k) lines += pictureLine(QString::fromUtf8(ink), cells, k) + '\n';
        // The last line long as well, where the caret is left.
        lines += pictureLine(QString::fromUtf8(ink), cells, 12);
        appendToBoth(lines);
        const QImage measured = painted(m_box);
        const QImage laidOut = painted(m_plain);
        EXPECT_TRUE(measured == laidOut) << "the boxes differ on screen";
        auto* own = dynamic_cast<ui::OutputEditLayout*>(m_box->document()->documentLayout());
        ASSERT_NE(own, nullptr);
        const ui::OutputEditLayout::Measuring measuring(own);
        for (int n = 4; n < m_box->document()->blockCount() - 1; ++n) {
            const QTextBlock block = m_box->document()->findBlockByNumber(n);
            EXPECT_EQ(block.layout()->lineCount(), 0) << "line " << n << " was laid out";
            EXPECT_EQ(own->blockBoundingRect(block),
                      m_plain->document()->documentLayout()->blockBoundingRect(
                          m_plain->document()->findBlockByNumber(n)))
                << "line " << n;
        }
        EXPECT_EQ(own->documentSize(), m_plain->document()->documentLayout()->documentSize());
        for (auto bar : {&QPlainTextEdit::horizontalScrollBar, &QPlainTextEdit::verticalScrollBar})
            EXPECT_EQ((m_box->*bar)()->maximum(), (m_plain->*bar)()->maximum());
    }
}

TEST_F(OutputPaintTest, AMeasuredLineTakesTheCaretKeysAndInputAsQtsOwn) {
    QString lines(4, '\n');
    for (int k = 0; k < 12; ++k) lines += pictureLine("Ruvo", 3000, k) + '\n';
    appendToBoth(lines);
    painted(m_box);
    ASSERT_EQ(m_box->document()->findBlockByNumber(6).layout()->lineCount(), 0);
    for (QPlainTextEdit* e : {static_cast<QPlainTextEdit*>(m_box), m_plain}) {
        SCOPED_TRACE(e == m_box ? "output box" : "QPlainTextEdit");
        const QRect line = e->cursorRect(QTextCursor(e->document()->findBlockByNumber(6)));
        QTest::mouseClick(e->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(137, line.center().y()));
        QTest::keyClick(e, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClicks(e, "xy");
        QTest::keyClick(e, Qt::Key_Down);
        QTest::keyClick(e, Qt::Key_End);
        QTest::keyClicks(e, "z");
    }
    EXPECT_EQ(m_box->toPlainText(), m_plain->toPlainText());
    EXPECT_EQ(m_box->textCursor().position(), m_plain->textCursor().position());
    EXPECT_EQ(m_box->inputMethodQuery(Qt::ImCursorRectangle),
              m_plain->inputMethodQuery(Qt::ImCursorRectangle));
    EXPECT_EQ(m_box->horizontalScrollBar()->value(), m_plain->horizontalScrollBar()->value());
    EXPECT_TRUE(painted(m_box) == painted(m_plain));
}

TEST_F(OutputPaintTest, AnAppendLeavesOnScreenWhatTheWholeViewPaintedAnewShows) {
    // The box repaints of an append only what changed and scrolls the rest on screen: what is
    // on screen then must be what a paint of the whole view gives.
    const auto line = [](int seed) { return pictureLine("Ruvo", 492, seed) + '\n'; };
    QString earlier;
    for (int k = 0; k < 40; ++k) earlier += line(k);
    QString picture(4, '\n'), narrow(4, '\n');
    for (int k = 0; k < 12; ++k) picture += line(k + 3);
    for (int k = 0; k < 30; ++k) narrow += pictureLine(QString::fromUtf8("田"), 12, k) + '\n';
    enum class View { AtTheEnd, ScrolledToTheTop, WithASelection };
    const struct {
        const char* name;
        QString before, added;
        View view;
    } rows[] = {
        {"into the empty box", QString(), picture, View::AtTheEnd},
        {"below a line, with room for it", line(1), '\n' + line(2) + line(3), View::AtTheEnd},
        {"going on with the last line", earlier + "the last line", " goes on\n" + line(4),
         View::AtTheEnd},
        {"short lines into the empty box", QString(), narrow, View::AtTheEnd},
        {"at the end of a full box", earlier, picture, View::AtTheEnd},
        {"short lines at the end of a full box", earlier, narrow, View::AtTheEnd},
        {"to a box scrolled to its top", earlier, picture, View::ScrolledToTheTop},
        {"to a box with a selection in view", earlier, picture, View::WithASelection},
        {"to a box scrolled sideways", earlier + QString(5000, 'x'), picture, View::AtTheEnd},
    };
    QWidget* viewport = m_box->viewport();
    const auto onScreen = [&] {
        QApplication::processEvents();
        const QRect at(viewport->mapTo(m_top.get(), QPoint(0, 0)), viewport->size());
        return m_top->screen()
            ->grabWindow(m_top->winId(), at.x(), at.y(), at.width(), at.height())
            .toImage();
    };
    m_box->setFocus();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_box->setPlainText(row.before);
        m_box->moveCursor(QTextCursor::End);
        m_box->ensureCursorVisible();
        if (row.view == View::ScrolledToTheTop) m_box->verticalScrollBar()->setValue(0);
        if (row.view == View::WithASelection) {
            QTextCursor c = m_box->textCursor();
            c.movePosition(QTextCursor::Up, QTextCursor::KeepAnchor, 3);
            m_box->setTextCursor(c);
        }
        ASSERT_FALSE(onScreen().isNull()) << "the platform gives no picture of the screen";
        m_box->appendWithoutUndo(row.added);
        const QImage appended = onScreen();
        viewport->repaint();
        EXPECT_TRUE(appended == onScreen()) << "the screen differs from a paint of the whole view";
    }
}

TEST_F(OutputPaintTest, ControlASelectsEverythingAndCopyGivesIt) {
    QString lines;
    for (int k = 0; k < 24; ++k) lines += pictureLine(QString::fromUtf8("Ruvo"), 20000, k) + '\n';
    m_box->setPlainText(lines);
    m_box->setFocus();
    QTest::keyClick(m_box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(m_box->textCursor().selectionStart(), 0);
    EXPECT_EQ(m_box->textCursor().selectionEnd(), lines.size());
    QApplication::clipboard()->clear();
    QTest::keyClick(m_box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), lines);
}

}  // namespace
