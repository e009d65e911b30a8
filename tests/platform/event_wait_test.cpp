/*
 * Times the wait functions with a QElapsedTimer and counts what ran meanwhile: timers, predicates
 * and calls queued from another thread. The lower bounds show that a wait lasted, the wide upper
 * bounds that it ended on its condition and not on its timeout. The terminating flag outlives a
 * test, so the one test that raises it lowers it again.
 */
#include "platform/event_wait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <thread>

TEST(EventWait, DelayKeepsTheEventLoopRunning) {
    int fired = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
    timer.start(5);
    QElapsedTimer clock;
    clock.start();
    delay(120);
    const qint64 waited = clock.elapsed();
    EXPECT_GE(waited, 115);
    EXPECT_LT(waited, 1000);
    // A 5 ms timer could fire about 24 times in 120 ms; asking for 5 proves the loop ran and
    // leaves room for a slow machine.
    EXPECT_GE(fired, 5);  // timers fired during the wait
}

TEST(EventWait, ZeroDelayDispatchesOnce) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    // Even without time to wait, one round of events must be handed out, or the single shot stays
    // pending.
    delay(0);
    EXPECT_TRUE(ran);
}

TEST(EventWait, DelayUntilStopsWhenThePredicateHolds) {
    int calls = 0;
    QElapsedTimer clock;
    clock.start();
    delay_until(5000, QStringLiteral("x"), [&](const QString& t) {
        EXPECT_EQ(t, QStringLiteral("x"));
        return ++calls == 3;
    });
    EXPECT_EQ(calls, 3);
    EXPECT_LT(clock.elapsed(), 1000);

    clock.restart();
    delay_until(80, QString(), [](const QString&) { return false; });
    EXPECT_GE(clock.elapsed(), 75);
    EXPECT_LT(clock.elapsed(), 1000);

    // The predicate is asked in short steps, not once per 50 ms: a condition met by another
    // thread ends the wait soon after (the login waits on several such).
    calls = 0;
    clock.restart();
    delay_until(300, QString(), [&](const QString&) { return ++calls < 0; });
    // One question per 50 ms would give about 7 calls in 300 ms, so 12 cannot be reached at that
    // pace.
    EXPECT_GE(calls, 12) << clock.elapsed() << " ms";
}

TEST(EventWait, DelayWhileEndsWithTheFlagOrTheTime) {
    std::atomic<bool> flag{true};
    std::thread clear([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        flag = false;
    });
    QElapsedTimer clock;
    clock.start();
    delay_while(5000, flag);
    clear.join();
    EXPECT_LT(clock.elapsed(), 1000);

    flag = true;
    clock.restart();
    delay_while(60, flag);
    EXPECT_GE(clock.elapsed(), 55);
}

TEST(EventWait, TerminatingEndsEveryWait) {
    set_app_terminating(true);
    QElapsedTimer clock;
    clock.start();
    delay(5000);
    delay_until(5000, QString(), [](const QString&) { return false; });
    set_app_terminating(false);
    EXPECT_LT(clock.elapsed(), 100);
}

TEST(EventWait, CallsFromAWorkerRunOnTheMainThreadDuringAConditionWait) {
    std::atomic<bool> ran{false};
    QThread* main_thread = QThread::currentThread();
    bool on_main = false;
    std::thread worker([&] {
        queue_to_main_thread([&] {
            on_main = QThread::currentThread() == main_thread;
            ran = true;
        });
    });
    // After the join the call is already queued, so it is the wait below that has to dispatch it.
    worker.join();
    delay_until(2000, {}, [&](const QString&) { return ran.load(); });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(on_main);
}

TEST(EventWait, ActiveAndSpinningWaitsEndOnTheirCondition) {
    int asked = 0;
    QElapsedTimer clock;
    clock.start();
    delay_while_active(5000, [&] { return ++asked < 3; });
    EXPECT_EQ(asked, 3);
    EXPECT_LT(clock.elapsed(), 1000);

    asked = 0;
    wait_until(-1, QStringLiteral("t"), [&](const QString&) { return ++asked > 5; });
    EXPECT_EQ(asked, 1);  // a negative time tests once
    // asked is still 1 here and goes 2, 3, 4, 5; at 5 the test "> 4" holds.
    wait_until(5000, QStringLiteral("t"),
               [&](const QString& t) { return t == "t" && ++asked > 4; });
    EXPECT_EQ(asked, 5);

    clock.restart();
    delay_busy(40);
    EXPECT_GE(clock.elapsed(), 40);
    EXPECT_LT(clock.elapsed(), 1000);
}
