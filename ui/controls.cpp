// The controls' own operations: geometry, radio state, edit-box text and the drawing panel.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "font/drawing.h"
#include "internal.h"
#include "qtbridge.h"
#include "widgets.h"

namespace ui {

Control::Control(Window& window, ControlDefinition& definition, QWidget* widget)
    : m_window(window), m_definition(definition), m_widget(widget) {}

Control::~Control() = default;

// Read back from the widget, not from the definition, so the four getters report the geometry Qt
// has applied, relative to the parent widget.
std::int32_t Control::left() const { return m_widget->geometry().x(); }
std::int32_t Control::top() const { return m_widget->geometry().y(); }
std::int32_t Control::width() const { return m_widget->geometry().width(); }
std::int32_t Control::height() const { return m_widget->geometry().height(); }

// The limited value goes into the definition first and the widget gets that same value, so an
// out-of-range request cannot leave the two with different places. The other coordinate is taken
// from the widget and stays as it is.
void Control::setLeft(std::int32_t value) {
    m_definition.left = limitPlace(value);
    m_widget->move(m_definition.left, m_widget->y());
}
void Control::setTop(std::int32_t value) {
    m_definition.top = limitPlace(value);
    m_widget->move(m_widget->x(), m_definition.top);
}
// Qt keeps a resize within the widget's minimum and maximum size, so width() may afterwards differ
// from the value stored in the definition.
void Control::setWidth(std::int32_t value) {
    m_definition.width = limitSize(value);
    m_widget->resize(m_definition.width, m_widget->height());
}
void Control::setHeight(std::int32_t value) {
    m_definition.height = limitSize(value);
    m_widget->resize(m_widget->width(), m_definition.height);
}

int RadioBox::checked() const { return static_cast<QRadioButton*>(widget())->isChecked() ? 1 : 0; }
void RadioBox::setChecked(bool checked) {
    static_cast<QRadioButton*>(widget())->setChecked(checked);
}

// The cast is unchecked: multiLine must agree with the class of the widget behind this control,
// here and in setText().
text::Text EditBox::text(std::vector<char32_t>* lacked) const {
    if (definition().multiLine)
        return fromQString(static_cast<QPlainTextEdit*>(widget())->toPlainText(), true, lacked);
    return fromQString(static_cast<QLineEdit*>(widget())->text(), false, lacked);
}

void EditBox::setText(const text::Text& text) {
    if (definition().multiLine)
        static_cast<QPlainTextEdit*>(widget())->setPlainText(toQString(text));
    else
        static_cast<QLineEdit*>(widget())->setText(toQString(text));
}

void DrawPanel::clear() {
    auto* panel = static_cast<PanelWidget*>(widget());
    panel->raster().fill(::raster::kWhite);
    panel->rasterChanged();
}

std::optional<::font::FontFailure> DrawPanel::drawTextAt(int x, int y, const text::Text& text,
                                                         const ::font::PanelFont& font) {
    auto* panel = static_cast<PanelWidget*>(widget());
    // Nothing to draw changes nothing, but a face that failed before still fails.
    if (text.empty()) return font.failure();
    // The failure is kept until the panel has been told of the change, so rasterChanged() runs
    // whether or not the drawing succeeded.
    std::optional<::font::FontFailure> failure =
        font::drawText(panel->raster(), x, y, text, font, ::raster::kBlack);
    panel->rasterChanged();
    return failure;
}

// A reference to the panel's own pixels: later drawing shows through it, and it must not outlive
// the widget.
const raster::Raster& DrawPanel::raster() const {
    return static_cast<PanelWidget*>(widget())->raster();
}

}  // namespace ui
