// The output box's document, append and copy: its own layout; whole pictures taken without
// repainting more than comes into view and without keeping the layout of every line; the
// selection copied as plain text, in time proportional to its length.

#include "outputedit.h"

#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "outputeditlayout.h"

namespace ui {

OutputEdit::OutputEdit(QWidget* parent) : QPlainTextEdit(parent) {
    auto* document = new QTextDocument(this);
    auto* layout = new OutputEditLayout(document, *this);
    layout->setAfterMeasuring([this] { countMeasuredLines(); });
    document->setDocumentLayout(layout);
    setDocument(document);
}

void OutputEdit::countMeasuredLines() {
    // As QPlainTextEdit counts the lines that fit from the bottom up, a measured line as one.
    if (centerOnScroll() || !isVisible()) return;
    QTextDocument* doc = document();
    const qreal visible = viewport()->rect().height() - doc->documentMargin() - 1;
    qreal y = 0;
    int fromBottom = 0;
    for (QTextBlock block = doc->lastBlock(); block.isValid(); block = block.previous()) {
        if (!block.isVisible()) continue;
        y += doc->documentLayout()->blockBoundingRect(block).height();
        const QTextLayout* layout = block.layout();
        const int lines = layout->lineCount();
        if (y > visible) {
            int line = 0;
            while (line < lines && layout->lineAt(line).naturalTextRect().top() < y - visible)
                ++line;
            fromBottom += lines - line;
            break;
        }
        fromBottom += lines > 0 ? lines : 1;
    }
    const int maximum = std::max(0, doc->lineCount() - fromBottom);
    QScrollBar* bar = verticalScrollBar();
    if (bar->maximum() == maximum && bar->pageStep() == fromBottom) return;
    const int value = bar->value();
    bar->setRange(0, maximum);
    bar->setPageStep(fromBottom);
    bar->setValue(std::min(value, maximum));
}

namespace {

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

void OutputEdit::appendWithoutUndo(const QString& text) {
    QTextDocument* doc = document();
    // One insert: the box lays out only the lines that come into view, whatever the picture's
    // size, and repaints its view once; its long lines are only measured.
    const OutputEditLayout::Measuring measuring(ownLayout());
    const int topBefore = firstVisibleBlock().blockNumber();
    // What changes starts at the last line: only from there down is repainted (Qt would
    // repaint the whole view), and the scroll to the caret moves what the view held on screen.
    const int changedFrom = static_cast<int>(
        std::floor(blockBoundingGeometry(doc->lastBlock()).translated(contentOffset()).top()));
    // As an edit control's non-undoable replace: switching undo off for it also empties the
    // undo history.
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    {
        const OutputEditLayout::Quiet quiet(ownLayout());
        cursor.insertText(text);
    }
    doc->setUndoRedoEnabled(true);
    if (changedFrom < viewport()->height()) {
        const int top = std::max(0, changedFrom);
        viewport()->update(QRect(0, top, viewport()->width(), viewport()->height() - top));
    }
    setTextCursor(cursor);
    ensureCursorVisible();
    releaseLayouts(doc->findBlockByNumber(topBefore), firstVisibleBlock());
}

QString OutputEdit::plainTextOf(const QTextCursor& selection) {
    // selectedText is one copy of the document's own characters; it marks line breaks with
    // U+2029 (and those typed with Shift+Enter with U+2028), which QTextDocument::toPlainText
    // turns into "\n", as it turns no-break spaces into spaces. Do the same, in place.
    QString text = selection.selectedText();
    for (QChar& c : text) {
        switch (c.unicode()) {
            case QChar::ParagraphSeparator:
            case QChar::LineSeparator:
                c = QLatin1Char('\n');
                break;
            case QChar::Nbsp:
                c = QLatin1Char(' ');
                break;
            default:
                break;
        }
    }
    return text;
}

QMimeData* OutputEdit::createMimeDataFromSelection() const {
    auto* mime = new QMimeData;
    mime->setText(plainTextOf(textCursor()));
    return mime;
}

}  // namespace ui
