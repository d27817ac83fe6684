// Appending to an edit box: a picture to the output box (outputedit.cpp), text to a
// single-line box.

#include <QLineEdit>

#include "outputedit.h"
#include "qtbridge.h"
#include "ui/controls.h"

namespace ui {

void EditBox::appendText(const text::Text& text) { appendUtf16(toBoxText(text)); }

std::u16string EditBox::toBoxText(const text::Text& text) {
    const QString converted = toQString(text);
    return {reinterpret_cast<const char16_t*>(converted.utf16()),
            static_cast<std::size_t>(converted.size())};
}

void EditBox::appendUtf16(std::u16string_view text) {
    const QString added = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    if (definition().multiLine) {
        static_cast<OutputEdit*>(widget())->appendWithoutUndo(added);
    } else {
        auto* edit = static_cast<QLineEdit*>(widget());
        edit->deselect();
        edit->end(false);
        edit->insert(added);
    }
}

}  // namespace ui
