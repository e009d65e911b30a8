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
    now = last_user_input_ms() + 7000;
    EXPECT_EQ(source.idle_seconds(), 7);
    EXPECT_FALSE(source.screen_saver_active());
}

}  // namespace
