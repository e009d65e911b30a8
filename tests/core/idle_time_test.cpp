// Idle time from our own input and the fall-back of the X source.
#include "core/idle_time.h"

#include <gtest/gtest.h>

namespace {

TEST(IdleTime, CountsFromTheLastNotedInput) {
    std::int64_t now = steady_ms();
    TNY_input_idle_source source([&now] { return now; });
    note_user_input();
    const std::int64_t base = last_user_input_ms();
    now = base + 999;
    EXPECT_EQ(source.idle_seconds(), 0);
    now = base + 61500;
    EXPECT_EQ(source.idle_seconds(), 61);
    now = base - 5000;  // a clock behind the input never gives a negative time
    EXPECT_EQ(source.idle_seconds(), 0);
    EXPECT_FALSE(source.screen_saver_active());
    set_desktop_locked(true);
    EXPECT_TRUE(source.desktop_locked());
    set_desktop_locked(false);
    EXPECT_FALSE(source.desktop_locked());
}

TEST(IdleTime, XSourceWithoutADisplayFallsBackToInput) {
    std::int64_t now = 0;
    TNY_x_idle_source source(":987654", [&now] { return now; });  // no such display
    EXPECT_FALSE(source.uses_x());
    note_user_input();
    now = last_user_input_ms() + 7250;
    EXPECT_EQ(source.idle_seconds(), 7);
    EXPECT_EQ(source.idle_milliseconds(), 7250);
    EXPECT_FALSE(source.screen_saver_active());
}

TEST(IdleTime, IdleMsecAsksTheCurrentSource) {
    struct Fixed : TNY_idle_source {
        std::int64_t ms = 0;
        std::int64_t idle_seconds() override { return ms / 1000; }
        std::int64_t idle_milliseconds() override { return ms; }
        bool screen_saver_active() override { return false; }
        bool desktop_locked() override { return false; }
    };
    auto fixed = std::make_shared<Fixed>();
    set_idle_source(fixed);
    fixed->ms = 1234;
    EXPECT_EQ(idle_msec(), 1234u);
    fixed->ms = -5;  // a clock gone backwards
    EXPECT_EQ(idle_msec(), 0u);
    fixed->ms = std::int64_t(1) << 40;  // kept within the unsigned result
    EXPECT_EQ(idle_msec(), UINT32_MAX);
    set_idle_source(nullptr);
}

}  // namespace
