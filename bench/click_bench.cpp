// The whole click: from convertText to the picture in the output box and the window repainted,
// on Qt's offscreen platform. Also how long the output box takes pictures of growing size,
// which is what the picture size limit is set from.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <malloc.h>
#include <unistd.h>
#include <cstdio>
#include <string>

#include "charwidths.h"
#include "command.h"
#include "convert/limits.h"
#include "convert/picture.h"
#include "convert/widths.h"
#include "mainwindow.h"
#include "shell.h"
#include "support.h"
#include "ui/controls.h"
#include "ui/toolkit.h"

namespace {

// Counts the paint events of one widget.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

// MainWindow, loaded and shown as at start-up.
class Session {
public:
    Session() {
        ui::startToolkit();
        ui::setEventHook(app::dispatchEvent);
        app::createCharWidths();
        if (!app::loadWindow(app::mainWindowDefinition())) std::abort();
        m_window = &ui::Window::loaded(app::mainWindowDefinition().name);
        m_startText = w().input.text();
        outputEdit()->viewport()->installEventFilter(&m_paints);
        settle();
    }

    void setInput(const raster::Text& text, const raster::Text& chars) {
        w().input.setText(text);
        w().chars.setText(chars);
    }
    const raster::Text& startText() const { return m_startText; }
    ui::EditBox& inputBox() const { return w().input; }
    void chooseVertical(bool vertical) {
        m_window->radioBox(vertical ? "单选框_纵向显示" : "单选框_横向显示").setChecked(true);
    }
    ui::EditBox& output() const { return w().output; }
    QPlainTextEdit* outputEdit() const { return static_cast<QPlainTextEdit*>(output().widget()); }

    // Handles what is waiting: the repaints that a change asked for among them.
    void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }

    // Runs `change` and then the event loop until the output box has been repainted.
    template <class Change>
    void changeAndRepaint(Change&& change) {
        const int before = m_paints.count;
        change();
        while (m_paints.count == before) QApplication::processEvents();
    }

    // Empties the output box, or brings it back to `bytes` bytes of pictures.
    void fillOutput(std::size_t bytes) {
        output().setText("");
        if (bytes > 0) {
            std::string pictures;
            const raster::Text one = picture(bench::mixedText(82), "Ruvo");
            while (pictures.size() < bytes) pictures += one.bytes();
            pictures.resize(bytes - bytes % one.length());
            output().appendText(raster::Text(std::move(pictures)));
        }
        settle();
    }

    // Removes what was appended after `endBefore`, so that the next click meets the same box.
    void cutBackTo(int endBefore) {
        QTextCursor cursor(outputEdit()->document());
        cursor.setPosition(endBefore);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        settle();
    }
    int end() const { return outputEdit()->document()->characterCount() - 1; }

    // A picture with its separator, made as a conversion makes it.
    static raster::Text picture(const raster::Text& text, const raster::Text& chars,
                                bool vertical = false) {
        const auto style = convert::PictureStyle::window(chars);
        const auto plan = convert::planPicture(
            text, vertical ? convert::Layout::Vertical : convert::Layout::Horizontal, style);
        std::string out(convert::kPictureSeparator);
        convert::drawAndWrite(text, plan, style, raster::PanelFont::standard(),
                              convert::kPanelClientWidth, out);
        return raster::Text(std::move(out));
    }

    ui::Window& window() const { return *m_window; }
    app::MainWindow w() const { return app::MainWindow::of(*m_window); }

private:
    ui::Window* m_window = nullptr;
    raster::Text m_startText;
    PaintCounter m_paints;
};

// The memory the process holds now, once what it has freed is given back.
double residentMegabytes() {
    malloc_trim(0);
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

Session* g_session = nullptr;
Session& session() {
    if (!g_session) g_session = new Session;
    return *g_session;
}

// One click on the start text, in one layout, with the output box holding `megabytes` MB of
// earlier pictures.
void click(benchmark::State& state, bool vertical, std::size_t megabytes) {
    Session& s = session();
    s.chooseVertical(vertical);
    s.fillOutput(megabytes << 20);
    for (auto _ : state) {
        const int endBefore = s.end();
        s.changeAndRepaint([&s] { app::convertText(s.window()); });
        state.PauseTiming();
        s.cutBackTo(endBefore);
        state.ResumeTiming();
    }
    state.counters["box_chars"] = static_cast<double>(s.end());
    state.counters["resident_MB"] = residentMegabytes();
}

// A click on a text whose horizontal picture is as large as the limit allows.
void clickAtLimit(benchmark::State& state) {
    Session& s = session();
    s.chooseVertical(false);
    const raster::Text chars = "Ruvo";
    const std::size_t bytes =
        (convert::kPictureSizeLimit - 32) / (12 * convert::kPixelsPerByte * chars.length());
    s.setInput(bench::mixedText(bytes), chars);
    for (auto _ : state) {
        state.PauseTiming();
        s.fillOutput(0);
        state.ResumeTiming();
        s.changeAndRepaint([&s] { app::convertText(s.window()); });
    }
    state.counters["picture_bytes"] = static_cast<double>(s.end());
    s.setInput(s.startText(), "Ruvo");
}

// The input box with a megabyte pasted into it: the paste, and then one more key typed, each
// with the repaint.
void pasteMegabyte(benchmark::State& state, bool thenAKey) {
    Session& s = session();
    auto* input = static_cast<QLineEdit*>(s.inputBox().widget());
    input->setFocus();
    QGuiApplication::clipboard()->setText(QString(1 << 20, QLatin1Char('m')));
    PaintCounter paints;
    input->installEventFilter(&paints);
    for (auto _ : state) {
        state.PauseTiming();
        input->clear();
        if (thenAKey) input->paste();
        s.settle();
        const int before = paints.count;
        state.ResumeTiming();
        if (thenAKey) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
            QApplication::sendEvent(input, &press);
        } else {
            input->paste();
        }
        while (paints.count == before) QApplication::processEvents();
    }
    input->removeEventFilter(&paints);
    state.counters["input_chars"] = static_cast<double>(input->text().size());
    s.setInput(s.startText(), "Ruvo");
}

// A picture of about `target` bytes appended to the empty output box, and the repaint: in the
// horizontal layout a long text (12 long lines), in the vertical one the 50 characters that the
// width table takes and a long D (600 lines).
void appendPicture(benchmark::State& state, bool vertical, std::size_t target) {
    Session& s = session();
    raster::Text text = bench::mixedText(82);
    raster::Text chars = "Ruvo";
    if (vertical) {
        while (convert::characterWidths(text).size() > 50) text.bytes().pop_back();
        const std::size_t columns = convert::kPixelsPerByte * text.length();
        chars = raster::Text(std::string(target / (12 * columns) - 5, 'o')) + "Ruvo";
    } else {
        text = bench::mixedText(target / (72 * chars.length()));
    }
    const raster::Text picture = Session::picture(text, chars, vertical);
    for (auto _ : state) {
        state.PauseTiming();
        s.fillOutput(0);
        state.ResumeTiming();
        s.changeAndRepaint([&] { s.output().appendText(picture); });
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * picture.length()));
    state.counters["picture_bytes"] = static_cast<double>(picture.length());
}

}  // namespace

int main(int argc, char** argv) {
    for (const bool vertical : {false, true}) {
        const std::string layout = vertical ? "click/vertical" : "click/horizontal";
        for (const std::size_t megabytes : {0, 10})
            benchmark::RegisterBenchmark(
                (layout + (megabytes ? "/10MB_in_box" : "/empty_box")).c_str(), click, vertical,
                megabytes)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true)
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("click/horizontal/at_the_limit", clickAtLimit)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("input/paste_1MB", pasteMegabyte, false)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("input/key_after_1MB_paste", pasteMegabyte, true)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    for (const bool vertical : {false, true}) {
        const std::string layout = vertical ? "append/vertical/" : "append/horizontal/";
        for (const std::size_t megabytes : {1, 2, 4, 8})
            benchmark::RegisterBenchmark((layout + std::to_string(megabytes) + "MB").c_str(),
                                         appendPicture, vertical, megabytes << 20)
                ->Iterations(2)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((layout + "at_the_limit").c_str(), appendPicture, vertical,
                                     convert::kPictureSizeLimit)
            ->Iterations(2)
            ->Unit(benchmark::kMillisecond);
    }
    const int code =
        bench::runWithRatios(argc, argv,
                             {{"A click with 10 MB in the output box against one with it empty",
                               "click/horizontal/10MB_in_box", "click/horizontal/empty_box"},
                              {"", "click/vertical/10MB_in_box", "click/vertical/empty_box"}});
    // The window and the toolkit go before static destruction, as at the program's end.
    if (g_session) ui::Window::loaded(app::mainWindowDefinition().name).destroy();
    ui::stopToolkit();
    return code;
}
