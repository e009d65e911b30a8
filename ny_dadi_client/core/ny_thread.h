// TNY_thread: the worker base of the client over std::thread, and TNY_queue_thread<T>, the
// worker that drains its own queue.
//
// A worker is created suspended (no thread runs yet), configured by its owner and started with
// Start(true). Each pass of its loop waits on its manual-reset event (or sleeps sleep_time ms
// without one), then runs one work step: OnBeginExecute, DoRun, OnExecute, OnEndExecute. It
// ends once stop_thread or Terminate is called. The owner keeps the object and joins the thread
// with WaitFor (the destructor does it too), so nothing outlives what it uses: a subclass that
// overrides DoRun calls StopAndJoin() in its own destructor, before its members go.
//
// Events run on the worker thread unless said otherwise; results reach windows only through
// queued calls to the main thread (the sync_* operations), never by touching a window.
#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "core/dadi_queue.h"
#include "core/spin_mutex.h"

class TNY_thread;

// Runs fn on the main thread and waits for it (at once when called there). give_up is asked
// every 20 ms while waiting; once it answers true a call that has not started is dropped and
// never runs. True when fn ran.
bool run_on_main_and_wait(std::function<void()> fn, const std::function<bool()>& give_up);
using TNY_Execute = std::function<void(TNY_thread*)>;
// (thread, text, flag): flag 1 for errors, 0 for state reports.
using TNY_Error = std::function<void(TNY_thread*, const QString&, int)>;
using TNY_events_message = std::function<void(TNY_thread*, const QString&)>;

// The owner's slot for an object that dies with the thread.
struct TNY_thread_data {
    virtual ~TNY_thread_data() = default;
};

class TNY_thread {
public:
    // Created suspended. With use_event the loop waits on the event between passes.
    explicit TNY_thread(bool use_event);
    virtual ~TNY_thread();
    TNY_thread(const TNY_thread&) = delete;
    TNY_thread& operator=(const TNY_thread&) = delete;

    // Set before Start; read by the worker afterwards.
    QString ThreadName;
    std::unique_ptr<TNY_thread_data> Data;
    int sleep_time = 1;  // ms between passes without an event
    TNY_Execute OnExecute, OnBeginExecute, OnEndExecute;
    TNY_Error OnError;
    TNY_events_message OnDisplayMessage;  // main thread, see sync_display_info
    int Integer_data1 = 0, Integer_data2 = 0;
    QString String_data1, String_data2, String_data3, String_data4, String_data5;

    // Any thread. On a stopped, terminated or finished worker only reports (flag 0) and sets
    // the event; otherwise resumes a suspended worker when restart is set, then sets the event.
    void Start(bool restart);
    void StartEvent();
    void StopEvent();
    void ReStartThread();  // resumes a suspended worker
    [[nodiscard]] bool GetStopped() const;
    [[nodiscard]] bool GetSuspended() const;
    // Without an event: GetSuspended. With one: the event is not set (the worker waits or will).
    [[nodiscard]] bool IsSuspended() const;
    [[nodiscard]] bool Terminated() const { return terminated_.load(); }
    [[nodiscard]] bool Finished() const { return finished_.load(); }
    [[nodiscard]] bool running() const { return running_.load(); }
    [[nodiscard]] bool sending() const { return sending_.load(); }
    [[nodiscard]] std::uint32_t tick_value() const { return tick_value_.load(); }
    [[nodiscard]] std::uint32_t tick_idle() const { return tick_idle_.load(); }
    [[nodiscard]] bool use_event() const { return use_event_; }
    // The number the reports call the thread handle.
    [[nodiscard]] int handle() const { return handle_; }

    void stop_thread();
    // Stops the worker and wakes it so that it ends; a second call only reports (flag 0).
    virtual void Terminate();
    // Joins the worker thread; a never-started worker has none. Not from the worker itself.
    void WaitFor();
    // Terminate (when not yet) and WaitFor: what every destructor of a subclass calls first.
    void StopAndJoin();

    virtual bool Runable() { return true; }
    virtual bool IsNotQueue() { return false; }

    void Dotick_count();
    void Dotick_idle();
    void Do_end_send();
    // Run on the main thread and wait (directly when called there). The wait ends early when
    // the worker is asked to stop, so a main thread that joins the worker never deadlocks.
    void sync_dotick_count();
    void sync_end_send();
    void sync_display_info(const QString& text);
    [[nodiscard]] QString info_message() const;

    void Lock() { lock_.lock(); }
    void UnLock() { lock_.unlock(); }

protected:
    // The work step; empty in the base. Worker thread.
    virtual void DoRun() {}
    void report(const QString& text, int flag);

private:
    void Execute();
    void run_on_main_and_wait(std::function<void()> fn);

    // The flag is written under the lock (a waiter tests it there) and read without it: a
    // set event is looked at by every Add and every pass of the loop, and needs no lock.
    struct Event {
        std::mutex m;
        std::condition_variable cv;
        std::atomic<bool> set{false};
    };

    mutable std::recursive_mutex lock_;
    const bool use_event_;
    const int handle_;
    std::unique_ptr<Event> event_;
    std::thread thread_;
    std::atomic<bool> started_{false};  // set under lock_; read without it
    std::atomic<bool> stop_{false};
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> sending_{false};
    std::atomic<std::uint32_t> tick_value_{0};
    std::atomic<std::uint32_t> tick_idle_{0};
    mutable std::mutex info_lock_;
    QString info_message_;
};

// A worker that drains a private queue; Add may be called from any thread.
//
// Pop takes up to kTakeAtMost waiting items out of the shared queue at once and hands them out
// one by one from its own list: pushers and the worker then meet once a batch rather than at
// every item. Counts, the limit and DoClear take in both. An item comes from its only owner
// (Add takes a unique_ptr), so the queue keeps no record to refuse a second push of it.
template <typename T>
class TNY_queue_thread : public TNY_thread {
public:
    static constexpr int kQueueLimit = 5001;
    static constexpr int kTakeAtMost = 64;

    // Always with an event, whatever the argument.
    explicit TNY_queue_thread(bool use_event = true) : TNY_thread(true) {}
    ~TNY_queue_thread() override {
        StopAndJoin();
        free_waiting();
    }

    TNY_Error OnQueueExeed;

    // Queues the item and wakes the worker; returns true when queued (item is then null).
    // On a stopped worker nothing happens and the item stays with the caller (false). With
    // kQueueLimit items already waiting the item is freed (item null, false) and OnQueueExeed
    // reports "Free a queue data".
    bool Add(std::unique_ptr<T>& item) {
        if (!item) return false;
        try {
            if (GetStopped()) return false;
            // The taken list holds kTakeAtMost at most, and is read (a line the worker writes
            // at each pop) only when it could matter.
            if (DataQueue->Count() + kTakeAtMost >= kQueueLimit && full()) {
                item.reset();
                if (OnQueueExeed) OnQueueExeed(this, QStringLiteral("Free a queue data"), 1);
                return false;
            }
            if (!DataQueue->Push(item.get())) return false;
            item.release();
            if (IsSuspended()) Start(true);
            return true;
        } catch (const std::exception& e) {
            report(QStringLiteral("TNY_queue_thread<T>.Add->") + QString::fromUtf8(e.what()), 1);
            return false;
        }
    }
    // The oldest item (the caller owns it), or null. Any thread.
    std::unique_ptr<T> Pop() {
        if (!DataQueue) return nullptr;
        std::lock_guard g(taken_lock_);
        if (taken_.empty() && !DataQueue->TakeOldest(taken_, taken_count_, kTakeAtMost))
            return nullptr;
        std::unique_ptr<T> item(taken_.front());
        taken_.pop_front();
        taken_count_.fetch_sub(1);
        return item;
    }
    // Frees every waiting item, oldest first.
    void DoClear() { free_waiting(); }
    [[nodiscard]] int QueueCount() const { return DataQueue->Count() + int(taken_count_.load()); }

    bool Runable() override {
        return QueueCount() > 0 && !Terminated() && !GetStopped() && !GetSuspended();
    }
    bool IsNotQueue() override { return !DataQueue; }

protected:
    std::unique_ptr<TNY_dadi_queue<T>> DataQueue = std::make_unique<TNY_dadi_queue<T>>(false);

private:
    // Pop's move of a batch counts it twice for a moment (never short, so that the worker
    // never goes idle over items): counted again under the lock of that move.
    bool full() {
        std::lock_guard g(taken_lock_);
        return QueueCount() >= kQueueLimit;
    }

    // Both lists are emptied under the one lock, so that the worker takes none of their items
    // meanwhile; the items are freed outside it, as an item's destructor may come back here.
    void free_waiting() {
        std::deque<T*> waiting;
        {
            std::lock_guard g(taken_lock_);
            waiting.swap(taken_);
            if (DataQueue) DataQueue->TakeOldest(waiting, taken_count_, SIZE_MAX);
            taken_count_.store(0);
        }
        for (T* item : waiting) delete item;
    }

    TNY_spin_mutex taken_lock_;
    std::deque<T*> taken_;                     // taken from DataQueue, oldest first
    std::atomic<std::size_t> taken_count_{0};  // taken_.size(), changed under taken_lock_
};
