// The window thread's slow-call log: a stall of the event loop longer than the threshold is
// logged once it ends, with its length and the stack of the stalled thread taken during it;
// short stalls are not; a stopped log takes no more stacks.
#include "core/slow_calls.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <mutex>
#include <thread>

#include "core/log_thread.h"

namespace {

// Holds the calling thread for ms, away from its event loop.
__attribute__((noinline)) void hold_the_window_thread(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class SlowCalls : public ::testing::Test {
protected:
    void SetUp() override {
        PL_create_log(dir.path() + "/error/", {}, [this](TNY_dadi_log_thread& w) {
            w.Memo = [this](const QString& line) {
                std::lock_guard g(lock);
                lines << line;
            };
        });
    }
    void TearDown() override {
        stop_slow_call_log();
        stop_log();
    }
    // The slow-call lines logged so far.
    QStringList slow_calls() {
        current_log()->wait_idle(2000);
        std::lock_guard g(lock);
        return lines.filter(QStringLiteral("[slow call] ")).filter(QStringLiteral(" ms on"));
    }
    // Runs the event loop for ms.
    static void spin(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    QTemporaryDir dir;
    std::mutex lock;
    QStringList lines;
};

}  // namespace

TEST_F(SlowCalls, AStallIsLoggedWithItsLengthAndTheStallingStackAndShortOnesAreNot) {
    ASSERT_TRUE(start_slow_call_log(40));
    EXPECT_FALSE(start_slow_call_log(40));  // one watch
    spin(60);
    // Below the threshold, then above it.
    hold_the_window_thread(15);
    spin(80);
    EXPECT_TRUE(slow_calls().isEmpty()) << slow_calls().join("\n").toStdString();
    hold_the_window_thread(150);
    spin(120);
    const QStringList logged = slow_calls();
    ASSERT_EQ(logged.size(), 1) << logged.join("\n").toStdString();
    const QString& line = logged.front();
    const int ms = line.section(QStringLiteral("[slow call] "), 1).section(u' ', 0, 0).toInt();
    EXPECT_GE(ms, 140);
    EXPECT_LT(ms, 400);
    // Stacks every 40 ms while it lasted, each reaching from the sleep through the held
    // function into the test's module.
    EXPECT_GE(line.count(QStringLiteral("stack ")), 3) << line.toStdString();
    const QString module =
        QCoreApplication::applicationFilePath().section(u'/', -1) + QStringLiteral("+0x");
    EXPECT_TRUE(line.contains(module)) << line.toStdString();

    // Stopped: a stall is no more logged.
    stop_slow_call_log();
    hold_the_window_thread(120);
    spin(60);
    EXPECT_EQ(slow_calls().size(), 1);
}

TEST(SlowCallThreshold, ReadFromTheEnvironment) {
    for (const auto& [value, ms] :
         {std::pair{"", 0}, std::pair{"50", 50}, std::pair{"x", 0}, std::pair{"-5", 0}}) {
        qputenv("NYX_SLOW_CALL_MS", value);
        EXPECT_EQ(slow_call_threshold_from_environment(), ms) << value;
    }
    qunsetenv("NYX_SLOW_CALL_MS");
}
