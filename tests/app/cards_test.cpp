// The three cards and the window's place for each, on two monitors.
#include <gtest/gtest.h>

#include <QStackedWidget>
#include <vector>

#include "client_fixture.h"
#include "config/dadi_config.h"
#include "forms/form_geometry.h"
#include "forms/form_helpers.h"

class CardTest : public ClientTest {
protected:
    // The second monitor lies left of the first, so its x values are negative, and the first one's
    // work area ends at 1040, where the taskbar begins. Layout and callbacks are in place before
    // start().
    void SetUp() override {
        ClientTest::SetUp();
        TNY_screen_layout layout;
        layout.monitors.push_back({{0, 0, 1920, 1080}, {0, 0, 1920, 1040}});
        layout.monitors.push_back({{-1280, 0, 0, 1024}, {-1280, 0, 0, 1024}});
        layout.taskbar = {0, 1040, 1920, 1080};
        layout.taskbar_edge = 3;
        set_screen_layout(layout);
        TNY_main_layout_calls& look = main_context().layout;
        look.apply_buddy_form = [this] { ++buddy_layouts; };
        look.change_tab = [this](int tab) { tabs.push_back(tab); };
        start();
        TFM_main& w = window();
        w.resize(380, 600);
        // Left -1000 falls between -1280 and 0, so the stored place is on the second monitor.
        w.IniLeft = -1000;
        w.IniTop = 100;
    }
    void TearDown() override {
        // The made-up monitors are set through a free function and would outlive this fixture, so
        // an empty layout replaces them.
        set_screen_layout({});
        ClientTest::TearDown();
    }
    void set(const std::function<void(TNY_dadi_config&)>& change) { update_config(change); }
    int buddy_layouts = 0;
    std::vector<int> tabs;
};

TEST_F(CardTest, LoginIsCentredOnTheStoredMonitorMainAndLockGoToTheStoredPlace) {
    TFM_main& w = window();
    w.PL_change_visible_card_panel(mc_login, false, true);
    // Centred on the second monitor: x = -1280 + 450 = -830, y = 212.
    EXPECT_EQ(w.pos(), QPoint(-1280 + (1280 - 380) / 2, (1024 - 600) / 2));

    // Dropping earlier records makes sure the one awaited below comes from this switch.
    records.clear();
    w.PL_change_visible_card_panel(mc_main, false, false);
    EXPECT_EQ(w.PA_main_card->currentWidget(), w.CARD_buddy);
    EXPECT_EQ(w.pos(), QPoint(-1000, 100));
    EXPECT_FALSE(TNY_dadi_config::get_program_lock());
    ASSERT_TRUE(run_until([&] { return records.contains("100024:"); }));

    w.move(5, 5);
    w.PL_change_visible_card_panel(mc_main, false, false);  // laid out once, placed again
    EXPECT_EQ(buddy_layouts, 1);
    EXPECT_EQ(w.pos(), QPoint(-1000, 100));

    w.PL_change_visible_card_panel(mc_lock, false, false);
    EXPECT_EQ(w.PA_main_card->currentWidget(), w.CARD_lock);
    EXPECT_TRUE(TNY_dadi_config::get_program_lock());
    EXPECT_EQ(w.pos(), QPoint(-1000, 100));
    w.PL_change_visible_card_panel(mc_main, false, false);
    EXPECT_FALSE(TNY_dadi_config::get_program_lock());
    // Coming back from the lock card lays the buddy list out again, unlike the repeated switch to
    // the main card above.
    EXPECT_EQ(buddy_layouts, 2);
}

TEST_F(CardTest, ParentMainPlacesTheLoginCardTwentyPixelsAboveTheDefault) {
    set([](TNY_dadi_config& c) { c.Env_use_parent_main = true; });
    TFM_main& w = window();
    w.PL_change_visible_card_panel(mc_login, false, true);
    TNY_form_box box;
    box.width = 380;
    box.height = 600;
    box.app_has_main = box.is_main = true;
    // The expected place comes from place_form itself, run on a box of the window's size, so only
    // the 20 pixel offset is fixed here.
    place_form(box, nullptr, false, false, 600, 380, 0, 0);
    EXPECT_EQ(w.pos(), QPoint(box.left, box.top - 20));
}

TEST_F(CardTest, AutoVisibleTabChoosesTheTabAfterEverySwitch) {
    // Each case lists the tab expected after each of the three switches: index 2 asks for tab 10
    // every time, and index 5 must not call change_tab at all.
    const std::pair<int, std::vector<int>> cases[] = {
        {0, {0, 0, 0}}, {1, {1, 1, 1}}, {2, {10, 10, 10}}, {5, {}}};
    TFM_main& w = window();
    for (const auto& [index, expected] : cases) {
        set([index = index](TNY_dadi_config& c) { c.Env_auto_visible_tab_idx = index; });
        tabs.clear();
        w.PL_change_visible_card_panel(mc_main, false, false);
        w.PL_change_visible_card_panel(mc_lock, true, false);
        w.PL_change_visible_card_panel(mc_login, false, true);
        EXPECT_EQ(tabs, expected) << index;
    }
}
