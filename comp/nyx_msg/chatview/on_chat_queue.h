// TOnChatQueue: a first-in-first-out queue of item handles that several threads fill and
// drain, each handle queued at most once; TOnChatQueueThread: a worker that sleeps until
// items are queued and then runs its handler once per wake-up.
//
// T is a handle: a raw pointer (the queue frees what Clear removes when Use_free_memory is
// set) or a shared pointer (the queue only drops its share).
//
// Threads: every queue operation takes the queue's own lock; events fire on the calling
// thread outside that lock. The worker's handler runs on the worker thread.
#pragma once

#include <QString>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

template <typename T>
class TOnChatQueue {
public:
    using TNotifyEvent = std::function<void(TOnChatQueue*)>;
    TOnChatQueue() = default;
    ~TOnChatQueue() { Clear(); }
    TOnChatQueue(const TOnChatQueue&) = delete;
    TOnChatQueue& operator=(const TOnChatQueue&) = delete;

    bool Use_free_memory = true;
    TNotifyEvent AddEvent, DeleteEvent;  // after every Push, after every Pop

    // False when the item was already queued (or a Clear runs).
    bool Push(T item) {
        if (FClearing) return false;
        bool added = false;
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (std::find(list_.begin(), list_.end(), item) == list_.end()) {
                list_.push_back(std::move(item));
                added = true;
            }
        }
        if (AddEvent) AddEvent(this);
        return added;
    }
    // The oldest item, or an empty handle; DeleteEvent fires also when the queue was empty.
    T Pop() {
        if (FClearing) return T{};
        T item{};
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (!list_.empty()) {
                item = std::move(list_.front());
                list_.pop_front();
            }
        }
        if (DeleteEvent) DeleteEvent(this);
        return item;
    }
    void Remove(const T& item) {
        if (FClearing) return;
        std::lock_guard<std::mutex> guard(lock_);
        const auto it = std::find(list_.begin(), list_.end(), item);
        if (it != list_.end()) list_.erase(it);
    }
    [[nodiscard]] int Count() const {
        std::lock_guard<std::mutex> guard(lock_);
        return static_cast<int>(list_.size());
    }
    void Clear() {
        FClearing = true;
        std::deque<T> gone;
        {
            std::lock_guard<std::mutex> guard(lock_);
            gone.swap(list_);
        }
        if constexpr (std::is_pointer_v<T>)
            if (Use_free_memory)
                for (T item : gone) delete item;
        FClearing = false;
    }
    // Runs fn(item) for every queued item under the lock, then empties the queue when asked;
    // nothing is freed. Lets the owner mark the items and drop them in one step.
    template <typename Fn>
    void ForEachLocked(Fn&& fn, bool Aclear) {
        std::lock_guard<std::mutex> guard(lock_);
        for (auto& item : list_) fn(item);
        if (Aclear) list_.clear();
    }

private:
    mutable std::mutex lock_;
    std::deque<T> list_;
    std::atomic<bool> FClearing{false};
};

template <typename T>
class TOnChatQueueThread {
public:
    using TOnChatQueueExecute = std::function<void(TOnChatQueueThread*)>;
    using TOnChatError = std::function<void(TOnChatQueueThread*, const QString&, bool)>;

    // No thread runs until the first Add.
    TOnChatQueueThread() = default;
    ~TOnChatQueueThread() {
        TerminateAndWait();
        DataList.Clear();
    }
    TOnChatQueueThread(const TOnChatQueueThread&) = delete;
    TOnChatQueueThread& operator=(const TOnChatQueueThread&) = delete;

    // Set before the first Add; read by the worker.
    QString Name;
    TOnChatQueueExecute OnExecute;
    TOnChatError OnError;
    std::function<void()> OnTerminate;  // worker thread, when the loop ends on its own
    TOnChatQueue<T> DataList;

    // Any thread. Queues the item and wakes the worker (starting it the first time); nothing
    // once the worker has quit.
    void Add(T item) {
        if (Quited()) return;
        try {
            DataList.Push(std::move(item));
            ++FCount;
            Start();
        } catch (const std::exception& e) {
            report(QStringLiteral("TOnChatQueueThread.Add->") + QString::fromUtf8(e.what()));
        }
    }
    // Worker thread, from the handler: the oldest item or an empty handle.
    T Pop() {
        T item = DataList.Pop();
        if (item) FCount = std::max(0, FCount - 1);
        return item;
    }
    void Clear() {
        DataList.Clear();
        FCount = 0;
    }
    void SetCount(int value) { FCount = value; }
    [[nodiscard]] int Count() const { return FCount; }
    [[nodiscard]] bool Quited() const { return Fquit; }
    [[nodiscard]] bool stop() const { return Fstop || Fquit; }
    [[nodiscard]] bool running() const { return Frunning; }
    // The handler's stage, used in error texts.
    QString Error = QStringLiteral("FOnExecute");

    // Wakes the worker (starts it the first time).
    void Start() {
        std::lock_guard<std::mutex> guard(lock_);
        if (Fstop || Fquit) return;
        if (!thread_.joinable()) thread_ = std::thread([this] { Execute(); });
        Fsignalled = true;
        wake_.notify_one();
    }
    // Asks the worker to end and wakes it; it ends after the running handler returns.
    void Terminate() {
        std::lock_guard<std::mutex> guard(lock_);
        Fstop = true;
        wake_.notify_one();
    }
    // Terminate, then waits for the worker (not from the worker itself).
    void TerminateAndWait() {
        Terminate();
        if (thread_.joinable()) thread_.join();
    }

private:
    void report(const QString& text) {
        if (OnError) OnError(this, text, true);
    }
    void Execute() {
        for (;;) {
            {
                std::unique_lock<std::mutex> guard(lock_);
                wake_.wait(guard, [this] { return Fsignalled || Fstop; });
                if (Fstop) break;
                // The event stays set while items remain, so one run follows each item and
                // one more finds the queue empty before the worker sleeps.
                if (DataList.Count() == 0) Fsignalled = false;
            }
            FCount = DataList.Count();
            Frunning = true;
            try {
                if (OnExecute) OnExecute(this);
            } catch (const std::exception& e) {
                Frunning = false;
                report(QStringLiteral("TOnChatQueueThread.Execute(") + Error +
                       QStringLiteral(")->") + QString::fromUtf8(e.what()));
                break;
            } catch (...) {
                Frunning = false;
                report(QStringLiteral("TOnChatQueueThread.Execute(") + Error + QStringLiteral(")"));
                break;
            }
            Frunning = false;
        }
        const bool own_end = !Fstop;
        Fquit = true;
        if (own_end && OnTerminate) OnTerminate();
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::thread thread_;
    bool Fsignalled = false;         // under lock_
    std::atomic<bool> Fstop{false};  // written under lock_
    std::atomic<bool> Fquit{false}, Frunning{false};
    std::atomic<int> FCount{0};
};
