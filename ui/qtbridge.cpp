/*
 * Converts text and font descriptions between the program's types and Qt's, passing strings
 * through UTF-8.
 */
#include "qtbridge.h"

#include "text/codepage.h"

namespace ui {

QString toQString(const text::Text& text) {
    QString s = QString::fromStdString(text::fromCp936(text));
    // Pairs collapse first; otherwise the lone CR pass would turn each CR LF into two line breaks.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

text::Text fromQString(const QString& string, bool crlf) {
    if (!crlf) return text::toCp936(string.toStdString());
    QString s = string;
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    s.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return text::toCp936(s.toStdString());
}

QFont fontFrom(const FontDescription& d) {
    QFont f(QString::fromStdString(d.face));
    f.setPixelSize(d.pixelHeight);
    return f;
}

}  // namespace ui
