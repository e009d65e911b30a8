// The tab buttons of the chat, message, alert and phone tabs and the paging of the lists.
#include "layout/list_menus.h"
#include "layout_fixture.h"

// Drives the main window's tab buttons by clicks and direct handler calls, then checks which tree,
// menus and reads come up. Tests find a button by its code, set FC_loading, transferring, reading
// or at_end by hand to put the window in the wanted state, and compare the calls list with what
// the action should have asked for. A queued read reaches calls only after settle, so a check
// before settle proves the queuing and one after it proves the read.
class TabButtonsTest : public LayoutTest {
protected:
    // Returns the first button whose Code matches, or nullptr when the list has none, so a
    // mistyped code hands a null button to the caller.
    TOnGraphicButton* button(const std::vector<TOnGraphicButton*>& list, const char* code) {
        for (TOnGraphicButton* b : list)
            if (b->Code == QLatin1String(code)) return b;
        return nullptr;
    }
};

TEST_F(TabButtonsTest, ChatButtonsByCode) {
    TNY_main_layout& m = make_tabs();
    m.tabs().PL_click_btn_top_chat();
    settle();
    const auto& chats = m.title_tabs().FC_chat_tab_btns;
    struct Case {
        const char* code;
        int hint;
        bool open_list;
        TOnTreeviewWidget* tree;
    } cases[] = {{"chat_open", 8000255, true, m.TR_open_chat_list},
                 {"chat_agile", 8000243, false, m.TR_agile_chat_list},
                 {"chat_common", 8000126, false, m.TR_chat_list}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Cleared on each pass, so the forget_chat_tab_room found below must come from this click
        // and not from entering the chat tab.
        calls.clear();
        TOnGraphicButton* b = button(chats, c.code);
        // Stops the test here, since the checks below dereference b.
        ASSERT_NE(b, nullptr);
        // Empty panels of earlier reads give way to the chosen tree.
        for (QLabel* empty : {m.PA_chat_view, m.PA_open_chat, m.PA_agile_chat}) empty->show();
        click(b);
        for (QLabel* empty : {m.PA_chat_view, m.PA_open_chat, m.PA_agile_chat})
            EXPECT_TRUE(empty->isHidden());
        EXPECT_EQ(m.tab_buttons().FC_current_chat_view_btn, b);
        EXPECT_TRUE(b->down());
        EXPECT_EQ(m.FC_current_treeview, c.tree);
        EXPECT_TRUE(c.tree->isVisibleTo(window));
        EXPECT_EQ(m.FC_create_chat_menu->toolTip(), dictionary_text(c.hint));
        EXPECT_TRUE(m.FC_create_chat_menu->isVisibleTo(window));
        EXPECT_EQ(m.FC_open_list_menu->isVisibleTo(window), c.open_list);
        if (c.open_list) EXPECT_EQ(m.FC_open_list_menu->toolTip(), dictionary_text(8000254));
        EXPECT_TRUE(calls.contains("forget_chat_tab_room"));
        EXPECT_EQ(m.PA_tab_right_chat_empty->text(), dictionary_text(8000118));
    }
    // A list read before reloads with the find text; a fresh one is read "recent".
    EXPECT_EQ(calls.filter("view_chat_collect_find"),
              QStringList{"view_chat_collect_find::TR_chat_list"});
    EXPECT_TRUE(m.menus().PM_chat_col_recent->isChecked());
    // Set by hand to stand for an earlier read; the click must then mark the tree for reload and
    // skip the plain fetch.
    m.TR_open_chat_list->FFirstReadData = true;
    m.FC_find_edit_chat->SetText("dev");
    calls.clear();
    click(button(chats, "chat_open"));
    EXPECT_TRUE(m.TR_open_chat_list->FReloadData);
    EXPECT_EQ(count("view_chat_collect_fetch"), 0);
    EXPECT_EQ(calls.filter("view_chat_collect_find"),
              QStringList{"view_chat_collect_find::TR_open_chat_list"});
}

TEST_F(TabButtonsTest, IgnoredWhileLoadingAndDuringTransfers) {
    TNY_main_layout& m = make_tabs();
    m.tabs().PL_click_btn_top_chat();
    settle();
    TOnGraphicButton* open = button(m.title_tabs().FC_chat_tab_btns, "chat_open");
    m.FC_loading = true;
    click(open);
    // Entering the chat tab had chosen TR_chat_list, so an unchanged tree means the click was
    // dropped.
    EXPECT_EQ(m.FC_current_treeview, m.TR_chat_list);
    m.tab_buttons().PL_click_tab_alert_btn();
    m.tab_buttons().PL_click_tab_phone_btn();
    // Lets a wrongly queued read run before the count; the shared prefix covers both
    // read_link_list and read_call_list.
    settle();
    EXPECT_EQ(count("read_"), 0);
    // Loading is lifted before the transfer starts, so the next refusal can only come from the
    // transfer.
    m.FC_loading = false;
    transferring = true;
    click(open);
    // Comparing the whole list also shows that the clicks refused during loading put up no notice.
    EXPECT_EQ(notices, QStringList{dictionary_text(91607) + "|3000"});
    EXPECT_EQ(m.FC_current_treeview, m.TR_chat_list);
    EXPECT_EQ(count("forget_chat_tab_room"), 1);  // only the first, from the chat tab's entry
}

TEST_F(TabButtonsTest, MemoButtonsWriteTheStartTab) {
    TNY_main_layout& m = make_tabs();
    m.tabs().PL_click_btn_top_inout();
    const auto& msgs = m.title_tabs().FC_msg_tab_btns;
    struct Case {
        const char* code;
        // ai_setting is the configured value and ai whether the menu should show: of the three
        // cases with the setting on, only msg_recv shows it.
        bool ai_setting, ai, sort;
        int index;
        TOnTreeviewWidget* tree;
    } cases[] = {{"msg_send", true, false, true, 2, m.TR_send_msg_list},
                 {"msg_res", true, false, false, 3, m.TR_res_msg_list},
                 {"msg_recv", false, false, true, 1, m.TR_recv_msg_list},
                 {"msg_recv", true, true, true, 1, m.TR_recv_msg_list}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        update_config([&c](TNY_dadi_config& cfg) { cfg.Env_ai_msg_summary_list = c.ai_setting; });
        m.tab_buttons().PL_click_tab_msg_btn(button(msgs, c.code));
        EXPECT_EQ(m.FC_current_treeview, c.tree);
        EXPECT_EQ(m.FC_tab_msg_ai_menu->isVisibleTo(window), c.ai);
        EXPECT_EQ(m.FC_msg_sort_menu->isVisibleTo(window), c.sort);
        EXPECT_TRUE(m.FC_create_msg_menu->isVisibleTo(window));
        EXPECT_EQ(config()->Env_auto_visible_final_msg_tab_idx, c.index);
        // The index has to reach the settings file as well as the configuration in memory:
        // msg_send, for example, must leave auto_visible_final_msg_tab_idx=2 there.
        EXPECT_TRUE(settings_text().contains(
            QStringLiteral("auto_visible_final_msg_tab_idx=%1").arg(c.index)));
    }
}

TEST_F(TabButtonsTest, AlertAndPhoneTabsReadOnce) {
    TNY_main_layout& m = make_tabs();
    // The reader marks the tree as read.
    m.calls.read_link_list = [this, &m] {
        calls << "read_link_list";
        // Without this flag the second click on the alert tab would count as a first visit and
        // read again.
        m.TR_link_list->FFirstReadData = true;
    };
    m.tabs().PL_click_btn_top_alert();
    // Checked before settle, so the click itself must set the starting key, ahead of the queued
    // read that follows.
    EXPECT_EQ(m.TR_link_list->FLastLineKey, QStringLiteral("99999999999999999"));
    EXPECT_EQ(count("read_link_list"), 0);  // queued after the routine
    EXPECT_FALSE(m.FC_loading);
    settle();
    EXPECT_EQ(count("read_link_list"), 1);
    m.tabs().PL_click_btn_top_alert();
    settle();
    EXPECT_EQ(count("read_link_list"), 1);

    // With this flag set, entering the phone tab resets the order to All but reads nothing; the
    // plain click further down does the read.
    m.FC_phone_ctrl_click = true;
    m.tabs().PL_click_btn_top_phone();
    settle();
    EXPECT_EQ(count("read_call_list"), 0);
    EXPECT_EQ(m.FC_phone_order, "All");
    m.FC_phone_ctrl_click = false;
    m.tabs().PL_click_btn_top_phone();
    settle();
    EXPECT_EQ(count("read_call_list"), 1);
}

TEST_F(TabButtonsTest, ReadMoreQueuesOnlyWhenMoreRowsWait) {
    TNY_main_layout& m = make_tabs();
    m.tabs().PL_click_btn_top_inout();
    m.tab_buttons().PL_click_tab_msg_btn(button(m.title_tabs().FC_msg_tab_btns, "msg_send"));
    calls.clear();
    struct Case {
        TOnTreeviewWidget* tree;
        const char* list;
        const char* call;
    } cases[] = {{m.TR_send_msg_list, "msg_send", "view_msg:msg_send:PM_inout_date_order"},
                 {m.TR_phone_list, "phone", "read_call_list"},
                 {m.TR_link_list, "link", "read_link_list"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        calls.clear();
        // Each list goes through three states: being read, at its end, and with more rows waiting.
        // Only the last may queue a read.
        reading = {c.list};
        c.tree->OnReadData(c.tree);
        // Set before reading is cleared, so exactly one of the two conditions blocks the second
        // event.
        at_end = {c.list};
        reading.clear();
        c.tree->OnReadData(c.tree);
        settle();
        EXPECT_TRUE(calls.isEmpty());
        at_end.clear();
        c.tree->OnReadData(c.tree);
        EXPECT_TRUE(calls.isEmpty());  // queued, not run inside the event
        settle();
        EXPECT_EQ(calls, QStringList{c.call});
    }
}

TEST_F(TabButtonsTest, FoundChatListPagesUntilNothingMoreShows) {
    TNY_main_layout& m = make_tabs();
    m.tabs().PL_click_btn_top_chat();
    settle();
    m.finds().FC_find_edit_chat_txt = "dev";
    m.TR_chat_list->Items.Add(nullptr, "a");
    m.TR_chat_list->Items.Add(nullptr, "b");
    // One more found room is left: the first event shows it and keeps the handler, the second
    // finds nothing and must remove the handler.
    found_rooms_left = 1;
    calls.clear();
    m.TR_chat_list->OnReadData(m.TR_chat_list);
    // The 2 matches the two rows added above.
    EXPECT_EQ(calls, QStringList{"view_data:chat:2"});
    // The next line calls the handler, so it must still be set.
    ASSERT_TRUE(bool(m.TR_chat_list->OnReadData));
    m.TR_chat_list->OnReadData(m.TR_chat_list);
    EXPECT_FALSE(bool(m.TR_chat_list->OnReadData));
    EXPECT_FALSE(m.FC_loading);
    // Without a find the next page comes from the server; never while loading.
    m.tab_buttons().attach_read_more();
    // The last page had removed the handler, so it is attached again first; the empty find text
    // then selects the server's pages.
    m.finds().FC_find_edit_chat_txt.clear();
    calls.clear();
    m.FC_loading = true;
    m.TR_chat_list->OnReadData(m.TR_chat_list);
    EXPECT_TRUE(calls.isEmpty());
    m.FC_loading = false;
    m.TR_chat_list->OnReadData(m.TR_chat_list);
    // Compared without settle: unlike the memo, phone and link lists, this fetch runs inside the
    // event.
    EXPECT_EQ(calls, QStringList{"view_chat_collect_fetch:TR_chat_list"});
}
