// Waits over Qt's event dispatcher. Without a QCoreApplication (or off the thread that runs
// an event loop) they still wait the same time, sleeping instead of dispatching.
#include "platform/event_wait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

#include "platform/context_post.h"

namespace {

std::atomic<bool> g_terminating{false};
std::atomic<int> g_pump_holds{0};

// Dispatches events for at most slice_ms, or sleeps that long when there is no dispatcher.
void dispatch_slice(int slice_ms) {
    if (QCoreApplication::instance() && QThread::currentThread()->eventDispatcher()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, slice_ms);
        // processEvents returns as soon as the queue is empty; sleep the rest of the slice
        // in short steps so a wait does not spin the processor.
        QThread::msleep(std::min(slice_ms, 1));
    } else {
        QThread::msleep(unsigned(slice_ms));
    }
}

}  // namespace

bool app_terminating() {
    return g_terminating.load() || QCoreApplication::closingDown();
}

void set_app_terminating(bool on) {
    g_terminating.store(on);
}

// Only a wait on the main thread holds the pumps: a worker that waits must not stall them.
TNY_pump_hold::TNY_pump_hold()
    : active_(QCoreApplication::instance() &&
              QThread::currentThread() == QCoreApplication::instance()->thread()) {
    if (active_) g_pump_holds.fetch_add(1);
}
TNY_pump_hold::~TNY_pump_hold() {
    if (active_) g_pump_holds.fetch_sub(1);
}
bool queue_pumps_held() {
    return g_pump_holds.load() > 0;
}

bool process_pending_messages() {
    if (!QCoreApplication::instance()) return false;
    auto* dispatcher = QThread::currentThread()->eventDispatcher();
    if (!dispatcher) return false;
    return dispatcher->processEvents(QEventLoop::AllEvents);
}

void delay(int ms, bool /*flag*/) {
    TNY_pump_hold hold;
    if (ms <= 0) {
        process_pending_messages();
        return;
    }
    QDeadlineTimer deadline(ms);
    while (!app_terminating()) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) break;
        dispatch_slice(int(std::min<qint64>(left, 10)));
    }
}

void delay_until(int ms, const QString& text, const std::function<bool(const QString&)>& done) {
    QDeadlineTimer deadline(std::max(ms, 0));
    while (!app_terminating()) {
        if (done && done(text)) return;
        const qint64 left = deadline.remainingTime();
        if (left <= 0) return;
        // Short steps: a condition that a worker or a reply meets ends the wait within about
        // 10 ms instead of at the end of a 50 ms step (the login waits on several).
        const int step = int(std::min<qint64>(left, 10));
        QDeadlineTimer step_end(step);
        while (!step_end.hasExpired() && !app_terminating())
            dispatch_slice(int(std::min<qint64>(step_end.remainingTime(), 10)));
    }
}

void delay_until_text(int ms, const std::function<QString()>& read) {
    delay_until(ms, {}, [&](const QString&) { return read && !read().isEmpty(); });
}

void delay_while(int ms, const std::atomic<bool>& flag) {
    TNY_pump_hold hold;
    QDeadlineTimer deadline(std::max(ms, 0));
    while (flag.load() && !app_terminating()) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) return;
        dispatch_slice(int(std::min<qint64>(left, 10)));
    }
}

void delay_while_active(int ms, const std::function<bool()>& active) {
    delay_until(ms, {}, [&](const QString&) { return !active || !active(); });
}

bool pump_one_message(bool stop_at_quit) {
    if (stop_at_quit && app_terminating()) return false;
    return process_pending_messages();
}

void wait_until(int ms, const QString& text, const std::function<bool(const QString&)>& done,
                bool stop_at_quit) {
    QElapsedTimer clock;
    clock.start();
    while (!(done && done(text))) {
        if (ms < 0 || clock.elapsed() > ms) return;
        if (stop_at_quit && app_terminating()) return;
        pump_one_message(stop_at_quit);
    }
}

void delay_busy(int ms, bool stop_at_quit) {
    wait_until(ms, {}, {}, stop_at_quit);
}

void queue_to_main_thread(std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !fn) return;
    post_to_context(app, std::move(fn));
}
