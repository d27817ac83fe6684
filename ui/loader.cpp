// The window loader: a window and its controls made from a definition, each control in its
// container, stacked and chained for Tab in the definition's order.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "guifont.h"
#include "internal.h"
#include "outputedit.h"
#include "qtbridge.h"
#include "text/codepage.h"
#include "ui/runtimeerror.h"
#include "widgets.h"

namespace ui {

namespace {
[[noreturn]] void missingControl() {
    reportRuntimeError(text::toCp936("指定窗口或窗口组件不存在或尚未载入"), 0);
}
}  // namespace

Window::Window(const WindowDefinition& definition) : m_definition(definition) {}

Window::~Window() {
    m_controls.clear();
    delete m_widget;
}

namespace {

// An edit box shows its selection only while it has the focus, as a desktop user expects of
// several boxes side by side: without it the selection is drawn as plain text.
void hideSelectionWithoutFocus(QWidget* edit) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Base));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Text));
    edit->setPalette(palette);
}

// What a label's caption calls its control: the caption without its closing colon.
QString nameOfCaption(QString caption) {
    caption = caption.trimmed();
    while (caption.endsWith(QChar(0xFF1A)) || caption.endsWith(QLatin1Char(':')))
        caption = caption.chopped(1).trimmed();
    return caption;
}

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
                             [&window, source] { raiseEvent(window, source, Event::Clicked); });
            return control;
        }
        case ControlKind::EditBox: {
            QWidget* w;
            if (item.multiLine) {
                auto* edit = new OutputEdit(parent);
                edit->setLineWrapMode(QPlainTextEdit::NoWrap);
                edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                edit->setPlainText(text);
                edit->document()->clearUndoRedoStacks();
                w = edit;
            } else {
                auto* edit = new LineEdit(kLineEditMaxLength, parent);
                edit->setText(text);
                edit->setCursorPosition(0);
                w = edit;
            }
            hideSelectionWithoutFocus(w);
            return std::unique_ptr<Control>(new EditBox(window, item, w));
        }
        case ControlKind::Button: {
            auto* button = new ButtonWidget(text, parent);
            button->setDefault(false);
            button->setAutoDefault(false);
            std::unique_ptr<Control> control(new Button(window, item, button));
            Control* source = control.get();
            QObject::connect(button, &QPushButton::clicked,
                             [&window, source] { raiseEvent(window, source, Event::Clicked); });
            return control;
        }
        case ControlKind::DrawPanel:
            return std::unique_ptr<Control>(new DrawPanel(window, item, new PanelWidget(parent)));
    }
    return nullptr;
}

}  // namespace

Window* Window::create(const WindowDefinition& definition) {
    if (!checkDefinition(definition).empty() || findLoaded(definition.name)) return nullptr;
    std::unique_ptr<Window> window(new Window(definition));
    ControlDefinition& self = window->m_definition.items[0];

    QWidget* top = makeWindowWidget(*window);
    window->m_widget = top;
    top->setObjectName(QString::fromStdString(definition.name));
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
        if (!control) return nullptr;
        widgets.emplace(item.name, control->widget());
        window->m_controls.push_back(std::move(control));
    }
    for (const auto& control : window->m_controls) {
        const ControlDefinition& item = control->definition();
        QWidget* w = control->widget();
        if (!item.container.empty()) w->setParent(widgets.at(item.container));
        w->setObjectName(QString::fromStdString(item.name));
        // Without a name of its own a control is called by its caption (Qt's) or its label.
        w->setAccessibleName(QString::fromStdString(item.accessibleName));
        w->setAccessibleDescription(QString::fromStdString(item.accessibleDescription));
        w->setFont(item.font ? fontFrom(*item.font) : defaultGuiFont());
        w->setGeometry(item.left, item.top, item.width, item.height);
        w->setEnabled(item.enabled);
        w->setFocusPolicy(item.tabStop ? Qt::StrongFocus : Qt::NoFocus);
        w->setVisible(item.visible);
    }

    for (const auto& control : window->m_controls) {
        const ControlDefinition& item = control->definition();
        if (item.kind != ControlKind::Label || item.labelFor.empty()) continue;
        QWidget* box = widgets.at(item.labelFor);
        static_cast<QLabel*>(control->widget())->setBuddy(box);
        if (box->accessibleName().isEmpty())
            box->setAccessibleName(nameOfCaption(QString::fromStdString(item.text)));
    }

    // Of the controls of one container, the one defined first lies on top.
    for (auto it = window->m_controls.rbegin(); it != window->m_controls.rend(); ++it)
        (*it)->widget()->raise();

    // The first focus goes to the first control of the Tab order; Tab itself is the key
    // filter's.
    const std::vector<std::size_t> order = tabOrder(window->m_definition);
    if (!order.empty()) window->m_controls[order.front() - 1]->widget()->setFocus();
    installKeyFilter();

    Window* result = window.get();
    loadedWindows()[window->m_definition.name] = std::move(window);
    return result;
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

}  // namespace ui

namespace ui {

std::size_t Window::indexOf(const QWidget* widget) const {
    for (std::size_t k = 0; k < m_controls.size(); ++k)
        if (m_controls[k]->widget() == widget) return k + 1;
    return 0;
}

}  // namespace ui
