#include "ui/toolkit.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QThreadPool>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "guifont.h"
#include "internal.h"
#include "qtbridge.h"

namespace ui {

namespace {
// Deleted only by stopToolkit, after the windows and the font: a QApplication left to static
// destruction would go after objects it still refers to, and an exit() (Qt's own, when the X
// connection breaks) must find nothing of Qt's to destroy.
QApplication* g_app = nullptr;
int g_argc = 1;
char g_argv0[] = "charpic";
char* g_argv[] = {g_argv0, nullptr};

// The icon installed beside the program, for a prefix that no icon theme looks in: its PNG
// sizes (Qt reads SVG only with a plugin that Debian ships apart).
QIcon installedIcon() {
    QIcon icon;
    const QString icons =
        QApplication::applicationDirPath() + QStringLiteral("/../share/icons/hicolor");
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QString file = QStringLiteral("%1/%2x%2/apps/charpic.png").arg(icons).arg(size);
        if (QFile::exists(file)) icon.addFile(file, QSize(size, size));
    }
    return icon;
}

// Gives the program its icon once a window has first been painted. Looking it up in the icon
// theme (about 5 ms on X11, where Qt searches the theme's folders for it) and handing its sizes
// to the window system wait until the window is on the screen; the icon follows a moment later.
// Windows and message boxes made afterwards take it from the application.
class IconAfterFirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Paint && receiver->isWidgetType() &&
            static_cast<QWidget*>(receiver)->isWindow()) {
            qApp->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [] {
                    QApplication::setWindowIcon(
                        QIcon::fromTheme(QStringLiteral("charpic"), installedIcon()));
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

// A setting as the reason shows it: NAME=VALUE, a control character as \xNN.
std::string setting(const char* name, const QByteArray& value) {
    std::string shown = std::string(name) + "=";
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown;
}

// Why Qt could start no platform, from what it read.
std::string noDisplayReason() {
    const QByteArray x11 = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    std::string reason;
    if (x11.isEmpty() && wayland.isEmpty()) {
        reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    } else {
        reason = "cannot connect to ";
        if (!x11.isEmpty()) reason += setting("DISPLAY", x11);
        if (!x11.isEmpty() && !wayland.isEmpty()) reason += " nor to ";
        if (!wayland.isEmpty()) reason += setting("WAYLAND_DISPLAY", wayland);
    }
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty()) reason += " (" + setting("QT_QPA_PLATFORM", platform) + ")";
    return reason;
}

// Qt's messages while QApplication starts, held back: when no platform starts, Qt says so in
// several warnings and then aborts; the hook says it in one line instead. Otherwise they go on
// to the handler that was installed before, in their order, once QApplication has started.
struct HeldMessage {
    QtMsgType type;
    std::string file;
    int line;
    std::string function;
    std::string category;
    QString text;
};
std::mutex g_heldMutex;
std::vector<HeldMessage> g_held;
NoDisplayHook g_noDisplay = nullptr;

void passHeldMessages() {
    std::vector<HeldMessage> held;
    {
        const std::lock_guard<std::mutex> lock(g_heldMutex);
        held.swap(g_held);
    }
    for (const HeldMessage& m : held) {
        const QMessageLogContext context(m.file.c_str(), m.line, m.function.c_str(),
                                         m.category.c_str());
        qt_message_output(m.type, context, m.text);
    }
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const auto orEmpty = [](const char* s) { return std::string(s ? s : ""); };
    if (type == QtFatalMsg) {
        // The one fatal message of QGuiApplication's start: no platform plugin could start.
        if (g_noDisplay &&
            text.contains(QLatin1String("no Qt platform plugin could be initialized")))
            g_noDisplay(noDisplayReason());
        // Without a hook, or another fatal message: everything held, then this, as Qt would
        // have shown them; Qt then aborts.
        passHeldMessages();
        qt_message_output(QtCriticalMsg, context, text);
        return;
    }
    const std::lock_guard<std::mutex> lock(g_heldMutex);
    g_held.push_back({type, orEmpty(context.file), context.line, orEmpty(context.function),
                      orEmpty(context.category), text});
}

}  // namespace

void startToolkit(NoDisplayHook noDisplay) {
    if (g_app || QApplication::instance()) return;
    // Meanwhile QApplication starts (on X11 its connection to the display takes tens of ms).
    prepareDefaultGuiFont();
    g_noDisplay = noDisplay;
    // A write to a display connection that the server has closed (the server ended, or the
    // window killed) fails with EPIPE, and Qt then says the connection broke and exits 1,
    // instead of the process ending silently on SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    g_app = new QApplication(g_argc, g_argv);
    qInstallMessageHandler(previous);
    passHeldMessages();
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's raster engine hands each fill of 96 pixel rows or more out to the global
    // thread pool, some rows to each of its threads, and waits for them all. For the controls'
    // sizes the hand-offs cost more than the fills: the output box's two scroll bars alone made
    // 97 of them and six threads before the first paint (5 ms). With one thread the pool still
    // works, without the start of the others or their hand-offs.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // The installed desktop entry and icon, so that the window and its task-bar button show
    // the program's icon and a Wayland compositor finds the entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ruvo.charpic"));
    qApp->installEventFilter(new IconAfterFirstPaint(qApp));
    QApplication::setFont(defaultGuiFont());
    installAccessibleRoles();
}

void stopToolkit() {
    releaseWindows();
    releaseDefaultGuiFont();
    delete g_app;
    g_app = nullptr;
}

int runEventLoop() { return QApplication::exec(); }

void postQuit(int code) { QCoreApplication::exit(code); }

ScreenSize primaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {0, 0};
    const QSize size = screen->geometry().size();
    return {size.width(), size.height()};
}

ScreenArea primaryScreenAvailableArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {0, 0, 0, 0};
    const QRect area = screen->availableGeometry();
    return {area.x(), area.y(), area.width(), area.height()};
}

void showMessageBox(const text::Text& text, const text::Text& title, MessageIcon icon,
                    BoxModality modality) {
    QMessageBox box(
        icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::Information,
        toQString(title), toQString(text), QMessageBox::Ok);
    if (modality == BoxModality::BlocksWindows) {
        box.exec();
        return;
    }
    // The other windows keep taking input while the box is up, so it waits in a loop of its
    // own instead of QDialog::exec's application-modal one.
    box.setWindowModality(Qt::NonModal);
    QEventLoop loop;
    QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
    box.show();
    loop.exec();
}

void endProcess(int code) {
    std::fflush(nullptr);
    std::_Exit(code & 0xFF);
}

}  // namespace ui
