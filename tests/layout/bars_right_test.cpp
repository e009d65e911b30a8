// The title and find bars (sizes, clear buttons, filter strips, prompts, the phone bottom
// bar), the title-area tab buttons, and the right-hand pane with its full and mini modes read
// back from the settings file; screenshots of both modes.
#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>

#include "config/dadi_rules_globals.h"
#include "config/names_search.h"
#include "controls/on_bit_btn.h"
#include "layout_fixture.h"

namespace {

// Folds each entry into "text=data", so one list comparison checks wording, code, order and count
// together and a failure prints the whole list.
QStringList entries(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i) + "=" + box->itemData(i).toString();
    return out;
}

}  // namespace

using BarsTest = LayoutTest;

// Walks one layout through the contacts tab, then the first organisation tab with two names and
// with one. The later checks build on the state the earlier ones leave, so the order of the blocks
// matters.
TEST_F(BarsTest, SizesClearButtonsStripsAndPrompts) {
    TNY_main_layout& m = make();
    m.tabs().PL_change_visible_card_tab_panel(utstk_org_contacts);
    settle();
    EXPECT_EQ(m.PA_buddy_title->height(), 60);
    EXPECT_EQ(m.PA_buddy_find->height(), 50);
    EXPECT_EQ(m.PA_tab_right_users_top->height(), 56);
    EXPECT_EQ(m.FC_tab_visible_menu->size(), QSize(25, 25));
    EXPECT_EQ(m.FC_tab_visible_menu->x() + 25, m.PA_buddy_title->width());
    // Integer division: (60 - 25) / 2 is 17, less 2 puts the button at y = 15, a little above the
    // middle.
    EXPECT_EQ(m.FC_tab_visible_menu->y(), (60 - 25) / 2 - 2);
    // The title buttons are chained from the right edge: each x plus its own width of 24 plus the
    // gap must meet the next button.
    EXPECT_EQ(m.FC_create_group_menu->x() + 24 + 4, m.FC_tab_visible_menu->x());
    EXPECT_EQ(m.FC_open_list_menu->x() + 24 + 8, m.FC_create_chat_menu->x());
    for (TOnGraphicButton* b : {m.FC_find_refresh_srh, m.FC_chat_refresh_srh, m.FC_msg_refresh_srh,
                                m.FC_phone_refresh_srh, m.FC_link_refresh_srh}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_FALSE(b->isEnabled());
        // isVisibleTo asks whether the button would show if the window did, so the answer depends
        // on the flags between button and window and not on the window being on screen.
        EXPECT_FALSE(b->isVisibleTo(window));
    }
    // The buddy sort button sits at the right of the find bar, the frame before it.
    EXPECT_TRUE(m.FC_buddy_sort_menu->isVisibleTo(window));
    EXPECT_EQ(m.FC_buddy_sort_menu->x(), m.PA_buddy_find->width() - 20 - 8);
    // The frame starts at 10 and ends 10 short of the sort button, which makes its width the
    // button's x less 20.
    EXPECT_EQ(m.FC_find_edit_shape->width(), m.FC_buddy_sort_menu->x() - 20);
    EXPECT_EQ(m.FC_find_edit_shape->height(), 50 - 14);
    EXPECT_EQ(m.FC_find_edit_shape->x(), 10);
    EXPECT_FALSE(m.FC_buddy_org_filter->isVisibleTo(window));
    // The organisation strip takes the filter's place.
    update_config([](TNY_dadi_config& c) { c.Env_use_org_tab = true; });
    // Both names are in place before the tab is chosen, since the strip is decided when the tab
    // changes.
    set_org_tab_name1("ORG002");
    set_org_tab_name2("ORG003");
    m.tabs().PL_change_visible_card_tab_panel(utstk_org1);
    EXPECT_TRUE(m.PA_org_tab->isVisibleTo(window));
    EXPECT_FALSE(m.FC_buddy_org_filter->isVisibleTo(window));
    // With neither sort button nor filter beside it, the frame spans the bar less 10 at each end.
    EXPECT_EQ(m.FC_find_edit_shape->width(), m.PA_buddy_find->width() - 20);
    // One organisation name is left. Choosing the same tab again makes the bar decide anew, and
    // the filter returns.
    set_org_tab_name2({});
    m.tabs().PL_change_visible_card_tab_panel(utstk_org1);
    EXPECT_TRUE(m.FC_buddy_org_filter->isVisibleTo(window));

    TNY_title_find_bars& bars = m.bars();
    EXPECT_EQ(entries(bars.CB_link_system), QStringList{dictionary_text(8000887) + "=ALL"});
    EXPECT_EQ(entries(bars.CB_link_type),
              (QStringList{dictionary_text(8000888) + "=ALL", dictionary_text(8000889) + "=C",
                           dictionary_text(8000890) + "=I", dictionary_text(8000891) + "=E"}));
    // Stops here on a wrong count, as the next lines read entries 0 and 7 as the two ends of the
    // list. The first has a fixed text, the last a text with its number filled in.
    ASSERT_EQ(bars.CB_phone_term->count(), 8);
    EXPECT_EQ(bars.CB_phone_term->itemText(0), dictionary_text(8000763));
    EXPECT_EQ(bars.CB_phone_term->itemText(7), fill_text_argument(dictionary_text(8000764), "7"));
    EXPECT_EQ(bars.CB_phone_term->currentIndex(), 0);
    EXPECT_EQ(bars.FC_search_type, "NAME");
    EXPECT_EQ(bars.CB_search_type->itemData(2).toString(), "PHONE");
    // Filling the entries fired no change handler; a choice does.
    EXPECT_FALSE(calls.contains("read_link_list"));
    // The handler is kept aside so that the choice below is counted without starting a list read.
    const auto handler = bars.CB_link_typeChange;
    int changes = 0;
    bars.CB_link_typeChange = [&changes] { ++changes; };
    bars.CB_link_type->setCurrentIndex(2);
    EXPECT_EQ(changes, 1);
    // The counting lambda refers to a local variable, so the first handler must be back before
    // that variable goes out of scope.
    bars.CB_link_typeChange = handler;

    // The buddy prompt falls back when the dictionary lacks its text.
    auto lookup = [](int n) { return n == 91754 ? unassigned_text(91754) : dictionary_text(n); };
    // The lookup withholds text 91754 alone, so the prompt has to come from 91752. Without a
    // lookup the dictionary has both and 91754 wins.
    EXPECT_EQ(TNY_title_find_bars::buddy_prompt(lookup), dictionary_text(91752));
    EXPECT_EQ(TNY_title_find_bars::buddy_prompt(), dictionary_text(91754));
}

// The layout is built under the earlier settings and the colour changes afterwards, so the frames
// match only if after_login applies the settings again.
TEST_F(BarsTest, FindFramesTakeTheColourOfTheSettingsReadAfterThem) {
    TNY_main_layout& m = make();
    // A compile-time constant can be read in the lambda below without being captured.
    constexpr TColor kBack = 0x00E0D8D0;
    update_config([](TNY_dadi_config& c) { c.Env_find_edit_back_color = kBack; });
    m.after_login();
    for (TNY_round_shape* shape : {m.FC_find_edit_shape, m.FC_find_edit_chat_shape,
                                   m.FC_find_edit_msg_shape, m.FC_find_edit_link_shape})
        EXPECT_EQ(shape->Brush, kBack) << shape->objectName().toStdString();
    // The edits must follow their frames, or a box of the old colour would stand inside the new
    // one. For the chat edit the border is checked, which then blends into its frame.
    EXPECT_EQ(m.FC_find_edit->Color(), kBack);
    EXPECT_EQ(m.FC_find_edit_chat->EditStyle().BorderColor(), kBack);
}

// A chosen link filter is marked and reads the list again from its newest alert.
TEST_F(BarsTest, LinkFiltersRestartTheListFromTheNewestAlert) {
    TNY_main_layout& m = make();
    TNY_title_find_bars& bars = m.bars();
    // An old row and an old key are planted so the checks can tell a restarted list from one that
    // was empty all along.
    m.TR_link_list->Items.Add(nullptr, "old");
    m.TR_link_list->FLastLineKey = "20260101";
    bars.CB_link_type->setCurrentIndex(1);
    settle();
    EXPECT_EQ(m.TR_link_list->Items.Count(), 0);
    // Compared as text, the row of nines sorts after the planted key, so reading no longer resumes
    // where the old rows ended.
    EXPECT_EQ(m.TR_link_list->FLastLineKey, "99999999999999999");
    // Exact equality also catches a second read for the same choice, which a contains check would
    // miss.
    EXPECT_EQ(calls.filter("read_link_list"), QStringList{"read_link_list"});
    EXPECT_EQ(bars.SP_link_type->Pen, TColor(0xD6521A));
    EXPECT_EQ(bars.SP_link_type->Brush, TColor(0xFBE4DB));
    // Entry 0 is the one for all types, so choosing it takes the mark off the frame again.
    bars.CB_link_type->setCurrentIndex(0);
    EXPECT_EQ(bars.SP_link_type->Brush, clWindow);
    // Going back to entry 0 is a filter change too. Whatever it sets off has to finish before the
    // calls are cleared, or it would be counted with the click that follows.
    settle();
    // The unread switch toggles with each click.
    calls.clear();
    QTest::mouseClick(bars.LA_link_unread, Qt::LeftButton);
    settle();
    // The label's tag property holds the switch: 1 while the unread filter is on, 0 while it is
    // off.
    EXPECT_EQ(bars.LA_link_unread->property("tag").toInt(), 1);
    EXPECT_EQ(bars.SP_link_unread->Pen, TColor(0xD6521A));
    EXPECT_EQ(calls.filter("read_link_list"), QStringList{"read_link_list"});
    QTest::mouseClick(bars.LA_link_unread, Qt::LeftButton);
    EXPECT_EQ(bars.LA_link_unread->property("tag").toInt(), 0);
    EXPECT_EQ(bars.SP_link_unread->Brush, clWindow);
}

// The bar needs a phone, the setting that shows it, and the popup setting turned off. Each of the
// first three cases breaks exactly one of these, so a dropped condition fails its own case.
TEST_F(BarsTest, PhoneBottomBarOnlyWithAnIpPhone) {
    TNY_main_layout& m = make();
    struct Case {
        bool phone, visible_ipt, popup, shown;
    } cases[] = {{false, true, false, false},
                 {true, false, false, false},
                 {true, true, true, false},
                 {true, true, false, true}};
    // The shown case must stay last in the table, because the size checks and the screenshot after
    // the loop use the bar as that case leaves it.
    for (const Case& c : cases) {
        ip_phone = c.phone;
        update_config([&c](TNY_dadi_config& cfg) {
            cfg.Env_visible_mainform_ipt = c.visible_ipt;
            cfg.Env_change_ipt_popupmenu = c.popup;
        });
        // The phone flag and the settings take effect when the bar is laid out again, hence the
        // call in each round.
        m.bars().PL_reposition_phone_tab();
        EXPECT_EQ(m.PA_buddy_bottom->isVisibleTo(window), c.shown);
    }
    settle();
    EXPECT_EQ(m.PA_buddy_bottom->height(), 106);
    TNY_title_find_bars& b = m.bars();
    // Laid out from the right: in a bar 380 wide the call button, 28 wide, stands at 342 and the
    // delete button, 24 wide, at 314.
    EXPECT_EQ(b.BTN_phone_ctrl_call->x() + 28 + 10, m.PA_buddy_bottom->width());
    EXPECT_EQ(b.BTN_phone_ctrl_delete->x() + 24 + 4, b.BTN_phone_ctrl_call->x());
    EXPECT_FALSE(b.BTN_phone_ctrl_stop->isVisibleTo(window));
    grab("layout_phone_bottom_bar");
}

TEST_F(BarsTest, TodaysCallCountsOnTheCountersAndTheFilterWhileThePeriodIsToday) {
    TNY_main_layout& m = make();
    // No count can be -1, so this value left in place would show that the badge was never told.
    int synced = -1;
    m.calls.sync_phone_btn = [&synced](int missed) { synced = missed; };
    TNY_title_find_bars& b = m.bars();
    b.PL_reposition_phone_tab();
    TOnGraphicButton* counters[] = {b.BTN_phone_ctrl_recv, b.BTN_phone_ctrl_send,
                                    b.BTN_phone_ctrl_busy};
    // Before any count is set the caption carries "0", so the counters show a number from the
    // start.
    EXPECT_EQ(counters[0]->Caption(), fill_text_argument(dictionary_text(8000760), "0"));
    // The slots are received, sent and busy, in the order of the counters array. Three different
    // values make a mix-up of slots visible.
    b.FC_today_call_counts[0] = 12, b.FC_today_call_counts[1] = 3, b.FC_today_call_counts[2] = 7;
    b.PL_refresh_today_call_count();
    EXPECT_EQ(counters[0]->Caption(), fill_text_argument(dictionary_text(8000760), "12"));
    EXPECT_EQ(counters[2]->Caption(), fill_text_argument(dictionary_text(8000762), "7"));
    // Left to right from 10, 10 apart, each its caption + 30 wide, centred in the strip.
    EXPECT_EQ(counters[0]->x(), 10);
    for (int i = 0; i < 3; ++i) {
        // Measured in the button's own font, so the expected width holds whatever fonts the
        // machine has.
        const QFontMetrics fm(counters[i]->Font.to_qfont());
        EXPECT_EQ(counters[i]->width(), fm.horizontalAdvance(counters[i]->Caption()) + 30);
        // Doubling y avoids a rounded half: in a strip of 50 a button 24 high sits at 13, and 13 *
        // 2 + 24 is 50.
        EXPECT_EQ(counters[i]->y() * 2 + counters[i]->height(), b.PA_phone_count->height());
        if (i > 0)
            EXPECT_EQ(counters[i]->x(), counters[i - 1]->x() + counters[i - 1]->width() + 10);
    }
    // The period is today: the filter buttons carry the counts, the badge the missed calls.
    EXPECT_EQ(b.BTN_phone_send->Caption(), fill_text_argument(dictionary_text(8000761), "3"));
    // The longer captions widen the buttons, so the row must be laid out again or the next button
    // would overlap.
    EXPECT_EQ(b.BTN_phone_recv->x(), b.BTN_phone_all->x() + b.BTN_phone_all->width() + 2);
    // The badge takes the third count, 7, the same one the busy counter shows.
    EXPECT_EQ(synced, 7);
    // Another period keeps the filter's own counts.
    b.CB_phone_term->setCurrentIndex(2);
    // Sent calls go from 3 to 4. The counter follows, while the filter button keeps the 3 it got
    // while the period was today.
    b.FC_today_call_counts[1] = 4;
    b.PL_refresh_today_call_count();
    EXPECT_EQ(counters[1]->Caption(), fill_text_argument(dictionary_text(8000761), "4"));
    EXPECT_EQ(b.BTN_phone_send->Caption(), fill_text_argument(dictionary_text(8000761), "3"));
}

// The call-kind filter of the phone tab and the alert tab's bottom buttons.
TEST_F(BarsTest, PhoneFilterKindsAndAlertBottomButtons) {
    TNY_main_layout& m = make();
    TNY_title_find_bars& b = m.bars();
    m.tabs().PL_click_btn_top_phone();
    settle();
    // The width rule of the filter buttons, caption plus 16, repeated here so the expected size
    // follows the dictionary text and the font.
    const auto caption_w = [](TOnBitBtn* button) {
        return QFontMetrics(button->Font.to_qfont()).horizontalAdvance(button->Caption()) + 16;
    };
    EXPECT_EQ(b.BTN_phone_all->x(), b.SP_phone_term->x() + b.SP_phone_term->width() + 2);
    EXPECT_EQ(b.BTN_phone_all->y(), b.SP_phone_term->y());
    EXPECT_EQ(b.BTN_phone_recv->x(), b.BTN_phone_all->x() + b.BTN_phone_all->width() + 2);
    for (TOnBitBtn* k : {b.BTN_phone_all, b.BTN_phone_recv, b.BTN_phone_send, b.BTN_phone_busy})
        EXPECT_EQ(k->size(), QSize(caption_w(k), 24)) << k->objectName().toStdString();
    EXPECT_EQ(b.BTN_phone_busy->Caption(), dictionary_text(8000452));
    // Tag 99 marks the chosen kind and 0 the others; the checks after the clicks see it move from
    // one button to the other.
    EXPECT_EQ(b.BTN_phone_all->property("Tag").toInt(), 99);
    EXPECT_EQ(b.BTN_phone_all->StartColor(), config()->Env_org_tab_select_color);
    EXPECT_EQ(m.FC_phone_order, "All");
    // Another kind reads the list again with the find text, once.
    click(b.BTN_phone_recv);
    // The second click finds its kind already chosen and must not read again.
    click(b.BTN_phone_recv);
    EXPECT_EQ(m.FC_phone_order, "Receive");
    // One entry that is an empty find text, which differs from an empty list: exactly one read
    // took place.
    EXPECT_EQ(phone_finds, QStringList{QString()});
    EXPECT_EQ(b.BTN_phone_recv->property("Tag").toInt(), 99);
    EXPECT_EQ(b.BTN_phone_all->property("Tag").toInt(), 0);
    EXPECT_EQ(b.BTN_phone_all->StartColor(), clWhite);
    EXPECT_EQ(b.BTN_phone_all->Font.Color, clBlack);

    m.tabs().PL_click_btn_top_alert();
    settle();
    QWidget* bottom = m.PA_link_bottom;
    // Placed from the right edge inwards: delete all ends 10 before the edge, read all 10 before
    // delete all.
    EXPECT_EQ(b.BTN_link_all_delete->x() + b.BTN_link_all_delete->width(), bottom->width() - 10);
    EXPECT_EQ(b.BTN_link_all_read->x() + b.BTN_link_all_read->width(),
              b.BTN_link_all_delete->x() - 10);
    EXPECT_EQ(b.BTN_link_all_read->height(), 30);
    EXPECT_EQ(b.BTN_link_all_read->Caption(), dictionary_text(8000883));
    EXPECT_EQ(b.LA_link_unread->text(), dictionary_text(8000892));
}

// Adds a helper that fills the tab list with the four tabs these tests address by index: contacts
// 0, organisations 1 and 2, search 3.
class TitleTabsTest : public LayoutTest {
protected:
    void tabs(bool top_visible) {
        update_config([top_visible](TNY_dadi_config& c) {
            c.Env_main_top_visible_org = top_visible;
            // The list outlives a call, so without clearing it a second call, as in the tags test,
            // would leave eight tabs.
            c.FC_org_tab_list.clear();
            add_tab(c.FC_org_tab_list, "Contacts", "contacts");
            add_tab(c.FC_org_tab_list, "Company", "org");
            add_tab(c.FC_org_tab_list, "Partner", "org2");
            add_tab(c.FC_org_tab_list, "Search", "search");
        });
    }
};

// Contacts keeps tag 99 in both modes, while the others count from 1 with the top organisation
// shown and from 0 without it. Partner, for instance, is 2 in the first mode and 1 in the second.
TEST_F(TitleTabsTest, TagsFollowTheTopOrganisationSetting) {
    for (bool top : {true, false}) {
        SCOPED_TRACE(top);
        tabs(top);
        // The first round builds the layout and the second reuses it, so the buttons are also
        // rebuilt over an existing set.
        TNY_main_layout& m = layout_ ? *layout_ : make();
        m.title_tabs().PL_make_title_tab_org_buttons();
        std::vector<int> tags;
        for (TOnGraphicButton* b : m.title_tabs().FC_tit_tab_btns)
            tags.push_back(tab_button_tag(b));
        EXPECT_EQ(tags, top ? (std::vector<int>{99, 1, 2, 3}) : (std::vector<int>{99, 0, 1, 2}));
        // The right line divides neighbouring tabs, and the last tab has none after it.
        EXPECT_EQ(m.title_tabs().FC_tit_tab_btns.back()->UseRightLine, false);
    }
}

// Runs through one selection history: contacts chosen, two refusals, search through the overflow
// menu, then the organisation tab. Each step relies on the selection the one before it left.
TEST_F(TitleTabsTest, NarrowWindowPermissionAndReselect) {
    tabs(true);
    TNY_main_layout& m = make(380);
    TNY_title_tab_buttons& t = m.title_tabs();
    t.PL_make_title_tab_org_buttons();
    m.PA_org_select->show();
    settle();
    t.PL_reposition_title_top_tab_button();
    // Each button is a quarter of the strip; those past the limit go to the overflow menu.
    int hidden = 0;
    for (TOnGraphicButton* b : t.FC_tit_tab_btns) hidden += b->isVisibleTo(window) ? 0 : 1;
    EXPECT_GT(hidden, 0);
    // The overflow items share the index of the tabs, so item 3 stands for the fourth tab, Search.
    EXPECT_TRUE(t.PM_org_3->isVisible());
    EXPECT_EQ(t.PM_org_3->text(), "Search");
    // Without the member permission search and org refuse; the selection stays.
    t.PL_click_title_tab_btn(t.FC_tit_tab_btns[0]);
    EXPECT_EQ(t.FC_current_org_btn, t.FC_tit_tab_btns[0]);
    t.PL_click_title_tab_btn(t.FC_tit_tab_btns[1]);
    t.PL_click_title_tab_btn(t.FC_tit_tab_btns[3]);
    // The notices are compared in click order, the organisation's first and the search's second,
    // each with its own text.
    EXPECT_EQ(notices, (QStringList{dictionary_text(8000567) + "|2000",
                                    dictionary_text(8000571) + "|2000"}));
    EXPECT_EQ(t.FC_current_org_btn, t.FC_tit_tab_btns[0]);
    // The overflow item selects as its button would.
    update_config([](TNY_dadi_config& c) { c.Env_permit_member = true; });
    t.PM_org_3->trigger();
    EXPECT_EQ(t.FC_current_org_btn, t.FC_tit_tab_btns[3]);
    EXPECT_EQ(m.FC_select_current_kind, utstk_search);
    // Clicking the selected tab again does nothing.
    calls.clear();
    // Moves the shown list away behind the tab buttons' back, so the search button still counts as
    // selected. Had the click below acted, the kind would have gone back to search.
    m.tabs().PL_change_visible_card_tab_panel(utstk_org_contacts);
    t.PL_click_title_tab_btn(t.FC_tit_tab_btns[3]);
    EXPECT_EQ(m.FC_select_current_kind, utstk_org_contacts);
    t.PL_click_title_tab_btn(t.FC_tit_tab_btns[1]);
    // The whole list is compared, so this also proves that the click on the selected tab made no
    // call.
    EXPECT_EQ(calls, QStringList{"click_btn_org_select:org:1"});
    EXPECT_TRUE(t.FC_tit_tab_btns[1]->down());
    EXPECT_FALSE(t.FC_tit_tab_btns[3]->down());
}

// Tabs that fit the space at a readable width all show, the last one too, with their own
// text as tooltip; the row stays inside the space limit.
TEST_F(TitleTabsTest, TabsThatFitAllShowAndCarryTheirTextAsTooltip) {
    update_config([](TNY_dadi_config& c) {
        c.Env_main_top_visible_org = true;
        c.FC_org_tab_list.clear();
        add_tab(c.FC_org_tab_list, "Contacts", "contacts");
        add_tab(c.FC_org_tab_list, "Company", "org");
    });
    // The same 380 as in the narrow test, so the number of tabs makes the difference and not the
    // window.
    TNY_main_layout& m = make(380);
    TNY_title_tab_buttons& t = m.title_tabs();
    t.PL_make_title_tab_org_buttons();
    m.PA_org_select->show();
    settle();
    t.PL_reposition_title_top_tab_button();
    // Must stop the test on a wrong count, since back() on an empty vector is undefined.
    ASSERT_EQ(t.FC_tit_tab_btns.size(), 2u);
    for (TOnGraphicButton* b : t.FC_tit_tab_btns) {
        EXPECT_TRUE(b->isVisibleTo(window)) << qPrintable(b->Caption());
        EXPECT_EQ(b->toolTip(), b->Caption());
    }
    EXPECT_FALSE(t.PM_org_1->isVisible());
    const TOnGraphicButton* last = t.FC_tit_tab_btns.back();
    EXPECT_LE(last->x() + last->width(), m.PA_buddy->width());
}

// An extra organisation group of the overflow menu: the last tab shows it, each time chosen.
TEST_F(TitleTabsTest, ExtraGroupsTakeTheLastTab) {
    update_config([](TNY_dadi_config& c) {
        c.Env_main_top_visible_org = true;
        // Organisation tabs refuse without this permission, and the group is shown through one of
        // them.
        c.Env_permit_member = true;
        c.FC_org_tab_list.clear();
        add_tab(c.FC_org_tab_list, "Contacts", "contacts");
        add_tab(c.FC_org_tab_list, "Company", "org");
        add_tab(c.FC_org_tab_list, "Partner", "org2");
        // A group is stored as its code and its name with a carriage return between: here code G7
        // and menu text Group Seven.
        c.FC_org_etc_groups = QStringList{"G7\rGroup Seven"};
    });
    TNY_main_layout& m = make();
    TNY_title_tab_buttons& t = m.title_tabs();
    t.PL_make_title_tab_org_buttons();
    t.PL_make_title_tab_org_buttons();  // a rebuild keeps one item per group
    QList<QAction*> groups;
    // The menu also holds the overflow items of the tabs, so the groups are picked out by their
    // property.
    for (QAction* a : t.PM_org_tab->actions())
        if (a->property("org_group").toBool()) groups << a;
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0]->text(), "Group Seven");
    groups[0]->trigger();
    // Unlike a click on a tab already selected, choosing the group again must load it again, which
    // is why two calls are expected at the end.
    groups[0]->trigger();
    TOnGraphicButton* last = t.FC_tit_tab_btns.back();
    // The tab that read Partner now carries the group's name, while its call still goes out as
    // org2 with index 2.
    EXPECT_EQ(last->Caption(), "Group Seven");
    EXPECT_EQ(t.extra_org_group_code, "G7");
    EXPECT_EQ(t.FC_current_org_btn, last);
    EXPECT_EQ(count("click_btn_org_select:org2:2"), 2);
}

// A label shows when its organisation has a name, and its text comes from the option. Hidden
// labels take no room, and the shown ones are packed from the left.
TEST_F(TitleTabsTest, OrganisationLabels) {
    TNY_main_layout& m = make();
    set_org_tab_name1({});
    set_org_tab_name2("ORG003");
    set_org_tab_name3({});
    set_org_tab_opt(2, "Partner");
    m.PA_org_tab->show();
    settle();
    TNY_title_tab_buttons& t = m.title_tabs();
    t.PL_reposition_org_tab_labels();
    EXPECT_FALSE(t.SP_org_1->isVisibleTo(window));
    EXPECT_FALSE(t.SP_org_3->isVisibleTo(window));
    EXPECT_TRUE(t.SP_org_2->isVisibleTo(window));
    // Label 1 is hidden, so label 2 moves up to the first place at 10.
    EXPECT_EQ(t.SP_org_2->x(), 10);
    EXPECT_EQ(t.SP_org_2->width(), t.LA_org_2->fontMetrics().horizontalAdvance("Partner") + 16);
    set_org_tab_name1("ORG002");
    set_org_tab_opt(1, "Company");
    t.PL_reposition_org_tab_labels();
    EXPECT_EQ(t.SP_org_1->x(), 10);
    // If "Company" measured 60 pixels, its frame would be 76 wide and the second would start at 10
    // + 76 + 5 = 91.
    EXPECT_EQ(t.SP_org_2->x(), t.SP_org_1->x() + t.SP_org_1->width() + 5);
    EXPECT_EQ(t.SP_org_1->height(), 24);

    // A click on a name shows its tree and marks the label; the last one comes back.
    int built = 0;
    // Stands in for the building of the tree and notes which organisation was asked for; 0 would
    // mean none.
    m.calls.build_org_tree = [&built](int tab, bool) { built = tab; };
    calls.clear();
    QTest::mouseClick(t.LA_org_2, Qt::LeftButton, {}, t.LA_org_2->rect().center());
    EXPECT_EQ(t.FC_current_org_tab, 2);
    EXPECT_EQ(m.FC_select_current_kind, utstk_org2);
    EXPECT_EQ(m.FC_current_treeview, m.TR_org2_buddy);
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(calls.contains("clear_search_org_keys"));
    EXPECT_EQ(t.LA_org_2->property("tag").toInt(), 1);
    EXPECT_EQ(t.LA_org_1->property("tag").toInt(), 0);
    EXPECT_EQ(t.SP_org_2->Brush, config()->Env_org_tab_select_color);
    EXPECT_EQ(t.SP_org_1->Brush, clWindow);
    m.tabs().PL_change_visible_card_tab_panel(utstk_org_contacts);
    // Takes no tab number: it has to remember the second organisation across the visit to
    // contacts.
    t.PL_show_org_tab();
    EXPECT_EQ(m.FC_select_current_kind, utstk_org2);
    set_org_tab_name2({});
    set_org_tab_opt(1, {});
    set_org_tab_opt(2, {});
}

using RightPaneTest = LayoutTest;

// One round trip of the toggle button, checked on the window, in the settings object and in the
// text of the settings file, so a value changed in memory but not written is noticed.
TEST_F(RightPaneTest, ToggleFullAndMiniReadBackFromTheSettingsFile) {
    TNY_main_layout& m = make(380, 640);
    // Far enough right that widening in place would end at 1500 + 860 = 2360, past the edge of the
    // work area.
    window->move(1500, 100);
    settle();
    m.tabs().PL_change_visible_card_tab_panel(utstk_org_contacts);
    grab("layout_mini_mode");
    click(m.FC_tab_visible_menu);
    EXPECT_TRUE(m.FC_tab_right_visible);
    // 700 is below mini + 480: the full width becomes 860 and is stored.
    EXPECT_EQ(window->width(), 860);
    // The default of 0 makes a missing entry fail instead of passing unnoticed.
    EXPECT_EQ(config()->ReadInteger("form", "main_full_form_width", 0), 860);
    EXPECT_TRUE(settings_text().contains("main_full_form_width=860"));
    EXPECT_TRUE(settings_text().contains("visible_right_tab=1"));
    EXPECT_EQ(window->minimumWidth(), 380 + 480);
    EXPECT_FALSE(m.PA_tab_right_part->isHidden());
    EXPECT_FALSE(m.SPLIT_tab_right_part->isHidden());
    EXPECT_EQ(m.PA_buddy->width(), 380 - 15);
    EXPECT_EQ(m.FC_tab_visible_menu->toolTip(), dictionary_text(8000139));
    // The window ends inside the work area (1920 wide).
    EXPECT_EQ(window->x() + window->width(), 1920);
    EXPECT_EQ(m.PA_tab_right->currentWidget(), m.CARD_tab_right_users);
    settle();
    grab("layout_full_mode");

    calls.clear();
    click(m.FC_tab_visible_menu);
    EXPECT_FALSE(m.FC_tab_right_visible);
    EXPECT_EQ(window->width(), 380);
    EXPECT_EQ(window->minimumWidth(), 380);
    EXPECT_TRUE(settings_text().contains("visible_right_tab=0"));
    EXPECT_TRUE(m.PA_tab_right_part->isHidden());
    EXPECT_EQ(m.FC_tab_visible_menu->toolTip(), dictionary_text(600407));
    EXPECT_TRUE(calls.contains("forget_chat_tab_room"));
    EXPECT_TRUE(calls.contains("clear_chat_view"));
    // A mode change from a window event keeps the width.
    window->resize(500, 640);
    m.right().PL_change_form_mode(false, true);
    EXPECT_EQ(window->width(), 500);
}

// The bar between the lists and the pane drags the lists' width, each side keeping its
// minimum, and the width dragged to is kept.
TEST_F(RightPaneTest, TheSplitterDragsTheListsWidthKeepingBothMinimums) {
    TNY_main_layout& m = make(1200, 640);
    m.right().PL_set_tab_right_visible(true);
    settle();
    QWidget* bar = m.SPLIT_tab_right_part;
    ASSERT_TRUE(bar->isVisible());
    const auto drag = [&](int dx) {
        // In the parent's coordinates, as a real pointer goes while the bar moves.
        const QPoint from = bar->mapToParent(QPoint(2, bar->height() / 2));
        QTest::mousePress(bar, Qt::LeftButton, {}, bar->mapFromParent(from));
        QTest::mouseMove(bar, bar->mapFromParent(from + QPoint(dx / 2, 0)));
        QTest::mouseMove(bar, bar->mapFromParent(from + QPoint(dx, 0)));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromParent(from + QPoint(dx, 0)));
        settle();
    };
    const int before = m.PA_buddy->width();
    drag(100);
    EXPECT_EQ(m.PA_buddy->width(), before + 100);
    // The pane begins right after the bar, which is 4 wide.
    EXPECT_EQ(m.PA_tab_right_part->x(), before + 100 + 4);
    EXPECT_EQ(config()->Env_main_left_form_width, before + 100);
    EXPECT_EQ(config()->ReadInteger("form", "main_left_form_width", 0), before + 100);
    // Far more than the lists have to give, so the drag must stop at their minimum; the next one
    // does the same for the pane.
    drag(-1000);
    EXPECT_EQ(m.PA_buddy->width(), TNY_right_pane::kMinListWidth);
    drag(2000);
    EXPECT_EQ(m.PA_tab_right_part->width(), TNY_right_pane::kMinRightWidth);
    // Dragging shares out the width inside the window and leaves the window itself alone.
    EXPECT_EQ(window->width(), 1200);
}

// Unlike the toggle button, which resizes the window, this call splits the 900 it finds: 380 for
// the lists, 4 for the bar and 516 for the pane.
TEST_F(RightPaneTest, PaneShownAndHiddenWithoutWidthChange) {
    TNY_main_layout& m = make(900, 640);
    m.right().PL_set_tab_right_visible(true);
    settle();
    EXPECT_EQ(window->width(), 900);
    EXPECT_EQ(m.PA_buddy->width(), 380);
    EXPECT_EQ(m.PA_tab_right_part->x(), 380 + 4);
    m.right().PL_set_tab_right_visible(false);
    settle();
    EXPECT_TRUE(m.FC_no_right_part);
    EXPECT_TRUE(m.FC_tab_visible_menu->isHidden());
    // With pane and bar gone the lists fill the whole window instead of the window shrinking to
    // them.
    EXPECT_EQ(m.PA_buddy->width(), 900);
}
