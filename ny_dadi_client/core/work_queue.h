// The records that carry received packets and local work messages to the main thread, the
// record of a packet waiting to be sent, and the global receive queue with its pump.
//
// A worker (a server client's receive thread, or any other thread) makes a
// TNY_message_recieved_data and hands it to QueueTimer; from then on the queue owns it. The
// main thread drains the queue one record per tick (run_recv_queue_tick) and hands each
// record to the client that made it, which frees it after dispatch. Packets and work messages
// share the one queue, so they reach the main thread in exactly the order they were queued.
//
// A record refers to its client weakly: a client freed while its records still wait leaves
// them undeliverable, and the pump frees them without calling anything.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <mutex>

#include "core/dadi_buffer.h"
#include "core/dadi_queue.h"

class TNY_message_recieved_data;

// An object argument of a work message. Objects that announce a log name get a line when a
// record that owns them frees them.
class TNY_work_object {
public:
    virtual ~TNY_work_object() = default;
    [[nodiscard]] virtual QString work_object_class() const { return {}; }
    [[nodiscard]] virtual QString work_object_user_id() const { return {}; }
};

// A server client whose records travel on the receive queue. DoProcess runs on the main
// thread with one popped record and frees it. Made and freed on the main thread; the workers
// that make its records are stopped before it goes.
class TNY_recv_data_client {
public:
    TNY_recv_data_client() : alive_(std::make_shared<char>(0)) {}
    virtual ~TNY_recv_data_client() = default;
    TNY_recv_data_client(const TNY_recv_data_client&) = delete;
    TNY_recv_data_client& operator=(const TNY_recv_data_client&) = delete;

    virtual void DoProcess(std::unique_ptr<TNY_message_recieved_data> record) = 0;

private:
    friend class TNY_recv_client_ref;
    std::shared_ptr<char> alive_;  // expires with the client
};

// The weak link from a record to its client: assign a client, read it back as a pointer that
// is null once that client is gone. Reading is for the main thread (where clients are freed).
class TNY_recv_client_ref {
public:
    TNY_recv_client_ref() = default;
    TNY_recv_client_ref(TNY_recv_data_client* client) { *this = client; }  // NOLINT: implicit
    TNY_recv_client_ref& operator=(TNY_recv_data_client* client) {
        client_ = client;
        alive_ = client ? std::weak_ptr<char>(client->alive_) : std::weak_ptr<char>();
        return *this;
    }
    [[nodiscard]] TNY_recv_data_client* get() const { return alive_.expired() ? nullptr : client_; }
    operator TNY_recv_data_client*() const { return get(); }  // NOLINT: implicit
    TNY_recv_data_client* operator->() const { return get(); }

private:
    TNY_recv_data_client* client_ = nullptr;
    std::weak_ptr<char> alive_;
};

// One received packet (cmd, size, the whole packet in data) or one work message (cmd, size 0,
// the texts and the object).
class TNY_message_recieved_data {
public:
    TNY_message_recieved_data() = default;
    ~TNY_message_recieved_data();
    TNY_message_recieved_data(const TNY_message_recieved_data&) = delete;
    TNY_message_recieved_data& operator=(const TNY_message_recieved_data&) = delete;

    TNY_recv_client_ref client;  // the maker; null once it is gone
    int cmd = 0;
    int size = 0;
    QString user_ids, user_data, user_tmp_data;
    TNY_work_object* user_obj = nullptr;  // owned only when FreeUserObj
    TNY_dadi_buffer data;                 // the whole packet, head included
    bool FreeUserObj = false;
    // The command's name for the queue's log line; the number when left empty.
    QString command_name;

    // The packet bytes (empty for work messages).
    [[nodiscard]] QByteArray bytes() const { return data.Bytes(); }

    // Queues the record on the global receive queue: true when queued (record is then null).
    // Without a queue, or while it is being cleared, the record stays with the caller (false).
    // Logs the command except for the presence lists and 99947. Any thread.
    // first: ahead of every queued record (a renewed link must not wait behind the lines the
    // old one left).
    static bool QueueTimer(std::unique_ptr<TNY_message_recieved_data>& record, bool first = false);
};

// A packet waiting on a send queue: its command, its size and a copy of its bytes.
class TNY_message_send_data {
public:
    int cmd = 0;
    int size = 0;
    TNY_dadi_buffer data;
};

using TNY_recv_queue = TNY_dadi_queue<TNY_message_recieved_data>;

// The global receive queue, made by the start-up and freed at the end; null before and after.
// Set once before other threads push; read from any thread.
[[nodiscard]] TNY_recv_queue* recv_dadi_queue();
void set_recv_dadi_queue(TNY_recv_queue* queue);

// One tick of the main thread's pump: pops one record and hands it to its client's DoProcess;
// a record whose client is gone (or never set) is freed undelivered. Returns false when
// nothing was waiting. Main thread.
bool run_recv_queue_tick();

// The 1 ms pump timer of one main-thread queue; the receive queue and the callback queue
// (callbacks.h) each have one. waiting tells how many items its queue holds, or -1 while the
// queue does not exist; it is read on the timer's thread.
// create works once (false when the timer exists): it makes the timer (disabled) under owner,
// calling on_tick on each tick. set: with enable, starts the timer when the queue is not
// empty; without, stops it when the queue exists and force is set or the queue is empty. Any
// thread: a call from another thread is carried out on the timer's thread. free stops and
// frees it; a worker's set that comes meanwhile or later finds no timer and does nothing.
// create and free on the main thread.
class TNY_queue_pump_timer {
public:
    explicit TNY_queue_pump_timer(std::function<int()> waiting) : waiting_(std::move(waiting)) {}
    TNY_queue_pump_timer(const TNY_queue_pump_timer&) = delete;
    TNY_queue_pump_timer& operator=(const TNY_queue_pump_timer&) = delete;

    bool create(QObject* owner, std::function<void()> on_tick);
    void set(bool enable, bool force);
    void free();
    [[nodiscard]] bool exists() const;
    [[nodiscard]] bool active() const;

private:
    void apply(bool enable, bool force);
    std::function<int()> waiting_;
    // Guards timer_ between a worker's set and the main thread's free.
    mutable std::mutex lock_;
    QPointer<QTimer> timer_;
};

// The receive queue's pump timer. create_recv_queue_timer works once: it installs the add and
// delete handlers on the queue and makes the timer (see TNY_queue_pump_timer).
void create_recv_queue_timer(QObject* owner, std::function<void(TNY_recv_queue*)> on_delete,
                             std::function<void(TNY_recv_queue*)> on_add,
                             std::function<void()> on_tick);
void set_recv_queue_timer(bool enable, bool force);
void free_recv_queue_timer();
[[nodiscard]] bool recv_queue_timer_active();
