// Opening chat room windows: new rooms from picked users, the user check, binding a room,
// read-only rooms, blink mode and closing.
#include "config/color_text.h"
#include "core/cipher_hash.h"
#include "model/friends.h"
#include "room_fixture.h"

namespace {

using RoomOpen = RoomTest;

TEST_F(RoomOpen, NewRoomHoldsOwnIdSortedAndASecondOpenOnlyBringsItForward) {
    TNY_chat_open_users users = users_of({"park", "lee"});
    TNY_form* form = PL_show_chat_form(nullptr, false, ucom_plain, &users, {}, {}, false, {});
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(chat_opener_working());
    TFM_chat* chat = chat_of(form);
    TNY_chat_room_item* room = chat->room_item();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->Fattend_ids, "kim|lee|park");
    EXPECT_EQ(room->Fchat_gubun, "chat");
    EXPECT_EQ(room->Fform, form);
    EXPECT_EQ(chat->form_key(), "chat_form_" + room->room_key());
    EXPECT_EQ(forms.find_form_type(uft_chat), 1);
    EXPECT_TRUE(chat->FC_first_load_data);  // a new room loads no history
    EXPECT_TRUE(work.isEmpty());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chat));
    pump(50);
    EXPECT_EQ(chat->BTN_top_title->Caption(), "Lee, Park");
    grab(chat, "chat_room_new");

    EXPECT_EQ(PL_show_chat_form(room, false, ucom_plain, nullptr, {}, {}, false, {}), form);
    EXPECT_EQ(chat_window_count(), 1);
    EXPECT_FALSE(chat->FC_use_history);
}

TEST_F(RoomOpen, AnExistingRoomOpenedInANewWindowAsksForItsHistory) {
    TNY_chat_room_item* room = side->room("R_HIST", "kim|lee", 1);
    TFM_chat* chat =
        chat_of(PL_show_chat_form(room, false, ucom_plain, nullptr, {}, {}, false, {}));
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->FC_use_history);
    EXPECT_EQ(work, QStringList{"100001:R_HIST:CHAT_FORM:TRUE"});
}

TEST_F(RoomOpen, OwnIdAloneOpensAChatWithOneself) {
    TNY_chat_open_users users = users_of({"kim"});
    make_chat_user("kim");
    TFM_chat* chat =
        chat_of(PL_show_chat_form(nullptr, false, ucom_plain, &users, {}, {}, false, {}));
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->room_item()->Fattend_ids, "kim|kim");
    EXPECT_EQ(chat->BTN_top_count->Caption(), fill_text_argument(dictionary_text(8000135), "1"));
}

TEST_F(RoomOpen, ATitleMakesATitledRoomUnderAFreshKey) {
    TNY_chat_open_users a = users_of({"lee"}), b = users_of({"lee"});
    TFM_chat* first =
        chat_of(PL_show_chat_form(nullptr, false, ucom_plain, &a, "Launch", {}, false, {}));
    TFM_chat* second =
        chat_of(PL_show_chat_form(nullptr, false, ucom_plain, &b, "Launch", {}, false, {}));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->room_item()->Froom_type, 3);
    EXPECT_NE(first->room_item()->room_key(), second->room_item()->room_key());
}

TEST_F(RoomOpen, ABlockedOpenerFreesThePickedEntriesAndGivesNothing) {
    update_config([](TNY_dadi_config& c) { c.Env_use_block_chat = true; });
    TNY_chat_open_users users;
    auto* pick = new TNY_select_users;
    pick->user_id = "lee";
    users.picked.push_back(pick);
    EXPECT_EQ(PL_show_chat_form(nullptr, false, ucom_plain, &users, {}, {}, false, {}), nullptr);
    EXPECT_EQ(users.picked.front(), nullptr);
    EXPECT_FALSE(chat_opener_working());
    EXPECT_EQ(chat_window_count(), 0);
}

TEST_F(RoomOpen, TheOpenerRefusesToRunInsideItself) {
    // The main window's room loader runs while the opener makes a room; an opening asked for
    // meanwhile is refused and frees its picked entries.
    TNY_form* inner = reinterpret_cast<TNY_form*>(1);
    TNY_select_users* inner_pick = nullptr;
    chat_window_calls().main.select_chat_collect_room_key = [&](const QString&, const QString&) {
        TNY_chat_open_users again;
        inner_pick = new TNY_select_users;
        inner_pick->user_id = "park";
        again.picked.push_back(inner_pick);
        inner = PL_show_chat_form(nullptr, false, ucom_plain, &again, {}, {}, false, {});
        inner_pick = again.picked.front();
        return static_cast<TNY_chat_room_item*>(nullptr);
    };
    TNY_chat_open_users users = users_of({"lee"});
    TFM_chat* chat =
        chat_of(PL_show_chat_form(nullptr, false, ucom_plain, &users, {}, {}, false, {}));
    EXPECT_NE(chat, nullptr);
    EXPECT_EQ(inner, nullptr);
    EXPECT_EQ(inner_pick, nullptr);
    EXPECT_FALSE(chat_opener_working());
    // The window goes, the room forgets it.
    TNY_chat_room_item* room = chat->room_item();
    delete chat;
    EXPECT_EQ(room->Fform, nullptr);
}

TEST_F(RoomOpen, UserCheckRefusesTooManyUsersAndRefusedUsers) {
    for (int i = 1; i <= 6; ++i) make_chat_user(QStringLiteral("u%1").arg(i), false);
    struct Case {
        int limit;
        QString ids;
        bool answer;
        QString hint;
    };
    const std::vector<Case> cases = {
        {1, "lee|park", false, fill_text_argument(dictionary_text(21029), "1")},
        {0, "lee|park", true, {}},
        {1000, "u1", false, fill_text_argument(dictionary_text(25506), "U1")},
        {1000, "u1|u2|u3|u4|u5|u6", false,
         fill_text_argument(dictionary_text(25506),
                            "U1 " + fill_text_argument(dictionary_text(3110), "5"))},
        // One refused among others: the others still open a room.
        {1000, "u1|lee", true, fill_text_argument(dictionary_text(25506), "U1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids.toStdString());
        side->calls.clear();
        update_config([&](TNY_dadi_config& cfg) { cfg.Env_max_send_chat_cnt = c.limit; });
        QString accepted;
        int offline = 0;
        EXPECT_EQ(
            check_chat_invite_users(nullptr, c.ids, accepted, offline, nullptr, nullptr, false),
            c.answer);
        EXPECT_EQ(hints(), c.hint.isEmpty() ? QStringList{} : QStringList{c.hint});
    }
}

TEST_F(RoomOpen, InvitationsCountTheRoomAndALimitOfZeroLimitsNothing) {
    TNY_chat_room_item* room = side->room("R_INV", "kim|lee|park", 2);
    make_chat_user("choi");
    QString accepted;
    int offline = 0;
    update_config([](TNY_dadi_config& c) { c.Env_max_send_chat_cnt = 3; });
    EXPECT_FALSE(check_chat_invite_users(nullptr, "choi", accepted, offline, nullptr, room, false));
    update_config([](TNY_dadi_config& c) { c.Env_max_send_chat_cnt = 0; });
    EXPECT_TRUE(check_chat_invite_users(nullptr, "choi", accepted, offline, nullptr, room, false));
    EXPECT_EQ(accepted, "choi|");
    side->calls.clear();
    EXPECT_TRUE(
        check_chat_invite_users(nullptr, "lee|choi", accepted, offline, nullptr, room, false));
    EXPECT_EQ(accepted, "choi|");
    EXPECT_EQ(hints(), QStringList{dictionary_text(600235)});
    // Through the room's window, a member already there is named as well.
    side->calls.clear();
    TFM_chat* chat =
        chat_of(PL_show_chat_form(room, false, ucom_plain, nullptr, {}, {}, false, {}));
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(
        check_chat_invite_users(chat, "lee|choi", accepted, offline, nullptr, nullptr, false));
    EXPECT_EQ(accepted, "choi|");
    EXPECT_TRUE(hints().contains(dictionary_text(600235)));
}

TEST_F(RoomOpen, SearchResultsAdmitUsersOfAnyStatus) {
    TNY_contacts_item* waiting = make_chat_user("choi");
    waiting->user_f_status = "W";
    TNY_chat_open_users plain = users_of({"choi"}), search = users_of({"choi"});
    EXPECT_EQ(PL_show_chat_form(nullptr, false, ucom_plain, &plain, {}, {}, false, {}) != nullptr,
              true);  // a room of the own user alone: choi was skipped
    TFM_chat* chat =
        chat_of(PL_show_chat_form(nullptr, false, ucom_plain, &search, {}, {}, false, "SRH_USER"));
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->room_item()->Fattend_ids, "choi|kim");
}

TEST_F(RoomOpen, InvitingIntoAPairRoomStartsAGroupRoomAndInvitesThere) {
    TNY_chat_room_item* pair = side->room("R_PAIR", "kim|lee", 1);
    TNY_chat_open_users users = users_of({"park"});
    TFM_chat* chat =
        chat_of(PL_show_chat_form(pair, false, ucom_invite, &users, {}, {}, false, {}));
    ASSERT_NE(chat, nullptr);
    EXPECT_NE(chat->room_item(), pair);
    EXPECT_EQ(chat->room_item()->Fattend_ids, "kim|lee|park");
    ASSERT_TRUE(wait_sent(15001, 1));
    EXPECT_EQ(sent_cmd(15001).front().room_key, chat->room_item()->room_key());
    EXPECT_EQ(pair->Fform, nullptr);
}

TEST_F(RoomOpen, BindingNamesTheGeometryAndColoursARoomWithoutSettings) {
    TNY_chat_room_item* leave = side->room("R_EIGHT", "kim|lee|park", 8);
    TNY_chat_room_item* group = side->room("R_GROUP", "kim|lee|park", 2);
    TFM_chat* a = chat_of(PL_show_chat_form(leave, false, ucom_plain, nullptr, {}, {}, false, {}));
    TFM_chat* b = chat_of(PL_show_chat_form(group, false, ucom_plain, nullptr, {}, {}, false, {}));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->FC_back_color, "$00D9C7B2");
    EXPECT_EQ(b->FC_back_color, color_to_text(config()->Env_skin_color));
    // The input box writes in the room font and keeps pasted pictures in the room's folder.
    EXPECT_EQ(b->ED_chat->Font().Name, b->FC_chat_font.FontName);
    EXPECT_EQ(b->ED_chat->cachePath, group->Froom_cache_clip_dir);
    EXPECT_FALSE(group->Froom_cache_clip_dir.isEmpty());
    update_config([](TNY_dadi_config& c) { c.Env_use_chat_common_config = true; });
    b->Setroom_item(group);
    EXPECT_EQ(b->form_key(), "chat_form");
}

TEST_F(RoomOpen, AReadOnlyRoomDisablesEveryButtonAndSaysWhy) {
    TNY_chat_room_item* room = side->room("R_OUT", "kim|lee|park", 2);
    room->Froom_state = "O";
    TFM_chat* chat =
        chat_of(PL_show_chat_form(room, false, ucom_plain, nullptr, {}, {}, false, {}));
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(side->pump_until(2000, [&] { return !chat->ED_chat->isEnabled(); }));
    EXPECT_FALSE(chat->BTN_send->isEnabled());
    EXPECT_FALSE(chat->BTN_top_more->isEnabled());
    EXPECT_EQ(chat->ED_chat->EmptyText(), dictionary_text(8000346));
}

TEST_F(RoomOpen, ABlinkRoomShowsNothingUntilBroughtUpThenLoadsAndSendsItsUnreadKeys) {
    TNY_chat_room_item* room = side->room("R_BLINK", "kim|lee", 1);
    TFM_chat* chat = chat_of(PL_show_chat_form(room, false, ucom_plain, nullptr, {}, {}, true, {}));
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->FC_blink_form);
    EXPECT_FALSE(chat->isVisible());
    EXPECT_TRUE(work.isEmpty());
    ASSERT_TRUE(push_line(0, room, "lee", "are you there", "1700000000000101"));
    EXPECT_EQ(chat->VIEW_chat->LineCount(), 0);
    EXPECT_TRUE(sent_cmd(15031).empty());  // a hidden window reads nothing

    chat->PL_blinked_chat_show(false);
    EXPECT_FALSE(chat->FC_blink_form);
    EXPECT_TRUE(chat->isVisible());
    EXPECT_EQ(work, QStringList{"100001:R_BLINK:CHAT_FORM:TRUE"});
    // The main window's history handler loads the lines and marks the window loaded.
    TNY_chat_params history = line("1700000000000101", "U", "lee", "are you there");
    EXPECT_NE(chat->PL_add_chat(&history, nullptr, true), nullptr);
    chat->Setfirst_load_data(true);
    chat->activateWindow();
    ASSERT_TRUE(wait_sent(15031, 1));
    EXPECT_EQ(sent_cmd(15031).front().line_key, "ALL_UNREAD_KEY");
}

TEST_F(RoomOpen, ARoomThatAnnouncesLeavingClosesOnTheSecondRequest) {
    TNY_chat_room_item* room = side->room("R_LEAVE", "kim|lee|park", 8);
    TFM_chat* chat =
        chat_of(PL_show_chat_form(room, false, ucom_plain, nullptr, {}, {}, false, {}));
    ASSERT_NE(chat, nullptr);
    QPointer<TFM_chat> alive = chat;
    EXPECT_FALSE(chat->close());
    ASSERT_TRUE(wait_sent(15002, 1));
    EXPECT_TRUE(chat->FC_send_say_goodbye);
    EXPECT_TRUE(chat->close());
    pump(20);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(room->Fform, nullptr);
    EXPECT_EQ(sent_cmd(15002).size(), 1u);
}

TEST_F(RoomOpen, ClosingWaitsForTheFetchAndLetsGoOfTheRoom) {
    TNY_chat_open_users users = users_of({"lee", "park"});
    TFM_chat* chat =
        chat_of(PL_show_chat_form(nullptr, false, ucom_plain, &users, {}, {}, false, {}));
    ASSERT_NE(chat, nullptr);
    TNY_chat_room_item* room = chat->room_item();
    const QString key = room->room_key();
    room->Ffetch_working = true;
    EXPECT_FALSE(chat->close());
    EXPECT_EQ(room->Fform, chat);
    room->Ffetch_working = false;
    EXPECT_TRUE(chat->close());
    EXPECT_EQ(forms.find_form_type(uft_chat), 0);
    // A room with its row stays listed; it no longer points at the window.
    if (TNY_chat_room_item* left = chat_room_list_main().get_chat_item_in_chattingroom(key))
        EXPECT_EQ(left->Fform, nullptr);
}

}  // namespace
