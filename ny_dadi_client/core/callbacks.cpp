// Deferred callbacks, their posting routine, the pump step the main window drives and its timer.
#include "core/callbacks.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <exception>

#include "core/dadi_queue.h"
#include "core/log_thread.h"
#include "core/work_queue.h"
#include "platform/event_wait.h"

namespace {
std::atomic<TNY_callback_queue*> g_callback_queue{nullptr};

TNY_queue_pump_timer& callback_pump_timer() {
    static TNY_queue_pump_timer timer([] {
        TNY_callback_queue* queue = g_callback_queue.load();
        return queue ? queue->Count() : -1;
    });
    return timer;
}

bool on_main_thread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
}  // namespace

TNY_callback::TNY_callback(int command_, TNY_callback_value_object object_callable,
                           TNY_callback_value_array array_callable, TNY_callback_null null_callable,
                           void* object, const QStringList& array, const QString& name)
    : callbackname(name),
      command(command_),
      ObjectData(object),
      ArrayData(array),
      callback_null(std::move(null_callable)),
      callback_key_array(std::move(array_callable)),
      callback_key_object(std::move(object_callable)) {
    // A deep copy: the poster may change its own array while the callback waits.
    ArrayData.detach();
}

void TNY_callback::DoNull() const {
    if (callback_null) callback_null(command);
}

void TNY_callback::DoArray() const {
    if (callback_key_array) callback_key_array(command, ArrayData);
}

void TNY_callback::DoObject() const {
    if (callback_key_object) callback_key_object(command, ObjectData);
}

TNY_callback_queue* dadi_callback_queue() {
    return g_callback_queue.load();
}

void set_dadi_callback_queue(TNY_callback_queue* queue) {
    g_callback_queue.store(queue);
}

bool add_dadi_callback(TNY_callback* callback, int interval) {
    TNY_callback_queue* queue = g_callback_queue.load();
    if (!queue || !callback) return false;
    // LastWorkName is a plain text that the main thread reads; a worker that posts leaves it
    // alone (the pump names it again when the callback runs), so no two threads write it.
    if (on_main_thread()) queue->LastWorkName = callback->callbackname;
    if (interval > 0) callback->Interval = interval;
    return queue->Push(callback);
}

void post_dadi_callback(const QString& name, std::function<void()> fn,
                        const std::weak_ptr<int>& alive) {
    auto guarded = [fn = std::move(fn), alive] {
        if (!alive.expired()) fn();
    };
    auto* callback = new TNY_callback(
        0, {}, {}, [guarded](int) { guarded(); }, nullptr, {}, name);
    if (add_dadi_callback(callback, 0)) return;
    delete callback;
    QTimer::singleShot(0, QCoreApplication::instance(), guarded);
}

bool run_callback_pump_tick(TNY_callback_queue* queue, const std::function<void(int ms)>& wait) {
    if (!queue) return false;
    std::unique_ptr<TNY_callback> callback = queue->Pop();
    if (!callback) return false;
    queue->Use.store(true);
    queue->LastWorkName = callback->callbackname;
    if (callback->Interval > 0) {
        if (wait)
            wait(callback->Interval);
        else
            delay(callback->Interval);
    }
    try {
        callback->DoNull();
        callback->DoArray();
        callback->DoObject();
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[PL_callback_timer] ") + callback->callbackname +
                    QStringLiteral(" error=") + QString::fromUtf8(e.what()),
                1);
    } catch (...) {
        add_log(QStringLiteral("[PL_callback_timer] ") + callback->callbackname +
                    QStringLiteral(" error=unknown"),
                1);
    }
    queue->Use.store(false);
    return true;
}

void create_callback_queue_timer(QObject* owner, std::function<void(TNY_callback_queue*)> on_delete,
                                 std::function<void(TNY_callback_queue*)> on_add,
                                 std::function<void()> on_tick) {
    if (callback_pump_timer().exists()) return;
    if (TNY_callback_queue* queue = g_callback_queue.load()) {
        queue->AddEvent = std::move(on_add);
        queue->DeleteEvent = std::move(on_delete);
    }
    callback_pump_timer().create(owner, std::move(on_tick));
}

void set_callback_queue_timer(bool enable, bool force) {
    callback_pump_timer().set(enable, force);
}

void free_callback_queue_timer() {
    callback_pump_timer().free();
}

bool callback_queue_timer_active() {
    return callback_pump_timer().active();
}

bool is_callback_queue_in_use() {
    TNY_callback_queue* queue = g_callback_queue.load();
    return queue && queue->Use.load();
}
