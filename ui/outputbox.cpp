// Appending to an edit box: the output box takes whole pictures without repainting more than
// comes into view, and without keeping the layout of every line it was given.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "outputedit.h"
#include "outputeditlayout.h"
#include "qtbridge.h"
#include "ui/controls.h"

namespace ui {

namespace {

// The first line in view (without a hit test, which shapes that line).
QTextBlock topBlock(const QPlainTextEdit& edit) {
    if (const auto* own = dynamic_cast<const OutputEdit*>(&edit)) return own->firstLineInView();
    return edit.cursorForPosition(QPoint(0, 0)).block();
}

// Drops what Qt keeps of the laid-out lines from `from` up to the line now at the top of the
// view: their glyphs and positions, some 40 bytes a character, which would otherwise stay for
// every line that was in view before an append scrolled it out (the lines of a long picture
// are hundreds of thousands of characters). A line is laid out again when it comes into view.
// (Setting a document line's layout text drops both; the layout takes its text from the line.)
void releaseLayouts(QTextBlock from, const QTextBlock& top) {
    for (QTextBlock block = from; block.isValid() && block != top; block = block.next())
        if (block.layout()->lineCount() > 0) block.layout()->setText(QString());
}

}  // namespace

void EditBox::appendText(const raster::Text& text) { appendUtf16(toBoxText(text)); }

std::u16string EditBox::toBoxText(const raster::Text& text) {
    const QString converted = toQString(text);
    return {reinterpret_cast<const char16_t*>(converted.utf16()),
            static_cast<std::size_t>(converted.size())};
}

void EditBox::appendUtf16(std::u16string_view text) {
    const QString added = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    if (definition().multiLine) {
        auto* edit = static_cast<QPlainTextEdit*>(widget());
        QTextDocument* document = edit->document();
        // An append that cannot be undone, as with an edit control's non-undoable replace:
        // switching undo off for it also empties the undo history.
        // One insert: the box lays out only the lines that come into view, whatever the
        // picture's size, and repaints its view once; its long lines are only measured.
        const OutputEditLayout::Measuring measuring(
            dynamic_cast<OutputEditLayout*>(document->documentLayout()));
        const int topBefore = topBlock(*edit).blockNumber();
        document->setUndoRedoEnabled(false);
        QTextCursor cursor(document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(added);
        document->setUndoRedoEnabled(true);
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
        releaseLayouts(document->findBlockByNumber(topBefore), topBlock(*edit));
    } else {
        auto* edit = static_cast<QLineEdit*>(widget());
        edit->deselect();
        edit->end(false);
        edit->insert(added);
    }
}

}  // namespace ui
