// The window's frame: its outer geometry, the fixed size of its normal state, and the window
// events that Qt's top-level widget reports.

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>

#include "internal.h"

namespace ui {

/// The top-level widget: turns Qt's window events into the window's events.
class WindowWidget : public QWidget {
public:
    explicit WindowWidget(Window& window) : m_window(window) {}

    /// The client size that gives the window its outer size: the frame the window system
    /// draws around it is known only once the window is on the screen.
    QSize normalClientSize() const {
        const ControlDefinition& self = m_window.m_definition.items[0];
        const QSize frame = frameGeometry().size() - size();
        return {std::max(0, self.width - frame.width()), std::max(0, self.height - frame.height())};
    }

    /// The frame is fixed: in the normal state the window keeps its outer size, so a drag of
    /// an edge snaps back. Maximising and minimising are free.
    void keepNormalSize() {
        if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
            return;
        if (size() != normalClientSize()) resize(normalClientSize());
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        raiseEvent(m_window, nullptr, Event::SizeChanged);
        QMetaObject::invokeMethod(
            this, [this] { keepNormalSize(); }, Qt::QueuedConnection);
    }
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        raiseEvent(m_window, nullptr, Event::Moved);
        // The first move on the screen is when the frame becomes known.
        QMetaObject::invokeMethod(
            this, [this] { keepNormalSize(); }, Qt::QueuedConnection);
    }
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        // Minimising changes no size on X11, so every change of state counts as a size change.
        if (event->type() == QEvent::WindowStateChange)
            raiseEvent(m_window, nullptr, Event::SizeChanged);
    }
    void closeEvent(QCloseEvent* event) override {
        // Hidden now, destroyed once control is back in the event loop.
        event->accept();
        if (m_window.m_closing) return;
        m_window.m_closing = true;
        raiseEvent(m_window, nullptr, Event::MayClose);
        raiseEvent(m_window, nullptr, Event::Destroyed);
        Window* window = &m_window;
        QMetaObject::invokeMethod(
            qApp, [window] { window->destroy(); }, Qt::QueuedConnection);
    }

private:
    Window& m_window;
};

QWidget* makeWindowWidget(Window& window) { return new WindowWidget(window); }

std::int32_t Window::left() const { return m_widget->frameGeometry().x(); }
std::int32_t Window::top() const { return m_widget->frameGeometry().y(); }
std::int32_t Window::width() const { return m_widget->frameGeometry().width(); }
std::int32_t Window::height() const { return m_widget->frameGeometry().height(); }

void Window::setLeft(std::int32_t value) {
    m_definition.items[0].left = limitPlace(value);
    m_widget->move(m_definition.items[0].left, top());
}
void Window::setTop(std::int32_t value) {
    m_definition.items[0].top = limitPlace(value);
    m_widget->move(left(), m_definition.items[0].top);
}
// The frame is what the window system adds around the client area; sizes are outer sizes.
void Window::setWidth(std::int32_t value) {
    m_definition.items[0].width = limitSize(value);
    m_widget->resize(static_cast<WindowWidget*>(m_widget)->normalClientSize().width(),
                     m_widget->height());
}
void Window::setHeight(std::int32_t value) {
    m_definition.items[0].height = limitSize(value);
    m_widget->resize(m_widget->width(),
                     static_cast<WindowWidget*>(m_widget)->normalClientSize().height());
}

void Window::show() {
    m_widget->showNormal();
    m_widget->raise();
    m_widget->activateWindow();
}

void Window::close() {
    if (m_widget->isVisible()) {
        m_widget->close();
        return;
    }
    // A hidden window gets no close event from Qt; go the same way by hand.
    QCloseEvent event;
    QApplication::sendEvent(m_widget, &event);
}

}  // namespace ui
