// The program's start-up as app/main.cpp runs it, for the start-up benchmark: once MainWindow
// has been painted and the event loop is about to wait for input, it writes "ready" to standard
// output and closes the window. Not part of the shipped program.
#include <QApplication>
#include <QWidget>

#include "idlewatch.h"
#include "mainwindow.h"
#include "shell.h"
#include "ui/controls.h"
#include "ui/toolkit.h"

int main() {
    // startProgram starts the toolkit as its first step; doing it here first lets the watch
    // hook into the event loop, and startProgram then finds it started.
    ui::startToolkit();
    // MainWindow's first paint; closed as with its close box, which ends the program as usual.
    IdleWatch watch(
        [](QObject* receiver) {
            const ui::Window* window = ui::Window::findLoaded(app::mainWindowDefinition().name);
            return window && receiver == window->widget();
        },
        [] { ui::Window::loaded(app::mainWindowDefinition().name).close(); });
    watch.start();
    const int code = app::startProgram({&app::mainWindowDefinition(), 1});
    qApp->removeEventFilter(&watch);
    app::shutdownProgram();
    return code;
}
