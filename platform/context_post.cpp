// The relay of queued calls to the main thread.
#include "platform/context_post.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <mutex>

namespace {

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
void handed_over(void* event) {
    __tsan_release(event);
}
void taken_over(void* event) {
    __tsan_acquire(event);
}
#else
void handed_over(void*) {}
void taken_over(void*) {}
#endif

QEvent::Type call_event_type() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

class TCallEvent : public QEvent {
public:
    TCallEvent(QObject* context, std::function<void()> fn)
        : QEvent(call_event_type()), context_(context), fn_(std::move(fn)) {}
    void run() {
        if (context_ && fn_) fn_();
    }

private:
    QPointer<QObject> context_;
    std::function<void()> fn_;
};

// Lives on the main thread as a child of the application object; takes the calls posted to
// main-thread contexts.
class TMainRelay : public QObject {
public:
    using QObject::QObject;
    ~TMainRelay() override;

protected:
    bool event(QEvent* e) override {
        if (e->type() != call_event_type()) return QObject::event(e);
        taken_over(e);
        static_cast<TCallEvent*>(e)->run();
        return true;
    }
};

std::mutex g_relay_lock;
TMainRelay* g_relay = nullptr;  // under g_relay_lock

TMainRelay::~TMainRelay() {
    std::lock_guard guard(g_relay_lock);
    if (g_relay == this) g_relay = nullptr;
}

// Made with each application object, on its thread.
void make_main_relay() {
    std::lock_guard guard(g_relay_lock);
    if (!g_relay) g_relay = new TMainRelay(QCoreApplication::instance());
}
Q_COREAPP_STARTUP_FUNCTION(make_main_relay)

}  // namespace

bool post_to_context(QObject* context, std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!context || !fn || !app) return false;
    if (context->thread() != app->thread())
        return QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
    auto* call = new TCallEvent(context, std::move(fn));
    handed_over(call);
    std::lock_guard guard(g_relay_lock);
    if (!g_relay) {
        delete call;
        return false;
    }
    // Posted under the lock: the relay cannot go meanwhile; its events go with it.
    QCoreApplication::postEvent(g_relay, call);
    return true;
}
