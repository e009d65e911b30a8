// The find edits: the live filter of the buddy tree on a fake clock, blocked words, Enter in
// the organisation, chat and message edits, Esc, and the clear buttons following the text.
#include "layout_fixture.h"

class FindEditsTest : public LayoutTest {
protected:
    TNY_main_layout& make_buddy(bool live) {
        update_config([live](TNY_dadi_config& c) {
            c.Env_use_live_filter = live;
            c.Env_max_search_length = 2;
        });
        TNY_main_layout& m = make();
        m.tabs().PL_change_visible_card_tab_panel(utstk_org_contacts);
        settle();
        return m;
    }
};

TEST_F(FindEditsTest, FiveQuickKeysFilterOnce200msAfterTheLast) {
    TNY_main_layout& m = make_buddy(true);
    for (QChar ch : QStringLiteral("kimjh")) {
        type(m.FC_find_edit, QString(ch));
        clock->advance(150);
    }
    EXPECT_EQ(count("filter_user_buddy"), 0);
    EXPECT_EQ(clock->starts, 5);
    EXPECT_EQ(clock->interval(), 200);
    clock->advance(49);
    EXPECT_EQ(count("filter_user_buddy"), 0);
    clock->advance(1);
    EXPECT_EQ(calls.filter("filter_user_buddy"), QStringList{"filter_user_buddy:kimjh"});
    EXPECT_TRUE(m.FC_find_refresh_srh->isEnabled());
    EXPECT_TRUE(m.FC_find_refresh_srh->isVisibleTo(window));
    // Enter adds nothing while the live filter runs the find.
    key(m.FC_find_edit, Qt::Key_Return);
    clock->advance(1000);
    EXPECT_EQ(count("filter_user_buddy"), 1);
    // Emptying the edit rebuilds the tree unfiltered, without Enter.
    m.FC_find_edit->NativeEdit()->selectAll();
    key(m.FC_find_edit, Qt::Key_Backspace);
    EXPECT_EQ(calls.filter("refresh_user_buddy"), QStringList{"refresh_user_buddy:0"});
    EXPECT_FALSE(m.FC_find_refresh_srh->isEnabled());
    EXPECT_FALSE(m.FC_find_refresh_srh->isVisibleTo(window));
}

TEST_F(FindEditsTest, ChecksRunOnePumpTurnLater) {
    TNY_main_layout& m = make_buddy(true);
    m.FC_find_edit->NativeEdit()->setFocus();
    QTest::keyClicks(m.FC_find_edit->NativeEdit(), "ab");
    // The change handlers only posted their checks.
    EXPECT_EQ(clock->starts, 0);
    EXPECT_EQ(queue.Count(), 2);
    EXPECT_EQ(queue.LastWorkName, QStringLiteral("TFM_main.PL_change_find_edit"));
    settle();
    EXPECT_EQ(clock->starts, 2);
}

TEST_F(FindEditsTest, BlockedWordsAreRemovedAtOnceWithOneNotice) {
    update_config([](TNY_dadi_config& c) { c.Env_search_block_words = "bad,evil"; });
    TNY_main_layout& m = make_buddy(false);
    struct Case {
        TNY_find_edit* edit;
        QString typed, kept;
    } cases[] = {{m.FC_find_edit, "abadcbad", "ac"},
                 {m.FC_find_edit_chat, "xevily", "xy"},
                 {m.FC_find_edit_msg, "evilbad", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        notices.clear();
        c.edit->SetText(c.typed);
        settle();
        EXPECT_EQ(c.edit->Text(), c.kept);
        EXPECT_EQ(notices,
                  QStringList{fill_text_argument(dictionary_text(1000105), "bad evil") + "|3000"});
        EXPECT_EQ(c.edit->SelStart(), c.kept.size());
    }
    // The phone edit has no blocked words.
    m.FC_find_edit_phone->SetText("bad");
    settle();
    EXPECT_EQ(m.FC_find_edit_phone->Text(), "bad");
}

TEST_F(FindEditsTest, EnterWithoutLiveFilterAndInOrganisationTabs) {
    TNY_main_layout& m = make_buddy(false);
    update_config([](TNY_dadi_config& c) { c.Env_max_search_length = 3; });
    type(m.FC_find_edit, "ki");
    key(m.FC_find_edit, Qt::Key_Return);
    EXPECT_EQ(notices, QStringList{dictionary_text(8000433) + "|3000"});
    EXPECT_EQ(count("filter_user_buddy"), 0);
    type(m.FC_find_edit, "m");
    key(m.FC_find_edit, Qt::Key_Return);
    EXPECT_EQ(calls.filter("filter_user_buddy"), QStringList{"filter_user_buddy:kim"});
    EXPECT_EQ(m.finds().FC_find_edit_user_txt, "kim");
    // Organisation tab: too short shows the notice, no search; long enough searches people.
    m.tabs().PL_change_visible_card_tab_panel(utstk_org1);
    notices.clear();
    m.FC_find_edit->SetText("ab");
    settle();
    key(m.FC_find_edit, Qt::Key_Return);
    EXPECT_EQ(notices, QStringList{dictionary_text(8000433) + "|3000"});
    EXPECT_EQ(count("user_search_buddy"), 0);
    EXPECT_EQ(m.FC_select_current_kind, utstk_org1);
    m.FC_find_edit->SetText("park");
    settle();
    key(m.FC_find_edit, Qt::Key_Return);
    EXPECT_EQ(calls.filter("user_search_buddy"), QStringList{"user_search_buddy:park:NAME"});
    EXPECT_EQ(m.FC_select_current_kind, utstk_search);
    EXPECT_EQ(m.FC_current_treeview, m.TR_user_search);
}

TEST_F(FindEditsTest, ChatEnterWhileSyncingAndMemoTextTwice) {
    TNY_main_layout& m = make_tabs();
    m.tabs().PL_click_btn_top_chat();
    settle();
    // The tab's own first read is the order command's find with an empty text.
    EXPECT_EQ(calls.filter("view_chat_collect_find"),
              QStringList{"view_chat_collect_find::TR_chat_list"});
    calls.clear();
    m.TR_chat_list->FSyncData = true;
    type(m.FC_find_edit_chat, "room");
    key(m.FC_find_edit_chat, Qt::Key_Return);
    EXPECT_EQ(notices, QStringList{dictionary_text(8000788) + "|3000"});
    EXPECT_EQ(m.FC_find_edit_chat->Text(), "room");
    EXPECT_EQ(count("view_chat_collect_find"), 0);
    m.TR_chat_list->FSyncData = false;
    key(m.FC_find_edit_chat, Qt::Key_Return);
    key(m.FC_find_edit_chat, Qt::Key_Return);
    EXPECT_EQ(calls.filter("view_chat_collect_find"),
              QStringList{"view_chat_collect_find:room:TR_chat_list"});
    EXPECT_TRUE(m.finds().chat_find_active[0]);

    m.tabs().PL_click_btn_top_inout();
    calls.clear();
    type(m.FC_find_edit_msg, "report");
    key(m.FC_find_edit_msg, Qt::Key_Return);
    key(m.FC_find_edit_msg, Qt::Key_Return);
    EXPECT_EQ(calls.filter("view_msg_find"), QStringList{"view_msg_find:msg_recv:report:0"});
    EXPECT_TRUE(m.FC_msg_refresh_srh->isVisibleTo(window));
    m.finds().FC_find_edit_msg_recv_txt = "report";  // what the memo reader records
    // The clear button empties the edit and reads the list again.
    click(m.FC_msg_refresh_srh);
    EXPECT_EQ(m.FC_find_edit_msg->Text(), "");
    EXPECT_EQ(count("view_msg_find"), 2);
}

TEST_F(FindEditsTest, EscInAnyEditClearsTheMainEdit) {
    update_config([](TNY_dadi_config& c) { add_chat_tab_list(c); });
    TNY_main_layout& m = make_buddy(false);
    m.title_tabs().PL_make_title_tab_chat_buttons();
    m.FC_find_edit->SetText("lee");
    m.FC_find_edit_chat->SetText("team");
    settle();
    m.tabs().PL_click_btn_top_chat();
    m.FC_find_edit_chat->SetText("team");
    settle();
    key(m.FC_find_edit_chat, Qt::Key_Escape);
    EXPECT_EQ(m.FC_find_edit->Text(), "");
    EXPECT_EQ(m.FC_find_edit_chat->Text(), "team");
}
