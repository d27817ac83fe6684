#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <map>

#include "qtbridge.h"
#include "ui/codepage.h"
#include "ui/controls.h"
#include "ui/runtimeerror.h"
#include "ui/toolkit.h"
#include "widgets.h"

namespace ui {

namespace {

// The loaded windows, by name; the registry owns them.
std::map<std::string, std::unique_ptr<Window>, std::less<>>& loadedWindows() {
    static std::map<std::string, std::unique_ptr<Window>, std::less<>> windows;
    return windows;
}

EventHook g_eventHook = nullptr;
void (*g_lastWindowGone)() = nullptr;

// Sees every key press of the application before the widget it is meant for.
class KeyFilter : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !receiver->isWidgetType()) return false;
        auto* target = static_cast<QWidget*>(receiver);
        // A key reaches the filter once for the focus widget; parents it propagates to are not
        // asked again.
        if (QApplication::focusWidget() && target != QApplication::focusWidget()) return false;
        QWidget* top = target->window();
        for (const auto& [name, window] : loadedWindows()) {
            if (window->widget() != top) continue;
            const auto* key = static_cast<QKeyEvent*>(event);
            return window->preHandleKey(key->key(), key->modifiers(), target);
        }
        return false;
    }
};

void raiseEvent(Window& window, Control* source, int event) {
    if (g_eventHook) g_eventHook(window, source, event);
}

std::int32_t limitSize(std::int32_t v) { return std::clamp(v, 0, kGeometryLimit); }
std::int32_t limitPlace(std::int32_t v) { return std::clamp(v, -kGeometryLimit, kGeometryLimit); }

[[noreturn]] void missingControl() {
    reportRuntimeError(toCp936("指定窗口或窗口组件不存在或尚未载入"), 0);
}

}  // namespace

void setEventHook(EventHook hook) { g_eventHook = hook; }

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
        raiseEvent(m_window, nullptr, kEventSizeChanged);
        QMetaObject::invokeMethod(
            this, [this] { keepNormalSize(); }, Qt::QueuedConnection);
    }
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        raiseEvent(m_window, nullptr, kEventMoved);
        // The first move on the screen is when the frame becomes known.
        QMetaObject::invokeMethod(
            this, [this] { keepNormalSize(); }, Qt::QueuedConnection);
    }
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        // Minimising changes no size on X11, so every change of state counts as a size change.
        if (event->type() == QEvent::WindowStateChange)
            raiseEvent(m_window, nullptr, kEventSizeChanged);
    }
    void closeEvent(QCloseEvent* event) override {
        // Hidden now, destroyed once control is back in the event loop.
        event->accept();
        if (m_window.m_closing) return;
        m_window.m_closing = true;
        raiseEvent(m_window, nullptr, kEventMayClose);
        raiseEvent(m_window, nullptr, kEventDestroyed);
        Window* window = &m_window;
        QMetaObject::invokeMethod(
            qApp, [window] { window->destroy(); }, Qt::QueuedConnection);
    }

private:
    Window& m_window;
};

Control::Control(Window& window, ControlDefinition& definition, QWidget* widget)
    : m_window(window), m_definition(definition), m_widget(widget) {}

Control::~Control() = default;

std::int32_t Control::left() const { return m_widget->geometry().x(); }
std::int32_t Control::top() const { return m_widget->geometry().y(); }
std::int32_t Control::width() const { return m_widget->geometry().width(); }
std::int32_t Control::height() const { return m_widget->geometry().height(); }

void Control::setLeft(std::int32_t value) {
    m_definition.left = limitPlace(value);
    m_widget->move(m_definition.left, m_widget->y());
}
void Control::setTop(std::int32_t value) {
    m_definition.top = limitPlace(value);
    m_widget->move(m_widget->x(), m_definition.top);
}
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

Text EditBox::text() const {
    if (definition().multiLine)
        return fromQString(static_cast<QPlainTextEdit*>(widget())->toPlainText(), true);
    return fromQString(static_cast<QLineEdit*>(widget())->text());
}

void EditBox::setText(const Text& text) {
    if (definition().multiLine)
        static_cast<QPlainTextEdit*>(widget())->setPlainText(toQString(text));
    else
        static_cast<QLineEdit*>(widget())->setText(toQString(text));
}

namespace {

// Appends `text` at the end of the document so that the box repaints only what the append
// brings into view, however much it holds. QPlainTextEdit repaints just the new line for an
// insert of one line break and some text after it, and all of the box for any other insert
// that adds lines; and an insert lays out again the line it starts in. So the new lines are
// first made as one stand-in space each, one insert a line (cheap to lay out, and in the box's
// own font, so as high as a line), and then each stand-in is replaced by its line, which lays
// that line out once. (A line that comes out higher than a space still repaints all the box.)
void appendLines(QTextCursor& cursor, const QString& text) {
    const QLatin1Char newline('\n');
    const QLatin1Char standIn(' ');
    qsizetype lineEnd = text.indexOf(newline);
    cursor.insertText(text.left(lineEnd < 0 ? text.size() : lineEnd));
    if (lineEnd < 0) return;
    const int firstNew = cursor.block().blockNumber() + 1;
    for (qsizetype at = lineEnd; at >= 0; at = text.indexOf(newline, at + 1))
        cursor.insertText(QString(newline) + standIn);
    QTextBlock block = cursor.document()->findBlockByNumber(firstNew);
    for (qsizetype from = lineEnd + 1; block.isValid(); block = block.next()) {
        lineEnd = text.indexOf(newline, from);
        const qsizetype end = lineEnd < 0 ? text.size() : lineEnd;
        QTextCursor line(block);
        line.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        if (end > from)
            line.insertText(text.mid(from, end - from));
        else
            line.removeSelectedText();
        from = end + 1;
    }
    cursor.movePosition(QTextCursor::End);
}

// Drops what Qt keeps of the laid-out lines above `block`, back to the first one it holds none
// of: their glyphs and positions, some 40 bytes a character, which would otherwise stay for
// every line an append laid out. A line is laid out again when it comes into view. (Setting a
// document line's layout text drops both; the layout takes its text from the line itself.)
void releaseLayoutsAbove(QTextBlock block) {
    for (block = block.previous(); block.isValid() && block.layout()->lineCount() > 0;
         block = block.previous())
        block.layout()->setText(QString());
}

}  // namespace

void EditBox::appendText(const Text& text) {
    const QString added = toQString(text);
    if (definition().multiLine) {
        auto* edit = static_cast<QPlainTextEdit*>(widget());
        QTextDocument* document = edit->document();
        // An append that cannot be undone, as with an edit control's non-undoable replace:
        // switching undo off for it also empties the undo history.
        document->setUndoRedoEnabled(false);
        QTextCursor cursor(document);
        cursor.movePosition(QTextCursor::End);
        appendLines(cursor, added);
        document->setUndoRedoEnabled(true);
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
        releaseLayoutsAbove(edit->cursorForPosition(QPoint(0, 0)).block());
    } else {
        auto* edit = static_cast<QLineEdit*>(widget());
        edit->deselect();
        edit->end(false);
        edit->insert(added);
    }
}

void DrawPanel::clear() {
    auto* panel = static_cast<PanelWidget*>(widget());
    panel->raster().fill(kWhite);
    panel->rasterChanged();
}

void DrawPanel::drawTextAt(int x, int y, const Text& text) {
    auto* panel = static_cast<PanelWidget*>(widget());
    if (text.empty()) return;
    panel->raster().drawText(x, y, text, PanelFont::standard(), kBlack);
    panel->rasterChanged();
}

const Raster& DrawPanel::raster() const { return static_cast<PanelWidget*>(widget())->raster(); }

Window::Window(const WindowDefinition& definition) : m_definition(definition) {}

Window::~Window() {
    m_controls.clear();
    delete m_widget;
}

void Window::destroy() {
    auto& windows = loadedWindows();
    const auto it = windows.find(m_definition.name);
    if (it == windows.end() || it->second.get() != this) return;
    std::unique_ptr<Window> self = std::move(it->second);
    windows.erase(it);
    self.reset();
    if (windows.empty() && g_lastWindowGone) g_lastWindowGone();
}

namespace {

// The widget and control for one definition item, in the window's top-level widget for now.
std::unique_ptr<Control> makeControl(Window& window, ControlDefinition& item, QWidget* parent) {
    const QString text = QString::fromStdString(item.text);
    switch (item.kind) {
        case ControlKind::Window:
            return nullptr;
        case ControlKind::Label:
            return std::unique_ptr<Control>(new Label(window, item, new LabelWidget(text, parent)));
        case ControlKind::GroupBox:
            return std::unique_ptr<Control>(
                new GroupBox(window, item, new QGroupBox(QString(), parent)));
        case ControlKind::RadioBox: {
            auto* radio = new QRadioButton(text, parent);
            radio->setAutoExclusive(true);
            radio->setChecked(item.checked);
            std::unique_ptr<Control> control(new RadioBox(window, item, radio));
            Control* source = control.get();
            QObject::connect(radio, &QRadioButton::clicked,
                             [&window, source] { raiseEvent(window, source, kEventClicked); });
            return control;
        }
        case ControlKind::EditBox: {
            QWidget* w;
            if (item.multiLine) {
                auto* edit = new QPlainTextEdit(parent);
                edit->setLineWrapMode(QPlainTextEdit::NoWrap);
                edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                edit->setTabChangesFocus(true);
                edit->setPlainText(text);
                edit->document()->clearUndoRedoStacks();
                w = edit;
            } else {
                auto* edit = new QLineEdit(parent);
                edit->setMaxLength(INT_MAX);
                edit->setText(text);
                edit->setCursorPosition(0);
                w = edit;
            }
            return std::unique_ptr<Control>(new EditBox(window, item, w));
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(text, parent);
            button->setDefault(false);
            button->setAutoDefault(false);
            std::unique_ptr<Control> control(new Button(window, item, button));
            Control* source = control.get();
            QObject::connect(button, &QPushButton::clicked,
                             [&window, source] { raiseEvent(window, source, kEventClicked); });
            return control;
        }
        case ControlKind::DrawPanel:
            return std::unique_ptr<Control>(new DrawPanel(window, item, new PanelWidget(parent)));
    }
    return nullptr;
}

}  // namespace

Window* Window::create(const WindowDefinition& definition) {
    if (definition.items.empty() || definition.items[0].kind != ControlKind::Window) return nullptr;
    if (findLoaded(definition.name)) return nullptr;
    std::unique_ptr<Window> window(new Window(definition));
    ControlDefinition& self = window->m_definition.items[0];

    auto* top = new WindowWidget(*window);
    window->m_widget = top;
    top->setObjectName(QString::fromStdString(definition.name));
    top->setAccessibleName(QString::fromStdString(definition.name));
    top->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                        Qt::WindowCloseButtonHint);
    top->setWindowTitle(QString::fromStdString(self.text));
    top->setFont(self.font ? fontFrom(*self.font) : defaultGuiFont());
    top->setGeometry(self.left, self.top, self.width, self.height);

    // Containers may come after the controls they hold (the radio buttons stand before their
    // group box), so every widget is made first and placed in its container afterwards.
    std::map<std::string, QWidget*, std::less<>> widgets;
    for (std::size_t i = 1; i < window->m_definition.items.size(); ++i) {
        ControlDefinition& item = window->m_definition.items[i];
        std::unique_ptr<Control> control = makeControl(*window, item, top);
        if (!control || !widgets.emplace(item.name, control->widget()).second) return nullptr;
        window->m_controls.push_back(std::move(control));
    }
    for (const auto& control : window->m_controls) {
        const ControlDefinition& item = control->definition();
        QWidget* w = control->widget();
        if (!item.container.empty()) {
            const auto it = widgets.find(item.container);
            if (it == widgets.end() || it->second == w) return nullptr;
            w->setParent(it->second);
        }
        const QString name = QString::fromStdString(item.name);
        w->setObjectName(name);
        w->setAccessibleName(name);
        w->setFont(item.font ? fontFrom(*item.font) : defaultGuiFont());
        w->setGeometry(item.left, item.top, item.width, item.height);
        w->setEnabled(item.enabled);
        w->setFocusPolicy(item.tabStop ? Qt::StrongFocus : Qt::NoFocus);
        w->setVisible(item.visible);
    }

    // Of the controls of one container, the one defined first lies on top.
    for (auto it = window->m_controls.rbegin(); it != window->m_controls.rend(); ++it)
        (*it)->widget()->raise();

    window->m_tabOrder = tabOrder(window->m_definition);
    const auto& order = window->m_tabOrder;
    for (std::size_t k = 1; k < order.size(); ++k)
        QWidget::setTabOrder(window->m_controls[order[k - 1] - 1]->widget(),
                             window->m_controls[order[k] - 1]->widget());
    if (!order.empty()) window->m_controls[order.front() - 1]->widget()->setFocus();

    // One key filter for the application, made with it and deleted with it.
    const QString keyFilterName = QStringLiteral("charpic key filter");
    if (!qApp->findChild<QObject*>(keyFilterName, Qt::FindDirectChildrenOnly)) {
        auto* f = new KeyFilter;
        f->setObjectName(keyFilterName);
        f->setParent(qApp);
        qApp->installEventFilter(f);
    }

    Window* result = window.get();
    loadedWindows()[window->m_definition.name] = std::move(window);
    return result;
}

bool Window::preHandleKey(int key, unsigned modifiers, QWidget* focus) {
    const auto mods = Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier;
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        close();
        return true;
    }
    // The position in the Tab order of the control that has the focus, if it is one.
    const auto positionOf = [&](QWidget* w) -> std::ptrdiff_t {
        for (std::size_t k = 0; k < m_tabOrder.size(); ++k)
            if (m_controls[m_tabOrder[k] - 1]->widget() == w) return static_cast<std::ptrdiff_t>(k);
        return -1;
    };
    const bool tab = key == Qt::Key_Tab && !(mods & ~Qt::ShiftModifier);
    const bool backTab = key == Qt::Key_Backtab || (tab && (mods & Qt::ShiftModifier));
    if ((tab || backTab) && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        if (m_tabOrder.empty()) return true;
        const auto n = static_cast<std::ptrdiff_t>(m_tabOrder.size());
        const std::ptrdiff_t at = positionOf(focus);
        const std::ptrdiff_t next =
            at < 0 ? (backTab ? n - 1 : 0) : (at + (backTab ? n - 1 : 1)) % n;
        m_controls[m_tabOrder[static_cast<std::size_t>(next)] - 1]->widget()->setFocus(
            backTab ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
    const bool back = key == Qt::Key_Left || key == Qt::Key_Up;
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    if ((back || forward) && mods == Qt::NoModifier) {
        Control* current = nullptr;
        for (const auto& c : m_controls)
            if (c->widget() == focus && c->kind() == ControlKind::RadioBox) current = c.get();
        if (!current) return false;
        // The radio buttons of the same container, in Tab order.
        std::vector<RadioBox*> group;
        for (const std::size_t index : m_tabOrder) {
            Control* c = m_controls[index - 1].get();
            if (c->kind() == ControlKind::RadioBox &&
                c->definition().container == current->definition().container)
                group.push_back(static_cast<RadioBox*>(c));
        }
        const auto n = static_cast<std::ptrdiff_t>(group.size());
        std::ptrdiff_t at = 0;
        while (at < n && group[static_cast<std::size_t>(at)] != current) ++at;
        if (at == n) return false;
        RadioBox* reached = group[static_cast<std::size_t>((at + (back ? n - 1 : 1)) % n)];
        reached->widget()->setFocus(Qt::OtherFocusReason);
        reached->setChecked(true);
        raiseEvent(*this, reached, kEventClicked);
        return true;
    }
    return false;
}

Control* Window::find(std::string_view name) const {
    for (const auto& c : m_controls)
        if (c->name() == name) return c.get();
    return nullptr;
}

Control& Window::control(std::string_view name) const {
    Control* c = find(name);
    if (!c) missingControl();
    return *c;
}

template <class T>
T& Window::controlOfKind(std::string_view name, ControlKind kind) const {
    Control* c = find(name);
    if (!c || c->kind() != kind) missingControl();
    return static_cast<T&>(*c);
}

EditBox& Window::editBox(std::string_view name) const {
    return controlOfKind<EditBox>(name, ControlKind::EditBox);
}
RadioBox& Window::radioBox(std::string_view name) const {
    return controlOfKind<RadioBox>(name, ControlKind::RadioBox);
}
DrawPanel& Window::drawPanel(std::string_view name) const {
    return controlOfKind<DrawPanel>(name, ControlKind::DrawPanel);
}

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

Window* Window::findLoaded(std::string_view windowName) {
    auto& windows = loadedWindows();
    const auto it = windows.find(windowName);
    return it == windows.end() ? nullptr : it->second.get();
}

std::size_t Window::loadedCount() { return loadedWindows().size(); }

void Window::setLastWindowGoneHook(void (*hook)()) { g_lastWindowGone = hook; }

Window& Window::loaded(std::string_view windowName) {
    Window* w = findLoaded(windowName);
    if (!w) reportRuntimeError(toCp936("未载入欲访问窗口组件所在的窗口"), 0);
    return *w;
}

std::vector<std::size_t> tabOrder(const WindowDefinition& definition) {
    std::vector<std::size_t> order;
    for (std::size_t i = definition.items.size(); i-- > 1;) {
        const ControlDefinition& item = definition.items[i];
        if (item.tabStop && item.visible && item.enabled) order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return definition.items[a].tabValue < definition.items[b].tabValue;
    });
    return order;
}

}  // namespace ui
