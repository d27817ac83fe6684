#pragma once

// The start-up benchmark's probes (startup_probe, bare_probe) say when their window is up:
// once it has been painted and the event loop is about to wait for input, "ready" goes to
// standard output and the window is closed.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QObject>

#include <cstdio>
#include <functional>
#include <utility>

class IdleWatch : public QObject {
public:
    /// `isWindow` tells whether a paint's receiver is the window; `close` closes it.
    IdleWatch(std::function<bool(QObject*)> isWindow, std::function<void()> close)
        : m_isWindow(std::move(isWindow)), m_close(std::move(close)) {}

    /// Watches the application's events and its event loop from now on.
    void start() {
        qApp->installEventFilter(this);
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, this, [this] { aboutToBlock(); });
    }

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_painted) m_painted = m_isWindow(receiver);
        return false;
    }

private:
    void aboutToBlock() {
        if (!m_painted || m_done) return;
        m_done = true;
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        m_close();
    }

    std::function<bool(QObject*)> m_isWindow;
    std::function<void()> m_close;
    bool m_painted = false;
    bool m_done = false;
};
