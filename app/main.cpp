/*
 * Runs the program on its one window definition, shuts it down, then returns the start-up's code.
 */
#include "mainwindow.h"
#include "shell.h"

int main() {
    const int code = app::startProgram({&app::mainWindowDefinition(), 1});
    app::shutdownProgram();
    return code;
}
