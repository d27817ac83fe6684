// The whole click: from convertText to the picture in the output box and the window repainted,
// on Qt's offscreen platform. Also how long the output box takes pictures of growing size,
// which is what the picture size limit is set from.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <string>

#include "convert/charwidths.h"
#include "convert/command.h"
#include "convert/pictures.h"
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
        convert::createCharWidths();
        if (!app::loadWindow(app::mainWindowDefinition())) std::abort();
        m_window = &ui::Window::loaded(convert::kMainWindow);
        outputEdit()->viewport()->installEventFilter(&m_paints);
        settle();
    }

    void chooseVertical(bool vertical) {
        m_window->radioBox(vertical ? "单选框_纵向显示" : "单选框_横向显示").setChecked(true);
    }
    ui::EditBox& output() const { return m_window->editBox(convert::kOutputBox); }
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
            const ui::Text one = picture(bench::mixedText(82), "Ruvo");
            while (pictures.size() < bytes) pictures += one.bytes();
            pictures.resize(bytes - bytes % one.length());
            output().appendText(ui::Text(std::move(pictures)));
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

    // A horizontal picture with its separator, made as a conversion makes it.
    static ui::Text picture(const ui::Text& text, const ui::Text& chars) {
        ui::Raster raster(498, 30);
        raster.drawText(1, 1, text, ui::PanelFont::standard(), ui::kBlack);
        std::string out(convert::kPictureSeparator);
        convert::appendHorizontalPicture(out, raster, text.length(), chars);
        return ui::Text(std::move(out));
    }

private:
    ui::Window* m_window = nullptr;
    PaintCounter m_paints;
};

Session& session() {
    static Session* s = new Session;
    return *s;
}

// One click on the start text, in one layout, with the output box holding `megabytes` MB of
// earlier pictures.
void click(benchmark::State& state, bool vertical, std::size_t megabytes) {
    Session& s = session();
    s.chooseVertical(vertical);
    s.fillOutput(megabytes << 20);
    for (auto _ : state) {
        const int endBefore = s.end();
        s.changeAndRepaint([] { convert::convertText(); });
        state.PauseTiming();
        s.cutBackTo(endBefore);
        state.ResumeTiming();
    }
    state.counters["box_bytes"] = static_cast<double>(s.end());
}

// A picture of `state.range(0)` MB appended to the empty output box, and the repaint.
void appendPicture(benchmark::State& state) {
    Session& s = session();
    const std::size_t target = static_cast<std::size_t>(state.range(0)) << 20;
    const ui::Text chars = "Ruvo";
    const ui::Text picture =
        Session::picture(bench::mixedText(target / (72 * chars.length())), chars);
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
        benchmark::RegisterBenchmark((layout + "/empty_box").c_str(), click, vertical, 0)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((layout + "/10MB_in_box").c_str(), click, vertical, 10)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("append", appendPicture)
        ->ArgName("picture_mb")
        ->RangeMultiplier(2)
        ->Range(1, 64)
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond);
    return bench::runWithRatios(argc, argv,
                                {{"A click with 10 MB in the output box against one with it empty",
                                  "click/horizontal/10MB_in_box", "click/horizontal/empty_box"},
                                 {"", "click/vertical/10MB_in_box", "click/vertical/empty_box"}});
}
