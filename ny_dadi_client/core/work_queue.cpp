// The receive-queue records, the global receive queue and its main-thread pump.
#include "core/work_queue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>

#include "core/log_thread.h"

namespace {

std::atomic<TNY_recv_queue*> g_recv_queue{nullptr};
QPointer<QTimer> g_pump_timer;  // main thread only

QString bool_text(bool on) {
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

bool is_quiet_command(int cmd) {
    return cmd == 4109 || cmd == 4110 || cmd == 4111 || cmd == 99947;
}

void apply_timer_state(bool enable, bool force) {
    QTimer* timer = g_pump_timer.data();
    TNY_recv_queue* queue = g_recv_queue.load();
    if (!timer) return;
    if (enable) {
        if (queue && queue->Count() > 0 && !timer->isActive()) timer->start();
    } else if (queue && (force || queue->Count() == 0)) {
        timer->stop();
    }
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
    add_log(
        QStringLiteral("[TNY_message_recieved_data.Destroy] FreeUserObj=") + bool_text(FreeUserObj),
        0);
}

bool TNY_message_recieved_data::QueueTimer(std::unique_ptr<TNY_message_recieved_data>& record) {
    TNY_recv_queue* queue = g_recv_queue.load();
    if (!queue || !record) return false;
    // Logged before the push: once queued, the main thread may free the record at any moment.
    if (!is_quiet_command(record->cmd))
        add_log(QStringLiteral("==========[QueueTimer]===== command[%1]")
                    .arg(record->command_name.isEmpty() ? QString::number(record->cmd)
                                                        : record->command_name),
                3);
    // The queue's last-work name is the pump's (main thread): a worker does not write it.
    if (!queue->Push(record.get())) return false;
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

void create_recv_queue_timer(QObject* owner, std::function<void(TNY_recv_queue*)> on_delete,
                             std::function<void(TNY_recv_queue*)> on_add,
                             std::function<void()> on_tick) {
    if (g_pump_timer) return;
    if (TNY_recv_queue* queue = g_recv_queue.load()) {
        queue->AddEvent = std::move(on_add);
        queue->DeleteEvent = std::move(on_delete);
    }
    auto* timer = new QTimer(owner);
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, timer, [tick = std::move(on_tick)] {
        if (tick) tick();
    });
    g_pump_timer = timer;
}

void set_recv_queue_timer(bool enable, bool force) {
    QTimer* timer = g_pump_timer.data();
    if (!timer) return;
    if (QThread::currentThread() == timer->thread()) {
        apply_timer_state(enable, force);
        return;
    }
    // A worker's push: the timer belongs to the main thread, so the switch happens there.
    QMetaObject::invokeMethod(
        timer, [enable, force] { apply_timer_state(enable, force); }, Qt::QueuedConnection);
}

void free_recv_queue_timer() {
    if (QTimer* timer = g_pump_timer.data()) {
        timer->stop();
        delete timer;
    }
    g_pump_timer = nullptr;
}

bool recv_queue_timer_active() {
    QTimer* timer = g_pump_timer.data();
    return timer && timer->isActive();
}
