// The receive queue: strict arrival order across threads, ownership of work objects, records
// of a freed client dropped undelivered, and the pump timer switched on by a worker's push.
#include "core/work_queue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <thread>

#include "platform/event_wait.h"

namespace {

struct Recorder : TNY_recv_data_client {
    std::vector<int> commands;
    void DoProcess(std::unique_ptr<TNY_message_recieved_data> r) override {
        commands.push_back(r->cmd);
    }
};

struct Tracked : TNY_work_object {
    bool* gone;
    explicit Tracked(bool* flag) : gone(flag) {}
    ~Tracked() override { *gone = true; }
};

struct QueueFixture : ::testing::Test {
    TNY_recv_queue queue;
    void SetUp() override { set_recv_dadi_queue(&queue); }
    void TearDown() override {
        free_recv_queue_timer();
        set_recv_dadi_queue(nullptr);
    }
};

std::unique_ptr<TNY_message_recieved_data> record(TNY_recv_data_client* c, int cmd) {
    auto r = std::make_unique<TNY_message_recieved_data>();
    r->client = c;
    r->cmd = cmd;
    return r;
}

TEST_F(QueueFixture, DrainsInPushOrderAndHandsEachToItsClient) {
    Recorder rec;
    std::thread worker([&] {
        for (int i = 1; i <= 300; ++i) {
            auto r = record(&rec, i);
            ASSERT_TRUE(TNY_message_recieved_data::QueueTimer(r));
            EXPECT_FALSE(r);
        }
    });
    worker.join();
    while (run_recv_queue_tick()) {
    }
    ASSERT_EQ(rec.commands.size(), 300u);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(rec.commands[i], i + 1);
    EXPECT_FALSE(run_recv_queue_tick());
}

TEST_F(QueueFixture, WithoutAQueueTheRecordStaysWithTheCaller) {
    set_recv_dadi_queue(nullptr);
    auto r = record(nullptr, 5);
    EXPECT_FALSE(TNY_message_recieved_data::QueueTimer(r));
    EXPECT_TRUE(r);
}

TEST_F(QueueFixture, RecordFreesOnlyTheObjectsItOwns) {
    bool owned_gone = false, kept_gone = false;
    Tracked kept(&kept_gone);
    {
        TNY_message_recieved_data a;
        a.user_obj = new Tracked(&owned_gone);
        a.FreeUserObj = true;
        TNY_message_recieved_data b;
        b.user_obj = &kept;
    }
    EXPECT_TRUE(owned_gone);
    EXPECT_FALSE(kept_gone);
}

TEST_F(QueueFixture, RecordsOfAFreedClientAreFreedUndelivered) {
    Recorder kept;
    bool owned_gone = false;
    auto gone = std::make_unique<Recorder>();
    std::thread worker([&] {
        for (int i = 1; i <= 4; ++i) {
            auto r = record(i % 2 ? gone.get() : &kept, i);
            if (i == 3) {
                r->user_obj = new Tracked(&owned_gone);
                r->FreeUserObj = true;
            }
            ASSERT_TRUE(TNY_message_recieved_data::QueueTimer(r));
        }
    });
    worker.join();
    ASSERT_TRUE(run_recv_queue_tick());  // the first reaches its client while it lives
    EXPECT_EQ(gone->commands, (std::vector<int>{1}));
    gone.reset();
    // The freed client's record is dropped (ASan would report a call into freed memory or a
    // leak), and the records of other clients still arrive in order.
    while (run_recv_queue_tick()) {
    }
    EXPECT_TRUE(owned_gone);
    EXPECT_EQ(kept.commands, (std::vector<int>{2, 4}));
    EXPECT_EQ(queue.Count(), 0);
}

TEST_F(QueueFixture, WorkerPushSwitchesThePumpTimerOnAndTheTicksDrainIt) {
    Recorder rec;
    QObject owner;
    create_recv_queue_timer(
        &owner, [](TNY_recv_queue*) { set_recv_queue_timer(false, false); },
        [](TNY_recv_queue*) { set_recv_queue_timer(true, false); },
        [] {
            set_recv_queue_timer(false, true);
            run_recv_queue_tick();
            set_recv_queue_timer(true, false);
        });
    EXPECT_FALSE(recv_queue_timer_active());
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            auto r = record(&rec, 40 + i);
            TNY_message_recieved_data::QueueTimer(r);
        }
    });
    worker.join();
    delay_until(2000, {}, [&](const QString&) { return rec.commands.size() == 3; });
    EXPECT_EQ(rec.commands, (std::vector<int>{40, 41, 42}));
    process_pending_messages();
    EXPECT_FALSE(recv_queue_timer_active());
}

// A plain wait holds the pump (painting and queued calls go on, queued records do not); a
// condition wait lets it drain.
TEST_F(QueueFixture, PlainWaitsHoldThePumpAndConditionWaitsLetItRun) {
    Recorder rec;
    QObject owner;
    create_recv_queue_timer(
        &owner, [](TNY_recv_queue*) {}, [](TNY_recv_queue*) { set_recv_queue_timer(true, false); },
        [] { run_recv_queue_tick(); });
    auto r = record(&rec, 7);
    ASSERT_TRUE(TNY_message_recieved_data::QueueTimer(r));
    bool queued_call_ran = false;
    QMetaObject::invokeMethod(
        &owner, [&] { queued_call_ran = true; }, Qt::QueuedConnection);
    delay(60);
    std::atomic<bool> busy{true};
    delay_while(30, busy);
    EXPECT_TRUE(queued_call_ran);
    EXPECT_TRUE(rec.commands.empty());
    EXPECT_FALSE(queue_pumps_held());
    // A worker's plain wait holds nothing on the main thread.
    std::thread waiting_worker([] { delay(400); });
    delay_until(2000, {}, [&](const QString&) { return !rec.commands.empty(); });
    EXPECT_EQ(rec.commands, (std::vector<int>{7}));
    waiting_worker.join();
}

}  // namespace
