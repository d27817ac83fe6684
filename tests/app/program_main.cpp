// The whole program, started as charpic starts it, with one fault or one user action forced
// from inside: program MODE. Prints what the error box showed and whether the exit action ran,
// so that a script can check them with the exit status.
//   close            the window is closed as with its close box
//   escape           Escape is pressed in the output box
//   runtime-error    a slot read beyond the width table, from a handler
//   close-during-error  the same, and the window is closed while the error box is up
//   bad-definition   the built-in definitions do not check out
//   no-main-window   there is no definition of MainWindow
//   allocation       the width table cannot be allocated
//   conversion-allocation  a click on the start button, and the first large allocation of the
//                    conversion (the picture's) fails
//   input-allocation the same with 30,000 letters in the input box, whose reading fails
//   panel            a click on the start button with Latin and Chinese text: the panel's
//                    pixels as "panel" lines of '#' and '.', and whether its cells came
//                    from the glyph cache
//   probe FILE       nothing forced: the window's and every control's geometry, and the ink on
//                    the panel, are kept in FILE (rewritten whenever they change), for the
//                    end-to-end tests under a window manager
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "charwidths.h"
#include "font/panelfont.h"
#include "mainwindow.h"
#include "raster/colour.h"
#include "raster/raster.h"
#include "shell.h"
#include "ui/controls.h"
#include "ui/toolkit.h"

namespace {

bool g_failTableAllocation = false;
// While set, the first allocation of at least this many bytes fails: larger than anything a
// conversion of the start text asks for but its picture.
std::size_t g_failFrom = 0;
constexpr std::size_t kLargeAllocation = 16384;
bool g_closeDuringError = false;

void markExitAction() {
    std::puts("exit action ran");
    app::releaseCharWidths();
}

// Once the window is up: puts the marker exit action in place, then does `action`.
void whenShown(std::function<void(ui::Window&)> action) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        ui::Window* w = ui::Window::findLoaded("MainWindow");
        if (!w || !w->widget()->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        app::setExitAction(markExitAction);
        action(*w);
    });
    timer->start(20);
}

// Prints the error box when it appears, checks that a click on the start button does nothing
// meanwhile, then presses OK.
void answerErrorBox() {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            timer->stop();
            std::printf("title: %s\n", box->windowTitle().toStdString().c_str());
            std::printf("icon critical: %s\n", box->icon() == QMessageBox::Critical ? "yes" : "no");
            std::printf("text:\n%s", box->text().toStdString().c_str());
            std::printf("\nend of text\n");
            std::printf("windows loaded: %zu\n", ui::Window::loadedCount());
            if (ui::Window* main = ui::Window::findLoaded("MainWindow")) {
                // The window still takes input, but no handler runs.
                static_cast<QPushButton*>(main->control("开始转换").widget())->click();
                const auto* out =
                    static_cast<QPlainTextEdit*>(main->control("编辑框_字符图").widget());
                std::printf("output after click: %d\n", out->document()->characterCount() - 1);
                main->setWidth(1000);
                std::printf("button left after resize: %d\n", main->control("开始转换").left());
                if (g_closeDuringError) {
                    // Closed now; the box must still be there a while later.
                    main->close();
                    QTimer::singleShot(300, [box] {
                        std::printf("windows loaded after close: %zu\n", ui::Window::loadedCount());
                        std::printf("box still up: %s\n", box->isVisible() ? "yes" : "no");
                        std::fflush(stdout);
                        box->button(QMessageBox::Ok)->click();
                    });
                    std::fflush(stdout);
                    return;
                }
            }
            std::fflush(stdout);
            box->button(QMessageBox::Ok)->click();
            return;
        }
    });
    timer->start(20);
}

// What the probe mode writes: "window L T W H", then "NAME L T W H" for every control, then
// "panel ink N" with the number of black pixels in the panel's raster.
std::string geometryReport(ui::Window& w) {
    std::string s;
    const auto line = [&s](const std::string& name, int l, int t, int wd, int h) {
        s += name + ' ' + std::to_string(l) + ' ' + std::to_string(t) + ' ' + std::to_string(wd) +
             ' ' + std::to_string(h) + '\n';
    };
    line("window", w.left(), w.top(), w.width(), w.height());
    for (const auto& c : w.controls())
        line(c->name(), c->left(), c->top(), c->width(), c->height());
    const raster::Raster& r = w.drawPanel("画板_小").raster();
    long ink = 0;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) ink += r.pixelAt(x, y) == raster::kBlack;
    s += "panel ink " + std::to_string(ink) + '\n';
    return s;
}

// The panel mode's report: the rows of the panel that a line of text is drawn in.
void printPanel(ui::Window& w) {
    const raster::Raster& r = w.drawPanel("画板_小").raster();
    for (int y = 0; y < 14 && y < r.height(); ++y) {
        std::string row = "panel ";
        for (int x = 0; x < r.width(); ++x) row += r.pixelAt(x, y) == raster::kBlack ? '#' : '.';
        std::puts(row.c_str());
    }
    std::printf("glyphs from cache: %s\n", app::panelFont().glyphsFromCache() ? "yes" : "no");
}

void probeInto(const std::string& file) {
    auto* timer = new QTimer(qApp);
    auto last = std::make_shared<std::string>();
    QObject::connect(timer, &QTimer::timeout, [file, last] {
        ui::Window* w = ui::Window::findLoaded("MainWindow");
        if (!w) return;
        const std::string now = geometryReport(*w);
        if (now == *last) return;
        *last = now;
        // Whole or not at all: a reader never sees half a report.
        const std::string part = file + ".part";
        std::ofstream(part) << now;
        std::rename(part.c_str(), file.c_str());
    });
    timer->start(20);
}

}  // namespace

// Every plain allocation comes here, so that one can be made to fail; freed by the matching
// delete below.
void* operator new(std::size_t size) {
    if (g_failFrom && size >= g_failFrom) {
        g_failFrom = 0;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

// The width table is the only allocation of its size made with nothrow new at start-up.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_failTableAllocation && size == sizeof(app::CharWidthTable)) {
        g_failTableAllocation = false;
        return nullptr;
    }
    // From the ordinary new, so that the ordinary delete frees it.
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    std::vector<ui::WindowDefinition> definitions{app::mainWindowDefinition()};

    // The toolkit must exist for the timers; startProgram then finds it started.
    ui::startToolkit();
    answerErrorBox();

    if (mode == "close") {
        whenShown([](ui::Window& w) { w.close(); });
    } else if (mode == "escape") {
        whenShown([](ui::Window& w) {
            QWidget* out = w.control("编辑框_字符图").widget();
            out->setFocus();
            QTest::keyClick(out, Qt::Key_Escape);
        });
    } else if (mode == "runtime-error") {
        whenShown([](ui::Window&) { app::charWidthAt(51); });
    } else if (mode == "close-during-error") {
        g_closeDuringError = true;
        whenShown([](ui::Window&) { app::charWidthAt(0); });
    } else if (mode == "bad-definition") {
        definitions[0].items[2].name = definitions[0].items[1].name;
    } else if (mode == "no-main-window") {
        definitions[0].name = "OtherWindow";
    } else if (mode == "allocation") {
        g_failTableAllocation = true;
    } else if (mode == "conversion-allocation") {
        whenShown([](ui::Window& w) {
            g_failFrom = kLargeAllocation;
            static_cast<QPushButton*>(w.control("开始转换").widget())->click();
        });
    } else if (mode == "input-allocation") {
        whenShown([](ui::Window& w) {
            static_cast<QLineEdit*>(w.control("编辑框_文字").widget())
                ->setText(QString(30000, 'a'));  // within the box's limit
            g_failFrom = 20000;
            static_cast<QPushButton*>(w.control("开始转换").widget())->click();
        });
    } else if (mode == "panel") {
        whenShown([](ui::Window& w) {
            static_cast<QLineEdit*>(w.control("编辑框_文字").widget())
                ->setText(QString::fromUtf8("Ruvo工作室 字符图€龘"));
            static_cast<QPushButton*>(w.control("开始转换").widget())->click();
            printPanel(w);
            w.close();
        });
    } else if (mode == "probe" && argc > 2) {
        probeInto(argv[2]);
    } else {
        std::fprintf(stderr, "usage: program MODE\n");
        return 2;
    }

    const int code = app::startProgram(definitions);
    app::shutdownProgram();
    std::printf("returned %d\n", code);
    return code;
}
