#include "platform/event_wait.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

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
    EXPECT_GE(fired, 5);  // timers fired during the wait
}

TEST(EventWait, ZeroDelayDispatchesOnce) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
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
