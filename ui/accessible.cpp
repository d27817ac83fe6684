// What a screen reader is told of the widgets whose Qt class says nothing of what they are: a
// loaded window's top-level widget is a frame, the drawing panel a picture.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include "internal.h"
#include "widgets.h"

namespace ui {

namespace {

// The widgets of our own classes are plain QWidgets to Qt's meta-object system, which gives them
// the role of a filler.
QAccessibleInterface* accessibleOf(const QString& className, QObject* object) {
    if (className != QLatin1String("QWidget") || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (dynamic_cast<PanelWidget*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (widget->isWindow() && widget->metaObject() == &QWidget::staticMetaObject)
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

}  // namespace

void installAccessibleRoles() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(accessibleOf);
}

}  // namespace ui
