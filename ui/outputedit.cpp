// The output box's document and copy: its own layout, and the selection as plain text, in time
// proportional to its length.

#include "outputedit.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

#include "outputeditlayout.h"

namespace ui {

OutputEdit::OutputEdit(QWidget* parent) : QPlainTextEdit(parent) {
    auto* document = new QTextDocument(this);
    document->setDocumentLayout(new OutputEditLayout(document, *this));
    setDocument(document);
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
