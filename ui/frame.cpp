// The window's frame: its outer geometry, the fixed size of its normal state, and the window
// events that Qt's top-level widget reports.

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "internal.h"

namespace ui {

/// The top-level widget: turns Qt's window events into the window's events.
class WindowWidget : public QWidget {
public:
    explicit WindowWidget(Window& window) : m_window(window) {
        m_settle.setSingleShot(true);
        m_settle.setInterval(kSettleMs);
        QObject::connect(&m_settle, &QTimer::timeout, this, [this] { settle(); });
    }

    /// The frame the window system draws around the client area, as it is now: Qt updates its
    /// own copy only on a later move or resize, and a window manager sets a new frame after the
    /// size change that goes with a maximise or restore.
    QMargins frame() const {
        const QWindow* handle = windowHandle();
        return handle && isVisible() ? handle->frameMargins() : QMargins();
    }
    QRect outerGeometry() const { return geometry().marginsAdded(frame()); }

    /// The client size that gives the window its outer size: the frame the window system
    /// draws around it is known only once the window is on the screen.
    QSize normalClientSize() const {
        const ControlDefinition& self = m_window.m_definition.items[0];
        const QMargins f = frame();
        return {std::max(0, self.width - f.left() - f.right()),
                std::max(0, self.height - f.top() - f.bottom())};
    }

    bool inNormalState() const {
        return !(windowState() &
                 (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    }

    /// A client size the program asks for.
    void resizeClient(QSize size) {
        m_asked = size;
        resize(size);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        followGeometry();
    }
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        raiseEvent(m_window, nullptr, Event::Moved);
        // A move is also how a new frame shows: the outer size may have changed with it.
        followGeometry();
    }
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        followGeometry();
    }
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        // Minimising changes no size on X11, so every change of state counts as a size change.
        if (event->type() == QEvent::WindowStateChange) {
            m_laidOut = outerGeometry().size();
            raiseEvent(m_window, nullptr, Event::SizeChanged);
            m_settle.start();
        }
    }
    void closeEvent(QCloseEvent* event) override {
        // Hidden now, destroyed once control is back in the event loop.
        event->accept();
        m_settle.stop();
        if (m_window.m_closing) return;
        m_window.m_closing = true;
        raiseEvent(m_window, nullptr, Event::MayClose);
        raiseEvent(m_window, nullptr, Event::Destroyed);
        Window* window = &m_window;
        QMetaObject::invokeMethod(
            qApp, [window] { window->destroy(); }, Qt::QueuedConnection);
    }

private:
    // How long the window system may take between the steps of one change (the new size, the
    // new state, the new frame) before the window counts as settled.
    static constexpr int kSettleMs = 150;

    /// In the normal state the frame is fixed. Where the client has the size the program asked
    /// for but the frame around it is new (it becomes known once the window is on the screen),
    /// the client is fitted to the frame at once. A size the window system chose in the normal
    /// state is a drag of an edge, or the first step of a maximise whose new state has not come
    /// yet: either way nothing follows it until the window has settled, and a drag is then
    /// undone before the layout or the panel ever saw it.
    void followGeometry() {
        if (!inNormalState() || size() == normalClientSize()) raiseSizeChanged();
        // The frame may become known only after the event.
        QMetaObject::invokeMethod(
            this, [this] { fitToFrame(); }, Qt::QueuedConnection);
        m_settle.start();
    }

    void fitToFrame() {
        if (m_window.m_closing) return;
        if (!inNormalState() || size() == normalClientSize())
            raiseSizeChanged();
        else if (!m_asked.isValid() || size() == m_asked)
            resizeClient(normalClientSize());
    }

    /// Raises "size changed" when the outer size differs from the one last reported.
    void raiseSizeChanged() {
        const QSize outer = outerGeometry().size();
        if (outer == m_laidOut) return;
        m_laidOut = outer;
        raiseEvent(m_window, nullptr, Event::SizeChanged);
    }

    /// Once nothing has changed for a while: a size of the normal state that is not the
    /// window's own is undone, and a frame that changed since the last layout lays it out anew.
    void settle() {
        if (m_window.m_closing) return;
        if (inNormalState() && size() != normalClientSize()) {
            resizeClient(normalClientSize());
            return;
        }
        raiseSizeChanged();
    }

    Window& m_window;
    QTimer m_settle;
    QSize m_laidOut;
    // The client size the program last asked for; none until it first does.
    QSize m_asked;
};

QWidget* makeWindowWidget(Window& window) { return new WindowWidget(window); }

namespace {
QRect outerGeometry(const QWidget* widget) {
    return static_cast<const WindowWidget*>(widget)->outerGeometry();
}
}  // namespace

std::int32_t Window::left() const { return outerGeometry(m_widget).x(); }
std::int32_t Window::top() const { return outerGeometry(m_widget).y(); }
std::int32_t Window::width() const { return outerGeometry(m_widget).width(); }
std::int32_t Window::height() const { return outerGeometry(m_widget).height(); }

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
    auto* widget = static_cast<WindowWidget*>(m_widget);
    widget->resizeClient({widget->normalClientSize().width(), widget->height()});
}
void Window::setHeight(std::int32_t value) {
    m_definition.items[0].height = limitSize(value);
    auto* widget = static_cast<WindowWidget*>(m_widget);
    widget->resizeClient({widget->width(), widget->normalClientSize().height()});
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
