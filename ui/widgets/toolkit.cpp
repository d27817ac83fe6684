/*
 * Wraps the QApplication that the rest of the program runs on: start, event loop, quit, message
 * boxes and process end. startToolkit must come before the loop, the screen query or a box, and
 * postQuit makes runEventLoop return its code.
 */
#include "ui/toolkit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QEventLoop>
#include <QScreen>

#include <cstdlib>
#include <memory>

#include "qtbridge.h"

namespace ui {

namespace {
std::unique_ptr<QApplication> g_app;
// QApplication keeps references to the count and the array, so both must outlive it.
int g_argc = 1;
char g_argv0[] = "charpic";
char* g_argv[] = {g_argv0, nullptr};
}  // namespace

void startToolkit() {
    // A second call, or an application made elsewhere, leaves things as they are, since Qt allows
    // one instance.
    if (g_app || QApplication::instance()) return;
    g_app = std::make_unique<QApplication>(g_argc, g_argv);
    // Closing the last window must not end the loop by itself.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setFont(defaultGuiFont());
}

void stopToolkit() { g_app.reset(); }

int runEventLoop() { return QApplication::exec(); }

void postQuit(int code) { QCoreApplication::exit(code); }

void processEvents() { QCoreApplication::processEvents(); }

ScreenSize primaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {0, 0};
    const QSize size = screen->geometry().size();
    return {size.width(), size.height()};
}

void showMessageBox(const Text& text, const Text& title, MessageIcon icon, BoxModality modality) {
    QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical
                                                  : QMessageBox::Information,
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
    // _Exit skips the flushing of stdio buffers, so pending output would be lost without this.
    std::fflush(nullptr);
    // Keeps the low byte: 256 becomes 0, -1 becomes 255.
    std::_Exit(code & 0xFF);
}

}  // namespace ui
