// The relay of queued calls to the main thread.
#include "platform/context_post.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <deque>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace {

QEvent::Type call_event_type() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

struct TCall {
    QPointer<QObject> context;
    std::function<void()> fn;
};

// Lives on the main thread as a child of the application object. Each posted wake-up event
// takes the oldest call, so the calls keep their place among the thread's other events.
class TMainRelay : public QObject {
public:
    TMainRelay(QObject* parent) : QObject(parent), wake_(call_event_type()) {}
    ~TMainRelay() override;
    // The wake-up event of one call: a copy that Qt makes of the relay's own.
    QEvent* wake() const { return wake_.clone(); }

protected:
    bool event(QEvent* e) override;

private:
    QEvent wake_;
};

std::mutex g_relay_lock;
TMainRelay* g_relay = nullptr;  // under g_relay_lock
std::deque<TCall> g_calls;      // under g_relay_lock, oldest first

// Wake-up events made on the main thread ahead of need. One a worker made would be memory that
// thread wrote and the main thread's event filters read, handed over by Qt's event queue, which a
// race detector does not see; a worker takes a spare one and makes its own only when none is left.
constexpr std::size_t kSpareWakes = 32;
// Kept for the whole process: a program that ends without its application object's end still
// holds them.
std::vector<QEvent*>& g_spare_wakes = *new std::vector<QEvent*>;  // under g_relay_lock

// Main thread, under g_relay_lock.
void refill_spare_wakes() {
    while (g_relay && g_spare_wakes.size() < kSpareWakes) g_spare_wakes.push_back(g_relay->wake());
}

// Under g_relay_lock.
QEvent* take_wake() {
    const bool main = QThread::currentThread() == QCoreApplication::instance()->thread();
    if (main || g_spare_wakes.empty()) return g_relay->wake();
    QEvent* e = g_spare_wakes.back();
    g_spare_wakes.pop_back();
    return e;
}

bool TMainRelay::event(QEvent* e) {
    if (e->type() != call_event_type()) return QObject::event(e);
    TCall call;
    {
        std::lock_guard guard(g_relay_lock);
        if (g_calls.empty()) return true;
        call = std::move(g_calls.front());
        g_calls.pop_front();
        refill_spare_wakes();
    }
    if (call.context && call.fn) call.fn();
    return true;
}

TMainRelay::~TMainRelay() {
    std::deque<TCall> dropped;
    {
        std::lock_guard guard(g_relay_lock);
        if (g_relay == this) g_relay = nullptr;
        dropped.swap(g_calls);
        for (QEvent* e : g_spare_wakes) delete e;
        g_spare_wakes.clear();
    }
}

// Made with each application object, on its thread.
void make_main_relay() {
    std::lock_guard guard(g_relay_lock);
    if (!g_relay) g_relay = new TMainRelay(QCoreApplication::instance());
    refill_spare_wakes();
}
Q_COREAPP_STARTUP_FUNCTION(make_main_relay)

// QThreadPool hands a started call to its worker and reports it done under locks of its own,
// which a race detector does not see (Qt is not built with it): in such a build the two
// hand-overs are announced to it, at the step's making and end and at the waiter's return.
#if defined(__SANITIZE_THREAD__)
void handed_over(const void* token) {
    __tsan_release(const_cast<void*>(token));
}
void taken_over(const void* token) {
    __tsan_acquire(const_cast<void*>(token));
}
#else
void handed_over(const void*) {}
void taken_over(const void*) {}
#endif

class TPoolStep final : public QRunnable {
public:
    TPoolStep(QThreadPool* pool, std::function<void()> fn) : pool_(pool), fn_(std::move(fn)) {
        handed_over(this);
    }
    void run() override {
        taken_over(this);
        fn_();
        fn_ = nullptr;
        handed_over(pool_);
    }

private:
    QThreadPool* const pool_;
    std::function<void()> fn_;
};

}  // namespace

void start_in_pool(QThreadPool* pool, std::function<void()> fn) {
    if (!fn) return;
    if (!pool) pool = QThreadPool::globalInstance();
    pool->start(new TPoolStep(pool, std::move(fn)));
}

void wait_for_pool(QThreadPool& pool) {
    pool.waitForDone();
    taken_over(&pool);
}

bool post_to_context(QObject* context, std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!context || !fn || !app) return false;
    if (context->thread() != app->thread())
        return QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
    TCall call{context, std::move(fn)};
    std::lock_guard guard(g_relay_lock);
    if (!g_relay) return false;
    // Posted under the lock: the relay cannot go meanwhile; its events go with it.
    g_calls.push_back(std::move(call));
    QCoreApplication::postEvent(g_relay, take_wake());
    return true;
}
