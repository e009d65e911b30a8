// Worker threads: the queue worker's hand-off and limit, the state reports, errors inside a
// work step, and the calls that run on the main thread.
#include "core/ny_thread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <condition_variable>

#include "platform/event_wait.h"

namespace {

struct Item {
    explicit Item(int v, std::atomic<int>* freed = nullptr) : value(v), freed(freed) {}
    ~Item() {
        if (freed) ++*freed;
    }
    int value;
    std::atomic<int>* freed;
};

// Handles one item per step; can be held inside its step until released.
class Worker : public TNY_queue_thread<Item> {
public:
    ~Worker() override {
        release();
        StopAndJoin();
    }

    void hold() {
        std::lock_guard g(m);
        held = true;
    }
    void release() {
        {
            std::lock_guard g(m);
            held = false;
        }
        cv.notify_all();
    }
    bool wait_for_items(int n, int ms = 5000) {
        std::unique_lock g(m);
        return cv.wait_for(g, std::chrono::milliseconds(ms), [&] { return int(seen.size()) >= n; });
    }
    bool wait_held(int ms = 5000) {
        std::unique_lock g(m);
        return cv.wait_for(g, std::chrono::milliseconds(ms), [&] { return in_hold; });
    }

    std::mutex m;
    std::condition_variable cv;
    bool held = false;
    bool in_hold = false;
    std::vector<int> seen;
    std::atomic<int> throw_at{-1};

protected:
    void DoRun() override {
        {
            std::unique_lock g(m);
            in_hold = held;
            cv.notify_all();
            cv.wait(g, [&] { return !held || GetStopped(); });
            in_hold = false;
        }
        std::unique_ptr<Item> item = Pop();
        if (!item) return;
        if (item->value == throw_at.load()) throw std::runtime_error("bad item");
        std::lock_guard g(m);
        seen.push_back(item->value);
        cv.notify_all();
    }
};

TEST(QueueThread, DrainsItemsInOrderWithEvents) {
    Worker w;
    std::atomic<int> begins{0}, executes{0}, ends{0};
    w.OnBeginExecute = [&](TNY_thread*) { ++begins; };
    w.OnExecute = [&](TNY_thread*) { ++executes; };
    w.OnEndExecute = [&](TNY_thread*) { ++ends; };
    EXPECT_TRUE(w.GetSuspended());  // created suspended
    EXPECT_TRUE(w.use_event());
    for (int i = 0; i < 200; ++i) {
        auto item = std::make_unique<Item>(i);
        ASSERT_TRUE(w.Add(item));
        EXPECT_EQ(item, nullptr);
    }
    ASSERT_TRUE(w.wait_for_items(200));
    std::vector<int> want(200);
    for (int i = 0; i < 200; ++i) want[size_t(i)] = i;
    {
        std::lock_guard g(w.m);
        EXPECT_EQ(w.seen, want);
    }
    EXPECT_FALSE(w.GetSuspended());
    w.StopAndJoin();
    EXPECT_TRUE(w.Finished());
    EXPECT_GE(begins.load(), 200);
    EXPECT_EQ(begins.load(), executes.load());
    EXPECT_EQ(begins.load(), ends.load());
}

// Items that come just as the worker finds its queue empty and goes idle are each handled
// without a further push. The pushes (one to three at a time) alternate between right after the
// last item was handled (the worker is then on its way to idle) and after it has gone idle.
TEST(QueueThread, PushesWhileTheWorkerGoesIdleAreEachHandled) {
    Worker w;
    constexpr int kRounds = 3000;
    int pushed = 0;
    for (int i = 0; i < kRounds; ++i) {
        for (int k = 0; k <= i % 3; ++k) {
            auto item = std::make_unique<Item>(pushed++);
            ASSERT_TRUE(w.Add(item));
        }
        ASSERT_TRUE(w.wait_for_items(pushed, 2000)) << "round " << i << ": "
                                                    << "an item waits for a next push";
        if (i % 4 == 3) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (!w.IsSuspended() && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
        }
    }
    std::lock_guard g(w.m);
    ASSERT_EQ(int(w.seen.size()), pushed);
    EXPECT_EQ(w.seen.back(), pushed - 1);
}

// More than half the limit waiting, taken by the worker while more come: the new items are all
// queued (none refused as if the queue were full) and handled in order.
TEST(QueueThread, BatchesOverHalfTheLimitTakeEveryNewItem) {
    Worker w;
    int pushed = 0;
    for (int round = 0; round < 6; ++round) {
        w.hold();
        for (int i = 0; i < 3000; ++i) {
            auto item = std::make_unique<Item>(pushed++);
            ASSERT_TRUE(w.Add(item));
        }
        ASSERT_TRUE(w.wait_held());
        w.release();
        for (int i = 0; i < 1500; ++i) {
            auto item = std::make_unique<Item>(pushed++);
            ASSERT_TRUE(w.Add(item)) << "round " << round << ", item " << i;
        }
        ASSERT_TRUE(w.wait_for_items(pushed));
    }
    std::lock_guard g(w.m);
    for (int i = 0; i < pushed; ++i) ASSERT_EQ(w.seen[size_t(i)], i);
}

TEST(QueueThread, FullQueueFreesTheNewItemAndReports) {
    Worker w;
    std::atomic<int> freed{0};
    std::vector<QString> reports;
    w.OnQueueExeed = [&](TNY_thread*, const QString& text, int flag) {
        reports.push_back(text + QString::number(flag));
    };
    w.hold();
    auto first = std::make_unique<Item>(0, &freed);
    ASSERT_TRUE(w.Add(first));
    ASSERT_TRUE(w.wait_held());  // the worker sits in its step and pops nothing
    for (int i = 1; i < TNY_queue_thread<Item>::kQueueLimit; ++i) {
        auto item = std::make_unique<Item>(i, &freed);
        ASSERT_TRUE(w.Add(item)) << i;  // the 5001st still goes in
    }
    EXPECT_EQ(w.QueueCount(), 5001);
    auto extra = std::make_unique<Item>(99999, &freed);
    EXPECT_FALSE(w.Add(extra));
    EXPECT_EQ(extra, nullptr);
    EXPECT_EQ(freed.load(), 1);
    EXPECT_EQ(reports, std::vector<QString>{"Free a queue data1"});
    w.release();
    ASSERT_TRUE(w.wait_for_items(5001));
}

TEST(QueueThread, AddToStoppedWorkerLeavesItemWithCaller) {
    Worker w;
    std::atomic<int> freed{0};
    w.stop_thread();
    auto item = std::make_unique<Item>(1, &freed);
    EXPECT_FALSE(w.Add(item));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(freed.load(), 0);
    EXPECT_EQ(w.QueueCount(), 0);
}

TEST(QueueThread, ErrorInStepIsReportedAndWorkerGoesOn) {
    Worker w;
    std::mutex m;
    std::vector<QString> errors;
    w.OnError = [&](TNY_thread*, const QString& text, int flag) {
        std::lock_guard g(m);
        errors.push_back(text + "|" + QString::number(flag));
    };
    w.throw_at = 2;
    for (int i = 1; i <= 3; ++i) {
        auto item = std::make_unique<Item>(i);
        w.Add(item);
    }
    ASSERT_TRUE(w.wait_for_items(2));
    {
        std::lock_guard g(w.m);
        EXPECT_EQ(w.seen, (std::vector<int>{1, 3}));
    }
    w.StopAndJoin();
    std::lock_guard g(m);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "TNY_thread.Execute->bad item|1");
    EXPECT_FALSE(w.running());
}

TEST(Thread, StateReportsAfterTerminate) {
    TNY_thread t(true);
    std::vector<QString> reports;
    t.OnError = [&](TNY_thread*, const QString& text, int flag) {
        reports.push_back(text + "|" + QString::number(flag));
    };
    const QString handle = QString::number(t.handle());
    t.Terminate();
    t.WaitFor();
    EXPECT_TRUE(t.Terminated());
    EXPECT_TRUE(t.Finished());
    reports.clear();
    t.Start(true);
    t.Terminate();
    EXPECT_EQ(reports,
              (std::vector<QString>{
                  "[START-THREAD-STOPPED] TNY_thread - thread handle[" + handle + "]|0",
                  "[TERMINATE-THREAD-Terminating] TNY_thread - thread handle[" + handle + "]|0"}));
}

TEST(Thread, WithoutEventPollsUntilStopped) {
    TNY_thread t(false);
    std::atomic<int> steps{0};
    t.OnExecute = [&](TNY_thread*) { ++steps; };
    EXPECT_TRUE(t.IsSuspended());
    t.Start(true);
    EXPECT_FALSE(t.IsSuspended());
    for (int i = 0; i < 400 && steps.load() < 5; ++i) QThread::msleep(5);
    EXPECT_GE(steps.load(), 5);
    t.stop_thread();
    t.WaitFor();
    EXPECT_TRUE(t.Finished());
    const int after = steps.load();
    QThread::msleep(5);
    EXPECT_EQ(steps.load(), after);
}

TEST(Thread, NeverStartedWorkerIsDestroyedCleanly) {
    auto t = std::make_unique<TNY_thread>(true);
    t->Data = std::make_unique<TNY_thread_data>();
    t.reset();
    SUCCEED();
}

// Runs one sync_display_info from the worker thread.
class Reporter : public TNY_thread {
public:
    Reporter() : TNY_thread(true) {}
    ~Reporter() override { StopAndJoin(); }
    std::atomic<bool> done{false};

protected:
    void DoRun() override {
        if (done.load()) return;
        sync_display_info(QStringLiteral("hello"));
        sync_dotick_count();
        done = true;
    }
};

TEST(Thread, SyncCallsRunOnTheMainThread) {
    Reporter r;
    QThread* seen_on = nullptr;
    QString seen_text;
    r.OnDisplayMessage = [&](TNY_thread*, const QString& text) {
        seen_on = QThread::currentThread();
        seen_text = text;
    };
    r.Start(true);
    delay_until(5000, QString(), [&](const QString&) { return r.done.load(); });
    ASSERT_TRUE(r.done.load());
    EXPECT_EQ(seen_on, QCoreApplication::instance()->thread());
    EXPECT_EQ(seen_text, "hello");
    EXPECT_EQ(r.info_message(), "hello");
    EXPECT_TRUE(r.sending());
}

TEST(Thread, StopWhileWorkerWaitsForMainThreadDoesNotHang) {
    Reporter r;
    bool ran = false;
    r.OnDisplayMessage = [&](TNY_thread*, const QString&) { ran = true; };
    r.Start(true);
    QThread::msleep(30);  // the worker now waits for a main thread that does not pump
    r.StopAndJoin();
    EXPECT_TRUE(r.Finished());
    process_pending_messages();  // the abandoned call is dropped
    EXPECT_FALSE(ran);
}

}  // namespace
