// Deferred callbacks, the pump step and the schedule check.
#include "core/callbacks.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>
#include <stdexcept>
#include <thread>

#include "core/dadi_queue.h"
#include "core/date_time.h"
#include "core/safe_thread_list.h"
#include "core/schedules.h"

namespace {

class Callbacks : public ::testing::Test {
protected:
    void SetUp() override { set_dadi_callback_queue(&queue_); }
    void TearDown() override {
        set_dadi_callback_queue(nullptr);
        set_dadi_schedule_list(nullptr);
    }
    TNY_callback_queue queue_;
};

TEST_F(Callbacks, PumpRunsCallablesInOrderWaitsAndFrees) {
    QStringList trace;
    int object = 7;
    QStringList array{QStringLiteral("a"), QStringLiteral("b")};
    auto* cb = new TNY_callback(
        42,
        [&](int cmd, void* o) {
            trace << QStringLiteral("object %1 %2").arg(cmd).arg(*static_cast<int*>(o));
        },
        [&](int cmd, const QStringList& d) {
            trace << QStringLiteral("array %1 ").arg(cmd) + d.join(',');
        },
        [&](int cmd) { trace << QStringLiteral("null %1").arg(cmd); }, &object, array,
        QStringLiteral("job"));
    array[0] = QStringLiteral("changed");  // the callback holds its own copy
    EXPECT_EQ(cb->Interval, 0);
    ASSERT_TRUE(add_dadi_callback(cb, 250));
    EXPECT_EQ(queue_.LastWorkName, QStringLiteral("job"));

    QList<int> waits;
    bool use_during_run = false;
    cb->callback_null = [&, inner = cb->callback_null](int cmd) {
        use_during_run = queue_.Use.load();
        inner(cmd);
    };
    EXPECT_TRUE(run_callback_pump_tick(&queue_, [&](int ms) { waits << ms; }));
    EXPECT_EQ(trace, (QStringList{QStringLiteral("null 42"), QStringLiteral("array 42 a,b"),
                                  QStringLiteral("object 42 7")}));
    EXPECT_EQ(waits, QList<int>{250});
    EXPECT_TRUE(use_during_run);
    EXPECT_FALSE(queue_.Use.load());
    EXPECT_EQ(queue_.Count(), 0);
    // An empty queue tells the caller to stop its timer.
    EXPECT_FALSE(run_callback_pump_tick(&queue_, [&](int ms) { waits << ms; }));
    EXPECT_FALSE(run_callback_pump_tick(nullptr));
}

TEST_F(Callbacks, ErrorStopsLaterCallablesAndNextCallbackStillRuns) {
    QStringList trace;
    auto* failing = new TNY_callback(
        1, [&](int, void*) { trace << QStringLiteral("object"); },
        [&](int, const QStringList&) { throw std::runtime_error("boom"); },
        [&](int) { trace << QStringLiteral("null"); }, nullptr, {}, QStringLiteral("bad"));
    auto* empty = new TNY_callback(2, {}, {}, {}, nullptr, {}, QStringLiteral("empty"));
    auto* later = new TNY_callback(
        3, {}, {}, [&](int) { trace << QStringLiteral("later"); }, nullptr, {},
        QStringLiteral("later"));
    empty->Interval = 30;
    add_dadi_callback(failing, 0);
    add_dadi_callback(empty, 0);  // an interval of 0 keeps the callback's own
    add_dadi_callback(later, -5);
    QList<int> waits;
    auto wait = [&](int ms) { waits << ms; };
    while (run_callback_pump_tick(&queue_, wait)) {
    }
    EXPECT_EQ(trace, (QStringList{QStringLiteral("null"), QStringLiteral("later")}));
    EXPECT_EQ(waits, QList<int>{30});
    EXPECT_FALSE(queue_.Use.load());
}

TEST_F(Callbacks, PostingWithoutQueueLeavesCallbackWithCaller) {
    set_dadi_callback_queue(nullptr);
    TNY_callback cb(1, {}, {}, {}, nullptr, {}, QStringLiteral("x"));
    EXPECT_FALSE(add_dadi_callback(&cb, 100));
    EXPECT_EQ(cb.Interval, 0);
}

TEST_F(Callbacks, WorkersPostAndMainThreadPumpsAll) {
    std::atomic<int> ran{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                add_dadi_callback(
                    new TNY_callback(
                        i, {}, {}, [&](int) { ++ran; }, nullptr, {}, QStringLiteral("w")),
                    0);
        });
    for (auto& w : workers) w.join();
    while (run_callback_pump_tick(&queue_, [](int) {})) {
    }
    EXPECT_EQ(ran.load(), 200);
}

TEST(Schedules, AssignParamKeepsOldOnEmpty) {
    TNY_dadi_schedule s(5, QStringLiteral("20240101000000"), QStringLiteral("job"));
    s.AssignParam({QStringLiteral("p1")});
    s.AssignParam({});
    EXPECT_EQ(s.ArrayParam, QStringList{QStringLiteral("p1")});
}

TEST_F(Callbacks, DueSchedulesBecomeCallbacksAndLeaveTheList) {
    // Server time fixed at 2024-03-01 12:00:00 local, offset 0.
    const QDateTime fixed(QDate(2024, 3, 1), QTime(12, 0, 0), QTimeZone::systemTimeZone());
    set_clock([fixed] { return fixed; });
    server_time_offset.store(0);
    TNY_schedule_list list;
    set_dadi_schedule_list(&list);

    TNY_dadi_schedule* now = add_dadi_schedule(10, QStringLiteral("now"), 0, {QStringLiteral("a")});
    TNY_dadi_schedule* later = add_dadi_schedule(11, QStringLiteral("later"), 90, {});
    ASSERT_TRUE(now && later);
    EXPECT_EQ(now->run_time, QStringLiteral("20240301120000"));
    EXPECT_EQ(later->run_time, QStringLiteral("20240301120130"));
    list.Push(new TNY_dadi_schedule(12, QStringLiteral("20240301115959"), QStringLiteral("past")));

    QStringList ran;
    auto array_cb = [&](int cmd, const QStringList& p) {
        ran << QString::number(cmd) + ':' + p.join(',');
    };
    // Equal stamps are due; the later one stays.
    EXPECT_EQ(run_due_schedules(&list, QStringLiteral("20240301120000"), array_cb), 2);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(queue_.Count(), 2);
    while (run_callback_pump_tick(&queue_, [](int) {})) {
    }
    EXPECT_EQ(ran, (QStringList{QStringLiteral("10:a"), QStringLiteral("12:")}));

    // Without the array callable the due schedule is still dropped, nothing is posted.
    EXPECT_EQ(run_due_schedules(&list, QStringLiteral("20240301120130"), {}), 1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(queue_.Count(), 0);
    set_clock({});
}

}  // namespace
