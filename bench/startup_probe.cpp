// The program's start-up as app/main.cpp runs it, for the start-up benchmark: once MainWindow
// has been painted and the event loop is about to wait for input, it writes "ready" to standard
// output and closes the window. Not part of the shipped program.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>

#include "mainwindow.h"
#include "shell.h"
#include "ui/controls.h"
#include "ui/toolkit.h"

namespace {

// Sees the first paint of MainWindow, then the first moment the event loop would wait.
class IdleWatch : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_painted) {
            const ui::Window* window = ui::Window::findLoaded(app::mainWindowDefinition().name);
            m_painted = window && receiver == window->widget();
        }
        return false;
    }
    void aboutToBlock() {
        if (!m_painted || m_done) return;
        m_done = true;
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        // Closed as with its close box, which ends the program as usual.
        ui::Window::loaded(app::mainWindowDefinition().name).close();
    }

private:
    bool m_painted = false;
    bool m_done = false;
};

}  // namespace

int main() {
    // startProgram starts the toolkit as its first step; doing it here first lets the watch
    // hook into the event loop, and startProgram then finds it started.
    ui::startToolkit();
    IdleWatch watch;
    qApp->installEventFilter(&watch);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &watch, [&watch] { watch.aboutToBlock(); });
    const int code = app::startProgram({&app::mainWindowDefinition(), 1});
    qApp->removeEventFilter(&watch);
    app::shutdownProgram();
    return code;
}
