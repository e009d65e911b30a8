// The main window's layout events: the debug view that Ctrl with a left release toggles only
// with the memo log on, the list-height slider applying and storing its line count (deferred),
// the download box's choice, and the function bar shown by hovering the list's top edge and
// hidden by its timer.
#include "main/main_layout_events.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QSlider>
#include <QTimer>

#include "app/client_fixture.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "main/main_form.h"

namespace {

// Calls the layout event handlers directly with the values a mouse or slider would give, then
// checks the widgets, the settings and the recorded hook calls. Handlers read the settings that
// update_config changes, so a test sets those before it calls them. Work that is deferred or run
// by a timer needs run_until to turn the event loop before its result can be checked.
class LayoutEvents : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        start();
        window().resize(600, 700);
        window().show();
    }
    TNY_main_layout_events& events() { return window().layout_events(); }
    // The value of a key as the settings file holds it now.
    static int stored(const QString& section, const QString& key) {
        // The default of -1 tells a key that was never written from a stored 0.
        return config()->ReadInteger(section, key, -1);
    }
};

TEST_F(LayoutEvents, CtrlReleaseTogglesTheDebugViewOnlyWithTheMemoLog) {
    QStringList seen;
    TNY_layout_event_calls& c = events().calls;
    c.show_news = [&](bool on) { seen << QStringLiteral("news:%1").arg(on); };
    c.set_advert_splitter_height = [&](int h) { seen << QStringLiteral("split:%1").arg(h); };
    c.show_test_buttons = [&](bool on) { seen << QStringLiteral("tests:%1").arg(on); };
    update_config([](TNY_dadi_config& s) { s.Env_use_memo_log = false; });
    events().PA_count_btnsMouseUp(Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FALSE(events().debug_visible());
    update_config([](TNY_dadi_config& s) {
        s.Env_use_memo_log = true;
        // The advert starts off and the news on, the reverse of what the debug view needs, so both
        // the switch and the way back can be seen.
        s.Env_main_advert = s.Env_main_advert_visible = false;
        s.Env_main_news = s.Env_main_news_visible = true;
    });
    // Neither the left button without Ctrl nor the right button with it may toggle anything.
    events().PA_count_btnsMouseUp(Qt::LeftButton, Qt::NoModifier);
    events().PA_count_btnsMouseUp(Qt::RightButton, Qt::ControlModifier);
    EXPECT_TRUE(seen.isEmpty());
    events().PA_count_btnsMouseUp(Qt::LeftButton, Qt::ControlModifier);
    TNY_bar_panel* advert = window().main_layout().PA_advert;
    ASSERT_TRUE(events().debug_visible());
    ASSERT_NE(events().ME_debug, nullptr);
    run_until([] { return false; }, 30);
    EXPECT_FALSE(events().ME_debug->isHidden());
    EXPECT_FALSE(advert->isHidden());
    EXPECT_EQ(advert->height(), 300);
    events().append_debug_line("[12:00] a line");
    EXPECT_EQ(events().ME_debug->toPlainText(), "[12:00] a line");
    events().PA_count_btnsMouseUp(Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(events().ME_debug->isHidden());
    EXPECT_TRUE(advert->isHidden());
    // Closing undoes the opening in reverse: the news goes first and comes back last, and the
    // splitter goes from 8 to 0 between the two.
    EXPECT_EQ(seen, QStringList({"news:0", "split:8", "tests:1", "tests:0", "split:0", "news:1"}));
}

TEST_F(LayoutEvents, TheSliderAppliesAndStoresTheLineCountOnceDeferred) {
    TOnChatView recv, sent, addr;
    int repaints = 0;
    QList<int> box;
    TNY_layout_event_calls& c = events().calls;
    // Pointers to the views above: the handler changes these very objects, which is why their line
    // counts can be read directly below.
    c.main_lists = [&] { return std::vector<TOnChatView*>{&recv, &sent}; };
    c.addr_list = [&] { return &addr; };
    c.repaint_lists = [&] { ++repaints; };
    c.inout_box_line_count = [&](int n) { box << n; };
    QSlider slider;
    slider.setRange(0, 10);
    slider.setValue(4);
    events().SLBAR_list_heightChange(&slider, ulhk_main);
    EXPECT_EQ(slider.toolTip(), "4 " + dictionary_text(600411));
    // Applied after the current event, not at once.
    EXPECT_EQ(recv.MaxViewCtrlLineCount, 5);
    ASSERT_TRUE(run_until([&] { return repaints == 1; }));
    EXPECT_EQ(QList<int>({recv.MaxViewCtrlLineCount, sent.MaxViewCtrlLineCount}),
              QList<int>({4, 4}));
    // The slider's kind picks the lists: ulhk_main changes recv and sent, and the address list
    // keeps its 5.
    EXPECT_EQ(addr.MaxViewCtrlLineCount, 5);
    EXPECT_EQ(config()->Env_main_viewlist_line_count, 4);
    EXPECT_EQ(stored("program", "main_viewlist_line_count"), 4);
    EXPECT_EQ(box, QList<int>({4}));
    // The same position again does nothing.
    events().SLBAR_list_heightChange(&slider, ulhk_main);
    // Waits long enough for a deferred change to show up, so a repaint count still at 1 means that
    // none was queued.
    run_until([] { return false; }, 50);
    EXPECT_EQ(repaints, 1);

    slider.setValue(2);
    events().SLBAR_list_heightChange(&slider, ulhk_addr);
    ASSERT_TRUE(run_until([&] { return repaints == 2; }));
    EXPECT_EQ(addr.MaxViewCtrlLineCount, 2);
    // The main lists keep the 4 from before while the address list goes to 2; each kind has its
    // own stored key.
    EXPECT_EQ(recv.MaxViewCtrlLineCount, 4);
    EXPECT_EQ(stored("program", "addr_viewlist_line_count"), 2);

    events().CB_msg_down_openClick(false);
    EXPECT_FALSE(config()->Env_open_after_download);
    // A 0 here was really written, as a missing key would read as -1.
    EXPECT_EQ(stored("box", "open_after_download"), 0);
}

TEST_F(LayoutEvents, TheFunctionBarShowsAtTheListsTopEdgeAndHidesByItsTimer) {
    update_config([](TNY_dadi_config& s) { s.Env_main_func_always = false; });
    TNY_main_layout& m = window().main_layout();
    // A child of PA_buddy, so Qt deletes it along with that panel.
    auto* bar = new QWidget(m.PA_buddy);
    bar->setGeometry(0, 0, 60, 300);
    bar->hide();
    events().PA_func_btns = bar;
    // Called after the setting and the bar are in place, since docking works from both.
    events().PL_dock_func_bar();
    int repaints = 0;
    events().calls.repaint_tab_lists = [&] { ++repaints; };
    QWidget* list = m.TR_user_buddy;
    // The list and the bar have their own coordinates, so a point 20 pixels into the bar is taken
    // through the screen to the list. Only its x is used; the y of 5 below keeps the pointer at
    // the list's top edge.
    const QPoint inside = list->mapFromGlobal(bar->mapToGlobal(QPoint(20, 0)));
    events().PL_show_list_hover(list, QPoint(inside.x(), 5));
    EXPECT_FALSE(bar->isHidden());
    // Lower down the pointer is off the bar: the timer hides it and the lists repaint.
    events().PA_func_btnsMouseLeave(list->mapToGlobal(QPoint(inside.x() + 200, 200)));
    EXPECT_TRUE(events().TM_func_hide->isActive());
    ASSERT_TRUE(run_until([&] { return bar->isHidden(); }, 2000));
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(log->lines().filter("[PA_func_btnsMouseLeave] hide.").size(), 1);
    // Always shown by the setting: the hover leaves it alone.
    update_config([](TNY_dadi_config& s) { s.Env_main_func_always = true; });
    // The timer has hidden the bar by now; docking it again under the new setting brings it back,
    // and a pointer far outside must not start the timer.
    events().PL_dock_func_bar();
    events().PA_func_btnsMouseLeave(QPoint(-1000, -1000));
    EXPECT_FALSE(events().TM_func_hide->isActive());
    EXPECT_FALSE(bar->isHidden());
}

}  // namespace
