// The output box's copy: plain text alone, the same text as Qt's own plain text of the selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include "ui/controls.h"
#include "ui/toolkit.h"
#include "windowtest.h"

namespace {

// Selects part of a multi-line box's text, copies it and inspects what reached the clipboard. Each
// row sets the text anew, builds a selection with a QTextCursor, hands it to the box and calls
// copy(). The expected text is not written out but taken from Qt's own conversion of the same
// cursor, so the box has to agree with Qt on line separators and no-break spaces too.
ui::WindowDefinition boxWindow() {
    ui::WindowDefinition d;
    d.name = "CopyWindow";
    d.items = {
        {.kind = ui::ControlKind::Window, .width = 400, .height = 300, .text = "copy"},
        {.name = "lines",
         .kind = ui::ControlKind::EditBox,
         .left = 10,
         .top = 10,
         .width = 300,
         .height = 200,
         .tabStop = true,
         .multiLine = true},
    };
    return d;
}

class OutputCopyTest : public WindowTest {
protected:
    void SetUp() override { open(boxWindow()); }
    QPlainTextEdit* edit() const {
        return static_cast<QPlainTextEdit*>(m_window->control("lines").widget());
    }
};

TEST_F(OutputCopyTest, CopyGivesOnlyPlainTextAsQtsOwnPlainText) {
    const QChar lineSeparator(QChar::LineSeparator), nbsp(QChar::Nbsp);
    struct Row {
        const char* name;
        QString text;
        int from, to;  // -1: to the end
    };
    // Positions count UTF-16 units. In "a😀b" the emoji takes 1 and 2, so 2 lies between its
    // halves; in "a\n\nb" the range 2 to 3 holds just the second line break; 6 to 17 gives
    // "line\nsecond".
    const Row rows[] = {
        {"picture lines", QString::fromUtf8("\n\n\n\n  Ruvo\nRuvo  \n"), 0, -1},
        {"Chinese and beyond the BMP", QString::fromUtf8("田 田\n中😀文\n"), 0, -1},
        {"a line separator inside a line", QString("a") + lineSeparator + "b\nc", 0, -1},
        {"no-break spaces", QString("x") + nbsp + nbsp + "y", 0, -1},
        {"part of two lines", "first line\nsecond line", 6, 17},
        {"from the middle of a pair", QString::fromUtf8("a😀b"), 2, -1},
        {"an empty line alone", "a\n\nb", 2, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        edit()->setPlainText(row.text);
        QTextCursor cursor(edit()->document());
        // This sets the anchor too; the move after it keeps the anchor, which makes the selection.
        cursor.setPosition(row.from);
        if (row.to < 0)
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        else
            cursor.setPosition(row.to, QTextCursor::KeepAnchor);
        // The cursor made above is separate from the box's own, and copy() uses the box's.
        edit()->setTextCursor(cursor);
        edit()->copy();
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(copied, nullptr);
        // The exact list matters: a plain QPlainTextEdit would offer HTML as well.
        EXPECT_EQ(copied->formats(), QStringList{"text/plain"});
        EXPECT_EQ(copied->text(), QTextDocumentFragment(cursor).toPlainText());
    }
}

}  // namespace
