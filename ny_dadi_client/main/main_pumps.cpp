// The main window's two queue pumps: each turn takes one item of its queue. While an item
// runs, its queue is marked in use and a tick of its own pump does nothing, so an item that
// waits with the event loop running is never re-entered by its own pump while the other pump
// goes on. The timer is not stopped per item: restarting it each turn would add a tick's
// delay per item under load.
#include <exception>

#include "core/callbacks.h"
#include "core/dadi_queue.h"
#include "core/log_thread.h"
#include "core/work_queue.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "net/command_codes.h"
#include "platform/event_wait.h"

void TFM_main::PL_queue_timer() {
    TNY_recv_queue* queue = recv_dadi_queue();
    if (!queue) {
        add_log(QStringLiteral("[PL_queue_timer] GVAR_TimerDataQueue is nil..."), 3);
        return;
    }
    if (queue->Use.load()) return;
    queue->Use.store(true);
    QString name;
    try {
        std::unique_ptr<TNY_message_recieved_data> record = queue->Pop();
        if (!record) {
            const QString last = queue->LastWorkName.isEmpty()
                                     ? QString()
                                     : get_command_name(queue->LastWorkName.toInt());
            add_log(QStringLiteral("[PL_queue_timer] not assigned...(%1)%2")
                        .arg(last)
                        .arg(queue->Count()),
                    3);
        } else {
            queue->LastWorkName = QString::number(record->cmd);
            name = record->command_name.isEmpty() ? get_command_name(record->cmd)
                                                  : record->command_name;
            // A record whose client is gone, or of no client, is freed undelivered.
            if (TNY_recv_data_client* client = record->client.get())
                client->DoProcess(std::move(record));
        }
    } catch (...) {
        // Nothing may leave the timer's slot: the error is logged and the next record runs.
        add_log(QStringLiteral("[PL_queue_timer-%1] %2").arg(name, current_exception_text()), 1);
    }
    queue->Use.store(false);
    set_recv_queue_timer(true, false);
}

void TFM_main::PL_callback_timer() {
    TNY_callback_queue* queue = dadi_callback_queue();
    if (!queue || queue->Use.load()) return;
    if (std::unique_ptr<TNY_callback> callback = queue->Pop()) {
        queue->Use.store(true);
        queue->LastWorkName = callback->callbackname;
        try {
            // The wait lets the packet pump and the window go on.
            if (callback->Interval > 0)
                delay_until(callback->Interval, {}, [](const QString&) { return false; });
            callback->DoNull();
            callback->DoArray();
            callback->DoObject();
        } catch (...) {
            add_log(QStringLiteral("[TM_callbackTimer-%1] %2")
                        .arg(callback->callbackname, current_exception_text()),
                    1);
        }
        queue->Use.store(false);
    }
    set_callback_queue_timer(true, false);
}
