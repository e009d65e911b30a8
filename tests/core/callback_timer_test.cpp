// The callback queue's pump timer: switched on by a worker's post, drained tick by tick and
// switched off when the queue is empty; the in-use flag seen from inside a running callback.
#include <gtest/gtest.h>

#include <QObject>
#include <thread>

#include "core/callbacks.h"
#include "core/dadi_queue.h"
#include "platform/event_wait.h"

namespace {

struct CallbackTimer : ::testing::Test {
    TNY_callback_queue queue;
    void SetUp() override { set_dadi_callback_queue(&queue); }
    void TearDown() override {
        free_callback_queue_timer();
        set_dadi_callback_queue(nullptr);
    }
};

TEST_F(CallbackTimer, WorkerPostSwitchesTheTimerOnAndTicksDrainIt) {
    QObject owner;
    std::vector<int> ran;
    std::vector<bool> in_use;
    create_callback_queue_timer(
        &owner, [](TNY_callback_queue*) { set_callback_queue_timer(false, false); },
        [](TNY_callback_queue*) { set_callback_queue_timer(true, false); },
        [&] {
            set_callback_queue_timer(false, true);
            run_callback_pump_tick(&queue, [](int) {});
            set_callback_queue_timer(true, false);
        });
    // A second create keeps the first timer and its handlers.
    create_callback_queue_timer(&owner, {}, {}, [] { FAIL() << "second timer ticked"; });
    EXPECT_FALSE(callback_queue_timer_active());

    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            add_dadi_callback(new TNY_callback(
                                  70 + i, {}, {},
                                  [&](int command) {
                                      ran.push_back(command);
                                      in_use.push_back(is_callback_queue_in_use());
                                  },
                                  nullptr, {}, QStringLiteral("job")),
                              0);
    });
    worker.join();
    delay_until(2000, {}, [&](const QString&) { return ran.size() == 3; });
    EXPECT_EQ(ran, (std::vector<int>{70, 71, 72}));
    EXPECT_EQ(in_use, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(is_callback_queue_in_use());
    process_pending_messages();
    EXPECT_FALSE(callback_queue_timer_active());
}

TEST_F(CallbackTimer, DisableWithoutForceKeepsTheTimerWhileCallbacksWait) {
    QObject owner;
    create_callback_queue_timer(&owner, {}, {}, [] {});
    add_dadi_callback(new TNY_callback(1, {}, {}, {}, nullptr, {}, QStringLiteral("a")), 0);
    set_callback_queue_timer(true, false);
    EXPECT_TRUE(callback_queue_timer_active());
    set_callback_queue_timer(false, false);
    EXPECT_TRUE(callback_queue_timer_active());
    set_callback_queue_timer(false, true);
    EXPECT_FALSE(callback_queue_timer_active());

    // Without a queue the timer is neither started nor stopped, and nothing is in use.
    set_callback_queue_timer(true, false);
    set_dadi_callback_queue(nullptr);
    EXPECT_FALSE(is_callback_queue_in_use());
    set_callback_queue_timer(false, true);
    EXPECT_TRUE(callback_queue_timer_active());
    free_callback_queue_timer();
    EXPECT_FALSE(callback_queue_timer_active());
}

}  // namespace
