// The receive-queue records, the global receive queue and its main-thread pump.
#include "core/work_queue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>

#include "core/log_thread.h"
#include "platform/context_post.h"
#include "platform/event_wait.h"

namespace {

std::atomic<TNY_recv_queue*> g_recv_queue{nullptr};

TNY_queue_pump_timer& recv_pump_timer() {
    static TNY_queue_pump_timer timer([] {
        TNY_recv_queue* queue = g_recv_queue.load();
        return queue ? queue->Count() : -1;
    });
    return timer;
}

QString bool_text(bool on) {
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

bool is_quiet_command(int cmd) {
    return cmd == 4109 || cmd == 4110 || cmd == 4111 || cmd == 99947;
}

}  // namespace

TNY_message_recieved_data::~TNY_message_recieved_data() {
    if (FreeUserObj && user_obj) {
        const QString kind = user_obj->work_object_class();
        if (!kind.isEmpty())
            add_log(QStringLiteral("[TNY_message_recieved_data-destroy-%1] user_id(%2)")
                        .arg(kind, user_obj->work_object_user_id()),
                    0);
        delete user_obj;
        user_obj = nullptr;
    }
    // Every record passes here: the trace line is made only when it is read.
    if (log_wanted(0))
        add_log(QStringLiteral("[TNY_message_recieved_data.Destroy] FreeUserObj=") +
                    bool_text(FreeUserObj),
                0);
}

bool TNY_message_recieved_data::QueueTimer(std::unique_ptr<TNY_message_recieved_data>& record,
                                           bool first) {
    TNY_recv_queue* queue = g_recv_queue.load();
    if (!queue || !record) return false;
    // Logged before the push: once queued, the main thread may free the record at any moment.
    if (!is_quiet_command(record->cmd) && log_wanted(3))
        add_log(QStringLiteral("==========[QueueTimer]===== command[%1]")
                    .arg(record->command_name.isEmpty() ? QString::number(record->cmd)
                                                        : record->command_name),
                3);
    // The queue's last-work name is the pump's (main thread): a worker does not write it.
    if (!(first ? queue->PushFront(record.get()) : queue->Push(record.get()))) return false;
    record.release();
    return true;
}

TNY_recv_queue* recv_dadi_queue() {
    return g_recv_queue.load();
}

void set_recv_dadi_queue(TNY_recv_queue* queue) {
    g_recv_queue.store(queue);
}

bool run_recv_queue_tick() {
    TNY_recv_queue* queue = g_recv_queue.load();
    if (!queue) return false;
    std::unique_ptr<TNY_message_recieved_data> record = queue->Pop();
    if (!record) return false;
    queue->LastWorkName = QString::number(record->cmd);
    // A record whose client is gone is freed here, undelivered.
    if (TNY_recv_data_client* client = record->client.get()) {
        queue->Use.store(true);
        client->DoProcess(std::move(record));
        queue->Use.store(false);
    }
    return true;
}

bool TNY_queue_pump_timer::create(QObject* owner, std::function<void()> on_tick) {
    std::lock_guard guard(lock_);
    if (timer_) return false;
    auto* timer = new QTimer(owner);
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, timer, [tick = std::move(on_tick)] {
        // A plain wait on the main thread holds the pumps: the tick comes again after it.
        if (tick && !queue_pumps_held()) tick();
    });
    timer_ = timer;
    return true;
}

void TNY_queue_pump_timer::apply(bool enable, bool force) {
    std::lock_guard guard(lock_);
    QTimer* timer = timer_.data();
    if (!timer) return;
    const int waiting = waiting_ ? waiting_() : -1;
    if (enable) {
        if (waiting > 0 && !timer->isActive()) timer->start();
    } else if (waiting >= 0 && (force || waiting == 0)) {
        timer->stop();
    }
}

void TNY_queue_pump_timer::set(bool enable, bool force) {
    {
        std::lock_guard guard(lock_);
        QTimer* timer = timer_.data();
        if (!timer) return;
        if (QThread::currentThread() != timer->thread()) {
            // A worker's push: the timer belongs to the main thread, so the switch happens
            // there. Posted under the lock, so free cannot delete the timer meanwhile; the
            // timer is the context, so a call that arrives after free is dropped.
            post_to_context(timer, [this, enable, force] { apply(enable, force); });
            return;
        }
    }
    apply(enable, force);
}

void TNY_queue_pump_timer::free() {
    std::lock_guard guard(lock_);
    if (QTimer* timer = timer_.data()) {
        timer->stop();
        delete timer;
    }
    timer_ = nullptr;
}

bool TNY_queue_pump_timer::exists() const {
    std::lock_guard guard(lock_);
    return !timer_.isNull();
}

bool TNY_queue_pump_timer::active() const {
    std::lock_guard guard(lock_);
    QTimer* timer = timer_.data();
    return timer && timer->isActive();
}

void create_recv_queue_timer(QObject* owner, std::function<void(TNY_recv_queue*)> on_delete,
                             std::function<void(TNY_recv_queue*)> on_add,
                             std::function<void()> on_tick) {
    if (recv_pump_timer().exists()) return;
    if (TNY_recv_queue* queue = g_recv_queue.load()) {
        queue->AddEvent = std::move(on_add);
        queue->DeleteEvent = std::move(on_delete);
    }
    recv_pump_timer().create(owner, std::move(on_tick));
}

void set_recv_queue_timer(bool enable, bool force) {
    recv_pump_timer().set(enable, force);
}

void free_recv_queue_timer() {
    recv_pump_timer().free();
}

bool recv_queue_timer_active() {
    return recv_pump_timer().active();
}
