/*
 * Carries text and fonts across the boundary to Qt: text goes through UTF-8 in both directions,
 * and line ends are converted while it is a QString.
 */
#include "qtbridge.h"

#include <algorithm>

#include "text/codepage.h"
#include "ui/controls.h"

namespace ui {

QString toQString(const text::Text& text) {
    QString s = QString::fromStdString(text::fromCp936(text));
    // Pairs go first: were lone CRs replaced before them, "a\r\nb" would end up with two line
    // breaks.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

text::Text fromQString(const QString& string, bool crlf, std::vector<char32_t>* lacked) {
    QString s = string;
    if (crlf) {
        // Done before the next step, so that these separators also come out as CR LF.
        s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        s.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    }
    const std::string utf8 = s.toStdString();
    std::size_t replaced = 0, invalid = 0;
    text::Text text = text::toCp936(utf8, &replaced, &invalid);
    if (!lacked) return text;
    *lacked = replaced > invalid ? text::lackedCharacters(utf8, kLackedCharacters)
                                 : std::vector<char32_t>();
    // Qt writes a surrogate without its other half as "?" already: named by its own value.
    for (qsizetype i = 0; i < s.size() && lacked->size() < kLackedCharacters; ++i) {
        const QChar c = s[i];
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            // Steps over the low half, which would otherwise be listed as unpaired.
            ++i;
        } else if (c.isSurrogate() &&
                   std::find(lacked->begin(), lacked->end(), c.unicode()) == lacked->end()) {
            lacked->push_back(c.unicode());
        }
    }
    return text;
}

QFont fontFrom(const FontDescription& d) {
    QFont f(QString::fromStdString(d.face));
    // Sized in pixels, so the screen's DPI does not scale the height.
    f.setPixelSize(d.pixelHeight);
    return f;
}

}  // namespace ui
