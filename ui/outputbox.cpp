// Appending to an edit box: the output box takes whole pictures without repainting more than
// comes into view, and without keeping the layout of every line it was given.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "qtbridge.h"
#include "ui/controls.h"

namespace ui {

namespace {

// Appends `text` at the end of the document so that the box repaints only what the append
// brings into view, however much it holds. QPlainTextEdit repaints just the new line for an
// insert of one line break and some text after it, and all of the box for any other insert
// that adds lines; and an insert lays out again the line it starts in. So the new lines are
// first made as one stand-in space each, one insert a line (cheap to lay out, and in the box's
// own font, so as high as a line), and then each stand-in is replaced by its line, which lays
// that line out once. (A line that comes out higher than a space still repaints all the box.)
void appendLines(QTextCursor& cursor, const QString& text) {
    const QLatin1Char newline('\n');
    const QLatin1Char standIn(' ');
    qsizetype lineEnd = text.indexOf(newline);
    cursor.insertText(text.left(lineEnd < 0 ? text.size() : lineEnd));
    if (lineEnd < 0) return;
    const int firstNew = cursor.block().blockNumber() + 1;
    for (qsizetype at = lineEnd; at >= 0; at = text.indexOf(newline, at + 1))
        cursor.insertText(QString(newline) + standIn);
    QTextBlock block = cursor.document()->findBlockByNumber(firstNew);
    for (qsizetype from = lineEnd + 1; block.isValid(); block = block.next()) {
        lineEnd = text.indexOf(newline, from);
        const qsizetype end = lineEnd < 0 ? text.size() : lineEnd;
        QTextCursor line(block);
        line.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        if (end > from)
            line.insertText(text.mid(from, end - from));
        else
            line.removeSelectedText();
        from = end + 1;
    }
    cursor.movePosition(QTextCursor::End);
}

// Drops what Qt keeps of the laid-out lines above `block`, back to the first one it holds none
// of: their glyphs and positions, some 40 bytes a character, which would otherwise stay for
// every line an append laid out. A line is laid out again when it comes into view. (Setting a
// document line's layout text drops both; the layout takes its text from the line itself.)
void releaseLayoutsAbove(QTextBlock block) {
    for (block = block.previous(); block.isValid() && block.layout()->lineCount() > 0;
         block = block.previous())
        block.layout()->setText(QString());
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
        document->setUndoRedoEnabled(false);
        QTextCursor cursor(document);
        cursor.movePosition(QTextCursor::End);
        appendLines(cursor, added);
        document->setUndoRedoEnabled(true);
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
        releaseLayoutsAbove(edit->cursorForPosition(QPoint(0, 0)).block());
    } else {
        auto* edit = static_cast<QLineEdit*>(widget());
        edit->deselect();
        edit->end(false);
        edit->insert(added);
    }
}

}  // namespace ui
