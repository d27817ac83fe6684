// The single-line boxes' length limit: a paste that would take a box beyond it is refused whole
// with a message, by every way of pasting; a key typed beyond it does nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>

#include <functional>
#include <string>

#include "ui/controls.h"
#include "ui/toolkit.h"
#include "windowtest.h"

namespace {

// Pastes into a single-line box by keys, context menu and drop, and checks both the resulting text
// and the message shown. Each way is a function with the same signature, so one table of texts
// runs through all three. A BoxWatcher has to exist before the paste, because it records and
// closes the message box while the paste is still under way. Lengths are built from kLimit, so the
// rows follow a change of the limit.
constexpr int kLimit = ui::kLineEditMaxLength;

ui::WindowDefinition boxWindow() {
    ui::WindowDefinition d;
    d.name = "PasteWindow";
    d.items = {
        {.kind = ui::ControlKind::Window, .width = 400, .height = 100, .text = "paste"},
        {.name = "line",
         .kind = ui::ControlKind::EditBox,
         .left = 10,
         .top = 10,
         .width = 300,
         .height = 24,
         .tabStop = true},
    };
    return d;
}

// Message boxes shown while it lives: their title and text, each dismissed at once.
class BoxWatcher {
public:
    // A modal message box runs its own event loop inside the paste call, and the timer keeps
    // firing in that loop. Without accept() here the paste would wait for a user and the test
    // would hang.
    BoxWatcher() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // With no modal widget open the cast gives null and the tick does nothing.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                titles += box->windowTitle();
                texts += box->text();
                box->accept();
            }
        });
        m_timer.start(1);
    }
    QStringList titles;
    QStringList texts;

private:
    QTimer m_timer;
};

class PasteLimitTest : public WindowTest {
protected:
    void SetUp() override {
        open(boxWindow());
        m_window->show();
        edit()->setFocus();
    }
    // The cast is unchecked: it relies on an EditBox without multiLine being a QLineEdit.
    QLineEdit* edit() const { return static_cast<QLineEdit*>(m_window->control("line").widget()); }
};

void pasteByKeys(QLineEdit* edit, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    // The event goes straight to the box, so neither window focus nor a real keyboard matters.
    // sendEvent() returns only when the box has handled it, message included.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(edit, &press);
}

void pasteByContextMenu(QLineEdit* edit, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    // The match is on the start of the English caption, as a shortcut may follow it; with
    // translated Qt menus no action would be found.
    for (QAction* action : menu->actions())
        if (action->text().startsWith("&Paste")) paste = action;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    QApplication::processEvents();
}

// A drop from another program: it goes in where it is dropped, beside the selection.
void pasteByDrop(QLineEdit* edit, const QString& text) {
    QMimeData data;
    data.setText(text);
    // A drop needs the whole sequence of enter, move and drop. The data is on the stack and has to
    // outlive all three events.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &move);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
}

TEST_F(PasteLimitTest, APasteBeyondTheLimitIsRefusedWholeByEveryWay) {
    const QString n = QString::number(kLimit);
    struct Row {
        const char* name;
        QString before;
        int selectFrom, selectLength;
        QString pasted;
        bool taken;
        QString message;  // of a refused paste
    };
    // The limit is on the resulting text: 3 + (kLimit - 2) is one too many, though the paste alone
    // would fit, and the message gives the total. When the paste alone is too long, 20 << 20 =
    // 20,971,520 characters, the message counts just the paste. In the last row kLimit - 20 + 20
    // fits exactly.
    const Row rows[] = {
        {"fills the box to the limit", "abc", 0, 0, QString(kLimit - 3, 'p'), true, {}},
        {"one character over", "abc", 0, 0, QString(kLimit - 2, 'p'), false,
         QString::fromUtf8(
             "粘贴后输入框里的文字将有 %1 个字符，超过了输入框的上限 %2 个字符，没有粘贴。")
             .arg(kLimit + 1)
             .arg(kLimit)},
        {"twenty megabytes on their own", "abc", 0, 0, QString(20 << 20, QChar(0x5B57)), false,
         QString::fromUtf8("粘贴的文字有 %1 个字符，超过了输入框的上限 %2 个字符，没有粘贴。")
             .arg(20 << 20)
             .arg(kLimit)},
        {"replacing a selection that makes room",
         QString(kLimit, 'x'),
         100,
         20,
         QString(20, QChar(0x4E2D)),
         true,
         {}},
    };
    const struct {
        const char* name;
        std::function<void(QLineEdit*, const QString&)> paste;
        bool replacesSelection;
    } ways[] = {{"Ctrl+V", pasteByKeys, true},
                {"context menu", pasteByContextMenu, true},
                {"drop", pasteByDrop, false}};
    for (const auto& way : ways) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(way.name) + ": " + row.name);
            edit()->setText(row.before);
            edit()->setSelection(row.selectFrom, row.selectLength);
            // A new watcher for each paste starts with empty lists, so the counts below belong to
            // this row alone.
            BoxWatcher boxes;
            way.paste(edit(), row.pasted);
            QApplication::processEvents();
            // A drop replaces nothing, so the room a selection makes is not there for it.
            const bool taken = row.taken && (way.replacesSelection || row.selectLength == 0);
            if (taken) {
                QString expected = row.before;
                // With nothing selected this inserts at selectFrom, which is 0 in those rows.
                expected.replace(row.selectFrom, row.selectLength, row.pasted);
                EXPECT_EQ(edit()->text().size(), expected.size());
                // Where a drop lands depends on the mouse position, so for a drop only the length
                // is compared.
                if (way.replacesSelection) {
                    // Comparing inside EXPECT_TRUE keeps a failure from printing both strings,
                    // each kLimit characters long.
                    EXPECT_TRUE(edit()->text() == expected);
                }
                EXPECT_TRUE(boxes.titles.isEmpty());
            } else if (!row.taken) {
                EXPECT_TRUE(edit()->text() == row.before) << "the box changed";
                // This has to be an ASSERT, since the next checks index the lists.
                ASSERT_EQ(boxes.titles.size(), 1);
                EXPECT_EQ(boxes.titles[0], QString::fromUtf8("提示"));
                EXPECT_EQ(boxes.texts[0], row.message);
            } else {
                // Reached by a drop onto the full box: the 20 selected characters stay, so the
                // result would be kLimit + 20. The message's wording is not compared here.
                EXPECT_TRUE(edit()->text() == row.before) << "the box changed";
                EXPECT_EQ(boxes.titles.size(), 1);
            }
        }
    }
}

TEST_F(PasteLimitTest, AKeyBeyondTheLimitDoesNothingSilently) {
    BoxWatcher boxes;
    const auto type = [this](const char* key) {
        // The key code is X whatever is typed; the box inserts the event's text, given by key.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, key);
        QApplication::sendEvent(edit(), &press);
    };
    // One place is left: y takes it and z finds none. The filling is all x, so a z anywhere would
    // show that the limit was passed or text was replaced.
    edit()->setText(QString(kLimit - 1, 'x'));
    type("y");
    EXPECT_EQ(edit()->text().size(), kLimit);
    EXPECT_TRUE(edit()->text().endsWith('y'));
    type("z");
    EXPECT_EQ(edit()->text().size(), kLimit);
    EXPECT_FALSE(edit()->text().contains('z'));
    QApplication::processEvents();
    EXPECT_TRUE(boxes.titles.isEmpty());
}

}  // namespace
