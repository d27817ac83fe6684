#pragma once

// Conversions between the program's types and Qt's; only the toolkit layer includes this.

#include <QFont>
#include <QString>

#include <vector>

#include "text/text.h"
#include "ui/definition.h"

namespace ui {

/// Code page 936 to QString; CR LF, CR and LF all become "\n".
QString toQString(const text::Text& text);
/// QString to code page 936; "\n" and paragraph separators become CR LF when `crlf` is set.
/// `lacked`, when given, receives the first characters that the code page lacks (see
/// EditBox::text).
text::Text fromQString(const QString& string, bool crlf = false,
                       std::vector<char32_t>* lacked = nullptr);

/// A font made from a description; Qt's substitution applies where the face is missing.
QFont fontFrom(const FontDescription& description);

}  // namespace ui
