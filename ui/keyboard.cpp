// Keys handled before the focused control sees them: Tab and Shift+Tab along the Tab order,
// the arrow keys between radio buttons, and Escape. Tab is ours, not Qt's focus chain: Qt's
// skips the unchecked button of a group of radio buttons, and the Tab order holds both.

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "internal.h"

namespace ui {

namespace {

// Sees every key press of the application before the widget it is meant for.
class KeyFilter : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !receiver->isWidgetType()) return false;
        auto* target = static_cast<QWidget*>(receiver);
        // A key reaches the filter once for the focus widget; parents it propagates to are not
        // asked again.
        if (QApplication::focusWidget() && target != QApplication::focusWidget()) return false;
        Window* window = windowOfWidget(target->window());
        if (!window) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        return window->preHandleKey(key->key(), key->modifiers(), target);
    }
};

}  // namespace

void installKeyFilter() {
    // One key filter for the application, made with it and deleted with it.
    const QString name = QStringLiteral("charpic key filter");
    if (qApp->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
    auto* filter = new KeyFilter;
    filter->setObjectName(name);
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

bool Window::preHandleKey(int key, unsigned modifiers, QWidget* focus) {
    const auto mods = Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier;
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        close();
        return true;
    }
    const bool tab = key == Qt::Key_Tab && !(mods & ~Qt::ShiftModifier);
    const bool backTab = key == Qt::Key_Backtab || (tab && (mods & Qt::ShiftModifier));
    if ((tab || backTab) && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        const std::vector<std::size_t> order = tabOrder(m_definition);
        if (order.empty()) return true;
        const std::size_t index = indexOf(focus);
        std::size_t at = 0;
        while (at < order.size() && order[at] != index) ++at;
        // From outside the order, Tab goes to its first control and Shift+Tab to its last.
        const std::size_t next = at == order.size() ? (backTab ? order.size() - 1 : 0)
                                                    : stepAround(at, order.size(), backTab);
        m_controls[order[next] - 1]->widget()->setFocus(backTab ? Qt::BacktabFocusReason
                                                                : Qt::TabFocusReason);
        return true;
    }
    const bool back = key == Qt::Key_Left || key == Qt::Key_Up;
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    if (!(back || forward) || mods != Qt::NoModifier) return false;
    const std::size_t index = indexOf(focus);
    if (index == 0 || m_definition.items[index].kind != ControlKind::RadioBox) return false;
    const std::vector<std::size_t> group = radioGroup(m_definition, index);
    std::size_t at = 0;
    while (at < group.size() && group[at] != index) ++at;
    if (at == group.size()) return false;
    auto& reached =
        static_cast<RadioBox&>(*m_controls[group[stepAround(at, group.size(), back)] - 1]);
    reached.widget()->setFocus(Qt::OtherFocusReason);
    reached.setChecked(true);
    raiseEvent(*this, &reached, Event::Clicked);
    return true;
}

}  // namespace ui
