// The two pumps and work messages: order with packets, one record per turn, no nested turn of
// a waiting record, ownership of objects, errors and delays.
#include <gtest/gtest.h>

#include "client_fixture.h"
#include "core/callbacks.h"
#include "core/dadi_queue.h"
#include "main_context/work_messages.h"
#include "ns/ns_client.h"
#include "platform/event_wait.h"

namespace {

// Adds one to the caller's counter when destroyed, so a test can tell when, and how often, the
// pump freed a work object. The counter must outlive the probe.
struct Probe : TNY_work_object {
    explicit Probe(int* freed) : freed_(freed) {}
    ~Probe() override { ++*freed_; }
    int* freed_;
};

// Wraps a plain function as a callback, dropping the int it is called with. The name is what the
// log shows between "[TM_callbackTimer-" and "]" when the function throws.
TNY_callback* callback(const QString& name, std::function<void()> fn) {
    return new TNY_callback(
        0, {}, {}, [fn = std::move(fn)](int) { fn(); }, nullptr, {}, name);
}

}  // namespace

class PumpTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        start();
        window();
    }
    // Passes as soon as at least n records were handled; tests that allow no extra record compare
    // the list or its size afterwards.
    bool wait_records(int n, int ms = 5000) {
        return run_until([&] { return records.size() >= n; }, ms);
    }
};

TEST_F(PumpTest, WorkMessagesAndPacketsKeepTheirOrderOneRecordPerTurn) {
    QList<int> waiting;
    on_record = [&](TNY_message_recieved_data& r) {
        // Read inside the handler, when the current record has already left the queue: three
        // pushed records give 2, 1, 0. Several records taken in one turn would still be handled in
        // order, but with other counts.
        waiting << recv_dadi_queue()->Count();
        if (r.cmd == 100029) {
            EXPECT_EQ(r.size, 0);
            EXPECT_EQ(r.client.get(), static_cast<TNY_recv_data_client*>(ns_client()));
        }
    };
    // All three are pushed before the event loop runs again, so the first handler finds the other
    // two waiting.
    PG_push_work_message(100029, nullptr, "a");
    ns_client()->add_msg_data(4010, 4, QByteArray("abcd"));
    PG_push_work_message(100029, nullptr, "b", "data", "tmp");
    ASSERT_TRUE(wait_records(3));
    // An entry is the command, a colon and the user ids; the packet carries no ids, hence "4010:".
    EXPECT_EQ(records, QStringList({"100029:a", "4010:", "100029:b"}));
    EXPECT_EQ(waiting, QList<int>({2, 1, 0}));
    EXPECT_EQ(
        log->lines().filter("[PG_push_work_message] command = DATA_VELMOR_RESTART_APP_WORK").size(),
        2);
}

TEST_F(PumpTest, OwnedObjectsAreFreedAfterTheHandlerLentOnesNever) {
    int freed = 0;
    bool alive_in_handler = false;
    // Checked while the handler runs: an object freed before or during dispatch would already have
    // raised the counter.
    on_record = [&](TNY_message_recieved_data& r) { alive_in_handler = r.user_obj && freed == 0; };
    PG_push_work_message(99947, new Probe(&freed));
    ASSERT_TRUE(wait_records(1));
    EXPECT_TRUE(alive_in_handler);
    EXPECT_EQ(freed, 1);

    // Lives on the stack, so the pump must not delete it. It is declared after the counter, and so
    // destroyed before it, which keeps its destructor's write valid.
    Probe lent(&freed);
    PG_push_work_message(99961, &lent);
    ASSERT_TRUE(wait_records(2));
    EXPECT_EQ(freed, 1);

    // Without a notification client: dropped; the owned object goes, the lent one stays.
    TNY_ns_packet_object* ns = ns_client();
    // The client is put back before the event loop turns. The count of 2 is also read before that,
    // so the owned object has to be freed inside the push itself.
    set_ns_client(nullptr);
    PG_push_work_message(99995, new Probe(&freed));
    PG_push_work_message(99961, &lent);
    set_ns_client(ns);
    EXPECT_EQ(freed, 2);
    // A condition that is never true just runs the loop for 50 ms, time in which a message queued
    // by mistake would show up as a third record.
    run_until([] { return false; }, 50);
    EXPECT_EQ(records.size(), 2);
}

TEST_F(PumpTest, RecordWaitingInANestedLoopIsNotReenteredWhileCallbacksGoOn) {
    QStringList trace;
    on_record = [&](TNY_message_recieved_data& r) {
        if (r.user_ids != "A") {
            trace << r.user_ids;
            return;
        }
        trace << "A-begin";
        PG_push_work_message(100029, nullptr, "B");
        add_dadi_callback(callback("TFM_main.test", [&] { trace << "callback"; }), 0);
        // Runs a nested event loop for the full 300 ms, as its condition never holds. The callback
        // gets its turn in there, while B stays queued until A's handler has returned.
        delay_until(300, {}, [](const QString&) { return false; });
        trace << "A-end";
    };
    PG_push_work_message(100029, nullptr, "A");
    ASSERT_TRUE(run_until([&] { return trace.contains("B"); }));
    EXPECT_EQ(trace, QStringList({"A-begin", "callback", "A-end", "B"}));
}

TEST_F(PumpTest, EmptyTurnLogsTheLastWorkAndLeavesTheTimerOff) {
    PG_push_work_message(100029, nullptr, "x");
    ASSERT_TRUE(wait_records(1));
    // Called by hand with the queue already empty, to reach the branch that finds no record and
    // names the last work done.
    window().PL_queue_timer();
    EXPECT_EQ(log->lines()
                  .filter("[PL_queue_timer] not assigned...(DATA_VELMOR_RESTART_APP_WORK)0")
                  .size(),
              1);
    EXPECT_FALSE(recv_queue_timer_active());
}

TEST_F(PumpTest, ErrorsAreLoggedWithTheirNameAndTheNextItemRuns) {
    on_record = [&](TNY_message_recieved_data& r) {
        if (r.user_ids == "boom") throw std::runtime_error("record failed");
    };
    QStringList ran;
    add_dadi_callback(callback("TFM_main.failing", [] { throw std::runtime_error("bad call"); }),
                      0);
    add_dadi_callback(callback("TFM_main.next", [&] { ran << "next"; }), 0);
    PG_push_work_message(100029, nullptr, "boom");
    PG_push_work_message(100029, nullptr, "after");
    // The failing record counts too, so two are awaited. Callbacks run from a timer of their own,
    // which is why their result is awaited separately below.
    ASSERT_TRUE(wait_records(2));
    ASSERT_TRUE(run_until([&] { return !ran.isEmpty(); }));
    const QStringList lines = log->lines();
    EXPECT_EQ(lines.filter("[PL_queue_timer-DATA_VELMOR_RESTART_APP_WORK] record failed").size(),
              1);
    EXPECT_EQ(lines.filter("[TM_callbackTimer-TFM_main.failing] bad call").size(), 1);
    EXPECT_EQ(records.last(), "100029:after");
}

TEST_F(PumpTest, DelayedCallbackRunsAfterItsIntervalWhilePacketsFlow) {
    QElapsedTimer timer;
    // Stays -1 until the callback has run; the wait below ends on any value from 0 up.
    qint64 ran_at = -1;
    int records_before = -1;
    // Started before the callback is added, so the measured time cannot come out shorter than the
    // interval.
    timer.start();
    add_dadi_callback(callback("TFM_main.delayed",
                               [&] {
                                   ran_at = timer.elapsed();
                                   records_before = records.size();
                               }),
                      3000);
    // The records arrive about 100 ms into the 3000 ms delay, so all three must be handled by the
    // time the callback notes their number.
    QTimer::singleShot(100, [] {
        for (int i = 0; i < 3; ++i) PG_push_work_message(100029, nullptr, "flow");
    });
    ASSERT_TRUE(run_until([&] { return ran_at >= 0; }, 6000));
    EXPECT_GE(ran_at, 3000);
    EXPECT_LT(ran_at, 3600);
    EXPECT_EQ(records_before, 3);
}
