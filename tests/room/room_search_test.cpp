// The chat room window's search bar and transcript clicks against the NS peer: a search for a
// word with three hits stepped with the buttons and Enter, a hit that is not loaded, no hits,
// closing the bar; and the remote-PC card's answers.
#include "edits/on_custom_edit.h"
#include "room/chat_form_search.h"
#include "room_fixture.h"
#include "views/line_handlers.h"

namespace {

class RoomSearch : public RoomTest {
protected:
    TFM_chat* open(const QString& key) {
        TNY_chat_room_item* room = side->room(key, "kim|lee", 1);
        TFM_chat* chat =
            chat_of(PL_show_chat_form(room, false, ucom_plain, nullptr, {}, {}, false, {}));
        if (chat) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(chat));
        }
        return chat;
    }
    static void add(TFM_chat* chat, const QString& key, const QString& text) {
        TNY_chat_params p = line(key, "U", "lee", text);
        chat->PL_add_chat(&p, find_contacts_item_of_id("lee"), false);
    }
    static void enter(TFM_chat* chat) { QTest::keyClick(chat->FC_find->ED_search, Qt::Key_Return); }
};

TEST_F(RoomSearch, ThreeHitsStepFromTheNewestAndWrapAndCloseForgetsTheSearch) {
    TFM_chat* chat = open("R_FIND");
    ASSERT_NE(chat, nullptr);
    add(chat, "S1", "the plan for monday");
    add(chat, "X1", "lunch?");
    add(chat, "S2", "new plan");
    add(chat, "S3", "Plan approved");
    TNY_chat_find* find = chat->FC_find;
    QTest::mouseClick(chat->BTN_top_search, Qt::LeftButton);
    ASSERT_TRUE(find->PA_search->isVisible());
    find->ED_search->SetText("plan");
    work.clear();
    enter(chat);
    EXPECT_EQ(work, QStringList{"100003:R_FIND:form:"});
    // The main window's query answer, oldest first, a key twice.
    for (const char* key : {"S1", "S2", "S2", "S3"}) chat->PL_add_chat_find_list(key);
    chat->PL_find_chat_data(true);
    grab(chat, "chat_room_search");
    EXPECT_EQ(find->counter(), "3/3");
    EXPECT_TRUE(find->BTN_srh_up->isEnabled());
    EXPECT_FALSE(find->BTN_srh_down->isEnabled());
    QTest::mouseClick(find->BTN_srh_up, Qt::LeftButton);
    EXPECT_EQ(find->counter(), "2/3");
    QTest::mouseClick(find->BTN_srh_up, Qt::LeftButton);
    EXPECT_EQ(find->counter(), "1/3");
    EXPECT_FALSE(find->BTN_srh_up->isEnabled());
    enter(chat);
    EXPECT_EQ(find->counter(), "3/3");
    EXPECT_FALSE(find->BTN_srh_down->isEnabled());
    EXPECT_EQ(work.size(), 1);  // every hit was loaded
    EXPECT_FALSE(find->dimmed());

    // A hit older than the loaded lines dims the window and reloads around it.
    find->ED_search->SetText("monday plan");
    enter(chat);
    chat->PL_add_chat_find_list("OLD1");
    chat->PL_find_chat_data(true);
    EXPECT_TRUE(find->dimmed());
    EXPECT_EQ(work.mid(1),
              (QStringList{"100003:R_FIND:form:", "100001:R_FIND|OLD1:CHAT_FORM:FALSE"}));
    chat->PL_enable_form();
    EXPECT_FALSE(find->dimmed());

    // No hits.
    find->ED_search->SetText("nothing");
    enter(chat);
    chat->PL_find_chat_data(false);
    EXPECT_EQ(hints().value(0), dictionary_text(99020));

    QTest::mouseClick(find->BTN_srh_close, Qt::LeftButton);
    EXPECT_FALSE(find->PA_search->isVisible());
    EXPECT_TRUE(find->ED_search->Text().isEmpty());
    EXPECT_TRUE(find->counter().isEmpty());
    EXPECT_TRUE(find->FC_prev_find_data.isEmpty());
    EXPECT_EQ(find->FC_find_chat_linekey.count(), 0);
    // The same word again queries anew.
    QTest::mouseClick(chat->BTN_top_search, Qt::LeftButton);
    find->ED_search->SetText("plan");
    enter(chat);
    EXPECT_EQ(work.last(), "100003:R_FIND:form:");
}

TEST_F(RoomSearch, ADoubleClickedWordOfATextLineGoesIntoTheInputBox) {
    TFM_chat* chat = open("R_DBL");
    ASSERT_NE(chat, nullptr);
    add(chat, "D1", "budget review");
    TNYChatLineInfo* L = find_chat_line_of_key(chat->VIEW_chat, "D1");
    ASSERT_NE(L, nullptr);
    ASSERT_TRUE(chat->VIEW_chat->OnNYChatDblClick);
    chat->VIEW_chat->OnNYChatDblClick(chat->VIEW_chat, "budget", L->DrawLineInfo, 0);
    EXPECT_TRUE(chat->ED_chat->Text().isEmpty());  // off by default
    update_config([](TNY_dadi_config& c) { c.Env_chat_dbl_click_to_copy = true; });
    chat->VIEW_chat->OnNYChatDblClick(chat->VIEW_chat, "budget", L->DrawLineInfo, 0);
    chat->VIEW_chat->OnNYChatDblClick(chat->VIEW_chat, "review", L->DrawLineInfo, 0);
    EXPECT_EQ(chat->ED_chat->Text(), "budget review ");
}

TEST_F(RoomSearch, TheRemotePcCardAcceptsWhenTheShareStartsAndRejectsOtherwise) {
    bool starts = false;
    const TNY_chat_window_calls saved_calls = chat_window_calls();
    auto calls = saved_calls;
    calls.shell.start_pcshare = [&](bool, TNY_chat_room_item*, const QString&,
                                    const TNY_remote_info&) { return starts; };
    set_chat_window_calls(calls);
    remote_info().user_id = "lee";
    remote_info().chat_data = "REQ-DATA";
    TFM_chat* chat = open("R_REMOTE");
    ASSERT_NE(chat, nullptr);
    auto add_card = [&](const QString& key) {
        TNYChatLineData d;
        init_chat_line_data(d);
        d.Linekey = key;
        d.sender_id = "lee";
        d.AcceptKind = rdakRemote;
        return chat->VIEW_chat->add_accept(d, "remote", false);
    };
    for (bool start : {false, true}) {
        starts = start;
        TNYChatLineInfo* card = add_card(start ? "RC2" : "RC1");
        TNYChatLinkInfo link;
        link.kind = rvlkBtn1;
        chat->VIEW_chat->OnLink(chat->VIEW_chat, card, card->DrawLineInfo, &link, {}, {});
    }
    ASSERT_TRUE(wait_sent(15014, 1));
    ASSERT_TRUE(wait_sent(15013, 1));
    pump(20);
    // Both cards went; what the view shows besides them is the sent commands' own lines.
    EXPECT_EQ(find_chat_line_of_key(chat->VIEW_chat, "RC1"), nullptr);
    EXPECT_EQ(find_chat_line_of_key(chat->VIEW_chat, "RC2"), nullptr);
    remote_info() = {};
    set_chat_window_calls(saved_calls);
}

}  // namespace
