// The whole click: from convertText to the picture in the output box and the window repainted,
// on Qt's offscreen platform. Also how long the output box takes pictures of growing size,
// which is what the picture size limit is set from.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <climits>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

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

    void setInput(const text::Text& text, const text::Text& chars) {
        w().input.setText(text);
        w().chars.setText(chars);
    }
    const text::Text& startText() const { return m_startText; }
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

    // Empties the output box, or brings it back to `bytes` bytes of pictures of texts of
    // `textBytes` bytes.
    void fillOutput(std::size_t bytes, std::size_t textBytes = 82) {
        output().setText("");
        if (bytes > 0) {
            std::string pictures;
            const text::Text one = picture(bench::mixedText(textBytes), "Ruvo");
            while (pictures.size() < bytes) pictures += one.bytes();
            pictures.resize(bytes - bytes % one.length());
            output().appendText(text::Text(std::move(pictures)));
        }
        settle();
    }

    // Removes what was appended after `endBefore`, so that the next click meets the same box;
    // with no undo step, which would keep what it removed (and count in the memory held).
    void cutBackTo(int endBefore) {
        QTextDocument* document = outputEdit()->document();
        QTextCursor cursor(document);
        cursor.setPosition(endBefore);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        document->setUndoRedoEnabled(false);
        cursor.removeSelectedText();
        document->setUndoRedoEnabled(true);
        settle();
    }
    int end() const { return outputEdit()->document()->characterCount() - 1; }

    // A picture with its separator, made as a conversion makes it.
    static text::Text picture(const text::Text& text, const text::Text& chars,
                              bool vertical = false) {
        const auto style = convert::PictureStyle::window(chars);
        const auto plan = convert::planPicture(
            text, vertical ? convert::Layout::Vertical : convert::Layout::Horizontal, style);
        std::string out(convert::kPictureSeparator);
        static_cast<void>(convert::drawAndWrite(text, plan, style, font::PanelFont::standard(),
                                                convert::kPanelClientWidth, out));
        return text::Text(std::move(out));
    }

    ui::Window& window() const { return *m_window; }
    app::MainWindow w() const { return app::MainWindow::of(*m_window); }

private:
    ui::Window* m_window = nullptr;
    text::Text m_startText;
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

// Mixed text of `chars` characters, Latin and Chinese.
text::Text mixedChars(std::size_t chars) {
    std::string s = bench::mixedText(2 * chars).bytes();
    std::size_t end = 0;
    for (std::size_t n = 0; n < chars; ++n) end += text::Text::charLength(s, end);
    s.resize(end);
    return text::Text(std::move(s));
}

// Accepts the message box that a conversion shows (the vertical layout's note on a text of
// more than 50 characters) as soon as it is up, while it lives.
class BoxDismisser {
public:
    BoxDismisser() {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        m_timer.start(1);
    }

private:
    QTimer m_timer;
};

// One click on the start text, or on mixed text of `textChars` characters, in one layout, with
// the output box holding `megabytes` MB of earlier pictures. The vertical layout takes the first
// 50 characters of a long text and says so in a box, which is dismissed at once.
void click(benchmark::State& state, bool vertical, std::size_t megabytes, std::size_t textChars) {
    Session& s = session();
    s.chooseVertical(vertical);
    if (textChars > 0) s.setInput(mixedChars(textChars), "Ruvo");
    s.fillOutput(megabytes << 20);
    const BoxDismisser dismiss;
    for (auto _ : state) {
        const int endBefore = s.end();
        s.changeAndRepaint([&s] { app::convertText(s.window()); });
        state.PauseTiming();
        s.cutBackTo(endBefore);
        state.ResumeTiming();
    }
    state.counters["box_chars"] = static_cast<double>(s.end());
    state.counters["resident_MB"] = residentMegabytes();
    s.setInput(s.startText(), "Ruvo");
}

// A click on a text whose horizontal picture is as large as the limit allows.
void clickAtLimit(benchmark::State& state) {
    Session& s = session();
    s.chooseVertical(false);
    const text::Text chars = "Ruvo";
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

// Mixed text of `chars` UTF-16 characters, Latin and Chinese, as a paste brings it.
QString mixedQString(qsizetype chars) {
    const QString unit = QString::fromUtf8("Ruvo工作室http://www.ruvo.example字符图");
    QString text;
    text.reserve(chars + unit.size());
    while (text.size() < chars) text += unit;
    text.truncate(chars);
    return text;
}

// What a single-line box costs with `chars` characters of mixed text in it, with the focus: a
// paste of them into the empty box, the key typed that makes them, or the CPU time of an idle
// second (the caret blinks twice), each with the repaints it brings. On the window's input box
// ("input/…"), or on a plain QLineEdit of the same font and size ("qt_line_edit/…"), which has
// no length limit.
enum class BoxAction { Paste, Key, IdleSecond };
void lineEditCost(benchmark::State& state, bool plain, BoxAction action, qsizetype chars) {
    Session& s = session();
    auto* input = static_cast<QLineEdit*>(s.inputBox().widget());
    std::unique_ptr<QLineEdit> own;
    if (plain) {
        own = std::make_unique<QLineEdit>(input->parentWidget());
        own->setFont(input->font());
        own->setGeometry(input->geometry());
        own->setMaxLength(INT_MAX);
        own->show();
        own->raise();
    }
    QLineEdit* edit = plain ? own.get() : input;
    edit->setFocus();
    const QString text = mixedQString(chars);
    if (action == BoxAction::Paste) QGuiApplication::clipboard()->setText(text);
    PaintCounter paints;
    edit->installEventFilter(&paints);
    // A box whose paste is refused says so in a message box, which is dismissed at once.
    QTimer dismiss;
    QObject::connect(&dismiss, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    if (action == BoxAction::Paste) dismiss.start(1);
    for (auto _ : state) {
        state.PauseTiming();
        // A key typed makes the box `chars` long.
        edit->setText(action == BoxAction::Paste ? QString()
                      : action == BoxAction::Key ? text.left(chars - 1)
                                                 : text);
        edit->end(false);
        s.settle();
        const int before = paints.count;
        state.ResumeTiming();
        if (action == BoxAction::IdleSecond) {
            timespec start{}, end{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
            QEventLoop idle;
            QTimer::singleShot(1000, &idle, &QEventLoop::quit);
            idle.exec();
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
            state.SetIterationTime(static_cast<double>(end.tv_sec - start.tv_sec) +
                                   static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9);
            continue;
        }
        if (action == BoxAction::Key) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
            QApplication::sendEvent(edit, &press);
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
            QApplication::sendEvent(edit, &press);
        }
        // A refused change repaints nothing; the box answers at once.
        if (edit->text().size() != (action == BoxAction::Key ? chars - 1 : 0))
            while (paints.count == before) QApplication::processEvents();
    }
    edit->removeEventFilter(&paints);
    state.counters["box_chars"] = static_cast<double>(edit->text().size());
    s.setInput(s.startText(), "Ruvo");
}

// Ctrl+C in the output box with all of its `bytes` bytes of pictures selected (Ctrl+A), until
// the clipboard gives the text back, as a program reading the clipboard asks for it, and the
// box has handled what the key asked of it.
void copyOutput(benchmark::State& state, std::size_t bytes) {
    Session& s = session();
    s.fillOutput(bytes);
    QPlainTextEdit* edit = s.outputEdit();
    edit->setFocus();
    const auto press = [edit](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(edit, &event);
    };
    press(Qt::Key_A);
    s.settle();
    qsizetype copied = 0;
    for (auto _ : state) {
        press(Qt::Key_C);
        copied = QGuiApplication::clipboard()->text().size();
        s.settle();
        state.PauseTiming();
        QGuiApplication::clipboard()->clear();
        s.settle();
        state.ResumeTiming();
    }
    if (copied + 1 < s.end()) state.SkipWithError("the clipboard lacks part of the selection");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["copied_chars"] = static_cast<double>(copied);
    s.fillOutput(0);
}

// Ctrl+A in the output box holding `bytes` bytes of pictures of texts of `textBytes` bytes, from
// the key to the box repainted with its selection and the event loop idle again: how long the
// window does not answer. On X11 the selection is also offered as the PRIMARY selection.
void selectAllOutput(benchmark::State& state, std::size_t bytes, std::size_t textBytes) {
    Session& s = session();
    s.fillOutput(bytes, textBytes);
    QPlainTextEdit* edit = s.outputEdit();
    edit->setFocus();
    for (auto _ : state) {
        state.PauseTiming();
        edit->moveCursor(QTextCursor::End);
        s.settle();
        state.ResumeTiming();
        s.changeAndRepaint([edit] {
            QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
            QApplication::sendEvent(edit, &event);
        });
        s.settle();
    }
    const qsizetype selected = edit->textCursor().selectedText().size();
    if (selected + 1 < s.end()) state.SkipWithError("Ctrl+A did not select the whole box");
    state.counters["selected_chars"] = static_cast<double>(selected);
    s.fillOutput(0);
}

// A picture of about `target` bytes appended to the empty output box, and the repaint: in the
// horizontal layout a long text (12 long lines), in the vertical one the 50 characters that the
// width table takes and a long D (600 lines).
void appendPicture(benchmark::State& state, bool vertical, std::size_t target) {
    Session& s = session();
    text::Text text = bench::mixedText(82);
    text::Text chars = "Ruvo";
    if (vertical) {
        while (convert::characterWidths(text).size() > 50) text.bytes().pop_back();
        const std::size_t columns = convert::kPixelsPerByte * text.length();
        chars = text::Text(std::string(target / (12 * columns) - 5, 'o')) + "Ruvo";
    } else {
        text = bench::mixedText(target / (72 * chars.length()));
    }
    const text::Text picture = Session::picture(text, chars, vertical);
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
            for (const std::size_t textChars : {0, 1000})
                benchmark::RegisterBenchmark((layout + (megabytes ? "/10MB_in_box" : "/empty_box") +
                                              (textChars ? "/1000_chars" : ""))
                                                 .c_str(),
                                             click, vertical, megabytes, textChars)
                    ->Repetitions(5)
                    ->ReportAggregatesOnly(true)
                    ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("click/horizontal/at_the_limit", clickAtLimit)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    for (const bool plain : {true, false}) {
        const std::string box = plain ? "qt_line_edit/" : "input/";
        const std::vector<qsizetype> lengths =
            plain ? std::vector<qsizetype>{1000,  10000,  20000,  32000,  40000,  50000,
                                           75000, 100000, 200000, 500000, 1 << 20}
                  : std::vector<qsizetype>{1000, ui::kLineEditMaxLength, 20 << 20};
        for (const auto& [name, action] : {std::pair{"paste/", BoxAction::Paste},
                                           {"key/", BoxAction::Key},
                                           {"idle_second/", BoxAction::IdleSecond}}) {
            for (const qsizetype chars : lengths) {
                if (action != BoxAction::Paste && chars > (1 << 20)) continue;
                auto* b = benchmark::RegisterBenchmark((box + name + std::to_string(chars)).c_str(),
                                                       lineEditCost, plain, action, chars);
                b->Iterations(action == BoxAction::IdleSecond ? 2 : 5)
                    ->Unit(benchmark::kMillisecond);
                if (action == BoxAction::IdleSecond) b->UseManualTime();
            }
        }
    }
    for (const std::size_t megabytes : {1, 3, 10})
        benchmark::RegisterBenchmark(("copy/" + std::to_string(megabytes) + "MB").c_str(),
                                     copyOutput, megabytes << 20)
            ->Iterations(megabytes < 10 ? 3 : 1)
            ->Unit(benchmark::kMillisecond);
    // 10 MB of pictures of the 82-byte text (lines of 2,000 characters), and of pictures at the
    // size limit (lines of some 440,000).
    const std::size_t atTheLimit =
        (convert::kPictureSizeLimit - 32) / (12 * convert::kPixelsPerByte * 4);
    for (const auto& [name, textBytes] : {std::pair{"select_all/10MB", std::size_t{82}},
                                          {"select_all/10MB_long_lines", atTheLimit}})
        benchmark::RegisterBenchmark(name, selectAllOutput, std::size_t{10} << 20, textBytes)
            ->Iterations(3)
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
                             {{"A click with 10 MB in the output box against one with it empty "
                               "(goal: under 1.2)",
                               "click/horizontal/10MB_in_box", "click/horizontal/empty_box"},
                              {"", "click/vertical/10MB_in_box", "click/vertical/empty_box"}});
    // The window and the toolkit go before static destruction, as at the program's end.
    if (g_session) ui::Window::loaded(app::mainWindowDefinition().name).destroy();
    ui::stopToolkit();
    return code;
}
