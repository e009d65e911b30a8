// Deferred callbacks: work that must run later on the main thread, or after a delay, wrapped
// in a named TNY_callback and queued on the global callback queue. The main window's callback
// pump runs one per timer tick (run_callback_pump_tick); any thread may post.
//
// A callback carries a command number, an optional delay (Interval), an optional object and a
// copy of a text array, and up to three callables. The pump calls DoNull, DoArray and DoObject
// in that order; a callable that throws stops the later ones of the same callback, the error
// is logged and the callback is freed all the same.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QObject;

template <typename T>
class TNY_dadi_queue;

using TNY_callback_null = std::function<void(int command)>;
using TNY_callback_value_array = std::function<void(int command, const QStringList& data)>;
// The object is the poster's; it must outlive the callback, which never frees it.
using TNY_callback_value_object = std::function<void(int command, void* object)>;

class TNY_callback {
public:
    // Keeps everything it is given; Interval starts at 0.
    TNY_callback(int command, TNY_callback_value_object object_callable,
                 TNY_callback_value_array array_callable, TNY_callback_null null_callable,
                 void* object, const QStringList& array, const QString& name);

    QString callbackname;
    int command = 0;
    int Interval = 0;            // milliseconds the pump waits before running the callables
    void* ObjectData = nullptr;  // not owned
    QStringList ArrayData;
    TNY_callback_null callback_null;
    TNY_callback_value_array callback_key_array;
    TNY_callback_value_object callback_key_object;

    // Each calls its callable when it is set; exceptions pass to the caller.
    void DoNull() const;
    void DoArray() const;
    void DoObject() const;
};

using TNY_callback_queue = TNY_dadi_queue<TNY_callback>;

// The global callback queue, made by the start-up and cleared at the end; null before and
// after. Set once before other threads post; read from any thread.
[[nodiscard]] TNY_callback_queue* dadi_callback_queue();
void set_dadi_callback_queue(TNY_callback_queue* queue);

// Posts a callback: names the queue's LastWorkName after it, sets Interval when interval is
// above 0 and pushes it; the queue owns it then (true). Without a queue, or when the queue
// refuses it, nothing happens and the callback stays with the caller (false). Any thread.
bool add_dadi_callback(TNY_callback* callback, int interval);

// Posts fn as a callback named name (no command, no delay), so that it runs on the main thread
// after the current event; without a queue, on the next turn of the event loop. fn is dropped
// when alive has expired by the time it would run (its owner is gone). Main thread.
void post_dadi_callback(const QString& name, std::function<void()> fn,
                        const std::weak_ptr<int>& alive);

// One tick of the callback pump. Pops one callback; false when the queue (or the pointer) is
// empty, so the caller stops its timer. Otherwise waits Interval milliseconds through wait
// (the event-dispatching delay by default), runs the callables in order under the queue's Use
// flag, logs an error of a callable with type 1 with the callback's name, frees the callback
// and returns true. Main thread only.
bool run_callback_pump_tick(TNY_callback_queue* queue,
                            const std::function<void(int ms)>& wait = {});

// The callback queue's 1 ms pump timer, on the same terms as the receive queue's
// (work_queue.h): create_callback_queue_timer works once, installing the add and delete
// handlers on the queue and making the timer (disabled) that calls on_tick; with enable,
// set_callback_queue_timer starts it when callbacks wait, without enable it stops it when the
// queue exists and force is set or the queue is empty (any thread); free_callback_queue_timer
// stops and frees it. Main thread.
void create_callback_queue_timer(QObject* owner, std::function<void(TNY_callback_queue*)> on_delete,
                                 std::function<void(TNY_callback_queue*)> on_add,
                                 std::function<void()> on_tick);
void set_callback_queue_timer(bool enable, bool force);
void free_callback_queue_timer();
[[nodiscard]] bool callback_queue_timer_active();
// The queue's Use flag (a callback is running); false without a queue.
[[nodiscard]] bool is_callback_queue_in_use();
