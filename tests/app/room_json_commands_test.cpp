// The open-room, agile-room and contact commands that the NS peer pushes, answered by the
// assembled main window: checked in the room lists, the rooms' transcripts and the hints.
#include "main_window/room_json_commands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTest>
#include <QtEndian>

#include "app/chat_tab_wiring.h"
#include "app/compose_dispatch.h"
#include "app/layout_wiring.h"
#include "app/phone_wiring.h"
#include "app/room_windows.h"
#include "app/view_kinds_calls.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "client_fixture.h"
#include "config/dadi_config.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/fetch_rows.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/input_form.h"
#include "fetch/chat_collect_requests.h"
#include "fetch/fetch_client.h"
#include "layout/find_edits.h"
#include "layout/main_layout.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "model/user_names.h"
#include "msgbox/view_kinds.h"
#include "net/rest_auth.h"
#include "ns/ns_client.h"
#include "ns/ns_test_client.h"
#include "peers/fetch_peer.h"
#include "peers/http_peer.h"
#include "peers/ns_peer.h"
#include "popups/on_ny_popup.h"
#include "room/chat_form.h"
#include "room/chat_form_open.h"
#include "room/room_services.h"
#include "rows/chat_line_builders.h"
#include "views/chat_tab.h"
#include "web/popup_alerts.h"

namespace {

// The texts of the joined, new-owners and left lines.
constexpr int kJoined = 8000276, kOwners = 8000352, kLeft = 2520;

// Every query for an open room gets this same row, with the asked key echoed in room_key. So O1
// and O3 both load with the members kim and lee and the owner kim, and the tests below count their
// changes from those values.
TFetchPeerOptions open_room_rows() {
    TFetchPeerOptions o;
    o.queries = {{"GET_OPEN_CHAT_ROOM_INFO",
                  "select :ROOM_KEY room_key, 'kim|lee|' chat_entry_ids, 'open' chat_gubun, "
                  "2 room_type, 'Team talk' open_title, 'kim' open_owner"}};
    return o;
}

// Joins three ends: a fetch peer that answers row queries, an NS peer that pushes commands over a
// logged-in connection, and the main window that handles them. A push only sends, so the tests
// pump the receive queue until the effect shows and check after that.
class RoomJsonCommands : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        start();
        // Made before the config is changed, because the port it listens on goes into the config.
        fetch = std::make_unique<TFetchPeer>(open_room_rows());
        update_config([&](TNY_dadi_config& c) {
            c.Env_visible_right_tab = true;
            c.Env_use_picture = false;
            c.Env_fetch_ip = "127.0.0.1";
            c.Env_fetch_port = fetch->port();
            c.Env_chat_open_join = c.Env_chat_open_leave = true;
        });
        set_own_user_id("kim");
        set_login_digest(get_sha256_text("kim", 1, true));
        {
            // The lock covers this one assignment and ends with the block, before the contacts are
            // registered below.
            TNY_registry_lock lock;
            self_contacts_item().user_id = "kim";
        }
        // Names are the ids in upper case, so a check can tell a name from an id: park reads as
        // PARK in a line. Users left out here, such as choi and zed, have no contact to take a
        // name from.
        for (const char* id : {"kim", "lee", "park"}) {
            auto* user = new TNY_contacts_item();
            user->user_id = id;
            user->user_name = QString::fromLatin1(id).toUpper();
            user->user_chat_enabled = true;
            register_contacts_item(user, false);
        }
        install_chat_collect_requests();
        install_room_window_block();
        TFM_main& w = window();
        w.resize(1100, 700);
        compose_main_dispatch(w);
        tab = compose_chat_tab(w);
        compose_main_layout(w);
        install_phone_window_calls();
        // The hints and person searches on their way, the real ones left out.
        TNY_chat_window_calls& calls = chat_window_calls();
        // The call table is shared and outlives the fixture, so the real entries are kept here and
        // put back in TearDown; the replacements capture this fixture.
        hint_before = calls.shell.display_hint;
        search_before = calls.main.search_ps;
        // A hint is kept as its text, a slash and its milliseconds, so one shown for three seconds
        // ends in "/3000". The other arguments are dropped.
        calls.shell.display_hint = [this](TNY_form*, const QString& text, const QString&, int ms) {
            hints << text + "/" + QString::number(ms);
        };
        calls.main.search_ps = [this](const QString& ids, void*) { searched << ids; };

        // The settings must name the peer's port before the client logs in. A failed assertion
        // here ends SetUp and skips the test body, but TearDown still runs, which is why it checks
        // ns for null.
        point_ns_settings_at(ns_peer.port());
        ns = ns_client();
        ASSERT_NE(ns, nullptr);
        ns->set_user_id("kim");
        ASSERT_TRUE(login_test_ns_client(*ns));
        // Packets go to the window's own handler, as in the assembled client. The lambda holds a
        // reference to the window, so TearDown takes it off before anything is released.
        ns->FOnProcessRecieved = [&w](TNY_ns_packet_object* s, TNY_message_recieved_data& r) {
            w.PL_ns_processRecieved(s, r);
        };
    }
    void TearDown() override {
        if (ns) {
            // Detached before the disconnect, so that a late packet can't reach a window that is
            // being taken down.
            ns->FOnProcessRecieved = nullptr;
            ns->DisConnectNormal();
        }
        chat_window_calls().shell.display_hint = hint_before;
        chat_window_calls().main.search_ps = search_before;
        // The chat windows are collected first and deleted afterwards. Deleting one may take
        // another with it; its QPointer is then null, and deleting null does nothing.
        QList<QPointer<QWidget>> opened;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<TFM_chat*>(top)) opened << top;
        for (const QPointer<QWidget>& top : opened) delete top.data();
        release_phone_window_calls();
        release_main_dispatch();
        release_main_layout();
        release_chat_tab();
        chat_room_list_open().clear_all_chat_rooms();
        chat_room_list_agile().clear_all_chat_rooms();
        {
            TNY_registry_lock lock;
            self_contacts_item().user_id.clear();
        }
        set_login_digest({});
        ClientTest::TearDown();
        free_all_contacts_items();
    }
    // Finds the top-level chat window that holds this very room object, or null. Hidden windows
    // are found too, so a test that needs a visible one must check that separately.
    static TFM_chat* chat_window_of(const TNY_chat_room_item* room) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<TFM_chat*>(top); w && w->room_item() == room) return w;
        return nullptr;
    }
    // The transcript's lines that read the dictionary text made with the name.
    static int lines_of(TFM_chat* chat, int text_number, const QString& name) {
        // Builds the full line as the client would show it and compares whole texts, so a line
        // that merely contains the name isn't counted.
        const QString text = fill_text_arguments(dictionary_text(text_number), name);
        int n = 0;
        for (int i = 0; i < chat->VIEW_chat->LineCount(); ++i)
            if (const TNYChatLineInfo* line = chat->VIEW_chat->PeekChatLineInfo(i);
                line && line->Text == text)
                ++n;
        return n;
    }
    // Returns whether the peer could send, not whether the client has handled the command.
    bool push(int command, const QString& json) { return ns_peer.push(command, json.toUtf8()); }
    // Puts the room A1 straight into the agile list, with kim, lee and park as members and the
    // title Board, without a query to the fetch peer. The list holds the room, and TearDown clears
    // the list.
    TNY_chat_room_item* agile_room() {
        TNY_dadi_fetch_fields row;
        row.AddString("room_key", "A1");
        row.AddString("room_entry_ids", "kim|lee|park");
        row.AddString("chat_gubun", "agile");
        row.AddString("agile_code", "AG1");
        row.AddString("agile_title", "Board");
        row.AddInteger("room_type", 2);
        return chat_room_list_agile().create_room_item(utnck_insert, row, 0, false, false, true,
                                                       false, true);
    }

    std::unique_ptr<TFetchPeer> fetch;
    TNsPeer ns_peer;
    TNY_ns_packet_object* ns = nullptr;
    TNY_chat_tab* tab = nullptr;
    QStringList hints, searched;
    decltype(TNY_shell_calls::display_hint) hint_before;
    decltype(TNY_main_form_calls::search_ps) search_before;
};

// Follows one open room through its life: created by the user, joined by another, its owners
// changed, then renamed. Each step starts from the state the step before left, so their order
// matters.
TEST_F(RoomJsonCommands, AnOpenRoomTheUserCreatedOpensAndAnotherUserJoinsItOnce) {
    ASSERT_TRUE(push(4661, R"({"create_user_id":"kim","result":"100","room_key":"O1"})"));
    TNY_chat_room_item* room = nullptr;
    // The predicate stores the room it finds, so room is set once the wait succeeds. It asks for
    // both the list entry and the window, as the entry may be there before the window is.
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] {
        room = chat_room_list_open().get_chat_item_in_chattingroom("O1");
        return room && chat_window_of(room);
    }));
    TFM_chat* chat = chat_window_of(room);
    ASSERT_NE(chat, nullptr);
    // The members as the server lists them.
    EXPECT_EQ(room->Fattend_ids, "kim|lee");

    // Park joins twice: one member more, a joined line each time.
    const QString join = R"({"user_id":"park","room_key":"O1","result":"100"})";
    ASSERT_TRUE(push(4670, join));
    // Waiting for the first line before the second push keeps the two joins apart: the count must
    // go from 1 to 2, while park stays in the member ids once.
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] { return lines_of(chat, kJoined, "PARK") == 1; }));
    ASSERT_TRUE(push(4670, join));
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] { return lines_of(chat, kJoined, "PARK") == 2; }));
    EXPECT_EQ(room->Fattend_ids.split('|', Qt::SkipEmptyParts).count("park"), 1);
    EXPECT_TRUE(searched.contains("park"));

    // Owners change only when named; the owner command adds its line.
    ASSERT_TRUE(push(4667, R"({"room_key":"O1","del_owners":"kim"})"));
    ASSERT_TRUE(push(4667, R"({"room_key":"O1","add_owners":"\"lee\""})"));
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] { return room->Fopen_owner == "lee"; }));
    // Command 4667 changes the owner without a line in the transcript. Command 4663 below writes
    // one, and its park takes the place of lee instead of being appended.
    EXPECT_EQ(lines_of(chat, kOwners, "LEE"), 0);
    ASSERT_TRUE(push(4663, R"({"room_key":"O1","add_owners":"park"})"));
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] { return lines_of(chat, kOwners, "PARK") == 1; }));
    EXPECT_EQ(room->Fopen_owner, "park");
    QDir().mkpath(NY_SCREENS_DIR);
    chat->grab().save(QStringLiteral(NY_SCREENS_DIR "/open_room_joined_and_owner.png"));
    // The owners as the server sends them back, an array of ids.
    ASSERT_TRUE(push(4667, R"({"room_key":"O1","del_owners":["park"],"add_owners":["lee"]})"));
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] { return room->Fopen_owner == "lee"; }));

    // Not an object, or another room: nothing changes.
    ASSERT_TRUE(push(4666, R"(["room_key","O1"])"));
    ASSERT_TRUE(push(4666, R"({"room_key":"O9","room_title":"Other"})"));
    ASSERT_TRUE(push(4666, R"({"room_key":"O1","room_title":"New name","description":"d"})"));
    // The two pushes before have no effect to wait for, so the wait is on the third one, the only
    // one that names O1 in an object.
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] { return room->Fopen_title == "New name"; }));
    EXPECT_EQ(room->Fopen_desc, "d");
    // The list entry and its line info are pointers, checked before they are read. The title is
    // the first field of Subject, up to the first bar.
    ASSERT_TRUE(room->Fchat_list_item && room->Fchat_list_item->Flineinfo);
    EXPECT_EQ(room->Fchat_list_item->Flineinfo->extra().Subject.section('|', 0, 0), "New name");
}

// The outgoing direction: the call behind the member list is made directly and the packet is read
// at the peer. The ids must be JSON arrays even for a single owner, though incoming commands may
// also carry plain strings.
TEST_F(RoomJsonCommands, TheOwnerChangeOfTheMemberListGoesOutWithArraysOfIds) {
    install_view_kinds_calls();
    ASSERT_TRUE(view_kinds_calls().change_open_owner);
    view_kinds_calls().change_open_owner("O1", "kim", "park");
    ASSERT_TRUE(ns_peer.wait_count(4663, 1, 3000));
    // The peer keeps every packet it received, so those with other commands are skipped.
    for (const TPeerPacket& p : ns_peer.received()) {
        if (p.command != 4663) continue;
        // The JSON doesn't fill the whole body, so it is cut out from the first opening brace to
        // the last closing one. That works because the body holds a single object.
        const QByteArray body = p.body.mid(p.body.indexOf('{'));
        const QJsonObject o =
            QJsonDocument::fromJson(body.left(body.lastIndexOf('}') + 1)).object();
        EXPECT_EQ(o.value("del_owners").toArray(), QJsonArray{"kim"});
        EXPECT_EQ(o.value("add_owners").toArray(), QJsonArray{"park"});
        EXPECT_EQ(o.value("room_key").toString(), "O1");
        EXPECT_EQ(o.value("user_id").toString(), "kim");
    }
}

TEST_F(RoomJsonCommands, JoiningAnOpenRoomOneselfLoadsItOnlyOnSuccess) {
    // The refused join is pushed first. Once O3 is in the list, O2 has had its turn, so its
    // absence means something. The fetch peer would have answered for O2 as well; only the result
    // 200 instead of 100 keeps it out.
    ASSERT_TRUE(push(4670, R"({"user_id":"kim","room_key":"O2","result":"200"})"));
    ASSERT_TRUE(push(4670, R"({"user_id":"kim","room_key":"O3","result":"100"})"));
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] {
        return chat_room_list_open().get_chat_item_in_chattingroom("O3") != nullptr;
    }));
    EXPECT_EQ(chat_room_list_open().get_chat_item_in_chattingroom("O2"), nullptr);
    // No window opens for a join, and no other user is searched.
    EXPECT_EQ(chat_window_of(chat_room_list_open().get_chat_item_in_chattingroom("O3")), nullptr);
    EXPECT_TRUE(searched.isEmpty());
}

TEST_F(RoomJsonCommands, AnAgileMemberLeavesWithALineAndTheUserLeavingClearsTheRooms) {
    TNY_chat_room_item* room = agile_room();
    ASSERT_NE(room, nullptr);
    // The window must be open before the member leaves, as the left line is looked for in its
    // transcript.
    ASSERT_NE(PL_show_chat_form(room, false, ucom_plain, nullptr, {}, {}, false, {}), nullptr);
    TFM_chat* chat = chat_window_of(room);
    ASSERT_NE(chat, nullptr);

    // Event names are taken in either case: del_user here, DEL_USER further down. Taking lee out
    // of kim, lee and park leaves the other two in their order.
    ASSERT_TRUE(push(4660, R"({"event":"del_user","agile_roomkey":"A1","del_user_id":"lee"})"));
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] { return lines_of(chat, kLeft, "LEE") == 1; }));
    EXPECT_EQ(room->Fattend_ids.split('|', Qt::SkipEmptyParts), (QStringList{"kim", "park"}));

    // A stopped room's window closes; the room stays in the list.
    QPointer<TFM_chat> window_guard(chat);
    ASSERT_TRUE(push(4660, R"({"event":"STOP_ROOM","agile_roomkey":"A1"})"));
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] { return room->Froom_state == "S"; }));
    EXPECT_TRUE(run_until([&] { return window_guard.isNull() || !window_guard->isVisible(); }));
    // The same object must still be in the list, not a new one with the same key.
    ASSERT_EQ(chat_room_list_agile().get_chat_item_in_chattingroom("A1"), room);

    // The user leaving himself: the agile rooms are cleared and read again.
    ASSERT_TRUE(push(4660, R"({"event":"DEL_USER","agile_roomkey":"A1","del_user_id":"kim"})"));
    // Only the lookup by key is used from here on, because clearing the list ends the life of the
    // room that the local pointer names.
    EXPECT_TRUE(pump_recv_queue_until(3000, [&] {
        return chat_room_list_agile().get_chat_item_in_chattingroom("A1") == nullptr;
    }));
}

TEST_F(RoomJsonCommands, AgileEventsRenameTheRoomAddAMemberOnceAndDeleteTheShownRoom) {
    TNY_chat_room_item* room = agile_room();
    ASSERT_NE(room, nullptr);
    // The tab is pointed at the room by hand, so that the deletion at the end has something to
    // reset: the tab's room pointer and the visible chat panel.
    tab->chat_tab_room = room;
    tab->PA_tab_right_chat_form->setVisible(true);

    ASSERT_TRUE(
        push(4660, R"({"event":"change_room_title","agile_roomkey":"A1","agile_name":""})"));
    ASSERT_TRUE(
        push(4660, R"({"event":"CHANGE_ROOM_TITLE","agile_roomkey":"A1","agile_name":"Plans"})"));
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] { return room->Fagile_title == "Plans"; }));
    // For an agile room the members text carries the title, so it must change along with it.
    EXPECT_EQ(room->Froom_members, "Plans");

    const QString add = R"({"event":"ADD_USER","agile_roomkey":"A1","add_user_id":"choi"})";
    ASSERT_TRUE(push(4660, add));
    ASSERT_TRUE(push(4660, add));
    // Each add asks for the person again, even when the member is already there. Two searches
    // therefore show that both pushes were handled, and only then does the count of one prove that
    // the second added nothing.
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] { return searched.size() == 2; }));
    EXPECT_EQ(searched, (QStringList{"choi", "choi"}));
    EXPECT_EQ(room->Fattend_ids.split('|', Qt::SkipEmptyParts).count("choi"), 1);

    // The state turns to Y here, where STOP_ROOM in the test above turns it to S.
    ASSERT_TRUE(push(4660, R"({"event":"RESTORE_ROOM","agile_roomkey":"A1"})"));
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] { return room->Froom_state == "Y"; }));

    ASSERT_TRUE(push(4660, R"({"event":"DELETE_ROOM","agile_roomkey":"A1"})"));
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] { return tab->chat_tab_room == nullptr; }));
    // isHidden reads the panel's own flag, while isVisible would also be false just because the
    // window around it isn't shown.
    EXPECT_TRUE(tab->PA_tab_right_chat_form->isHidden());
    EXPECT_EQ(chat_room_list_agile().get_chat_item_in_chattingroom("A1"), nullptr);
}

// The alert has an empty event and names its room under agile_room_key, whereas the events above
// use agile_roomkey. A9 isn't in the list, so only the second push has a room to open.
TEST_F(RoomJsonCommands, AnAgileAlertWithoutEventOpensTheNamedRoomInFront) {
    TNY_chat_room_item* room = agile_room();
    ASSERT_NE(room, nullptr);
    // Set by hand, because the room was put into the list directly and not by a read of the tree.
    tab->TR_agile_chat_list->FFirstReadData = true;
    ASSERT_TRUE(push(4660, R"({"event":"","agile_room_key":"A9"})"));
    ASSERT_TRUE(push(4660, R"({"event":"","agile_room_key":"A1"})"));
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] { return chat_window_of(room) != nullptr; }));
    EXPECT_FALSE(chat_window_of(room)->isHidden());
}

TEST_F(RoomJsonCommands, ContactsAddedOnTheServerClearTheBuddyFindAndShowTheHint) {
    TNY_main_layout& m = window().main_layout();
    // Filled beforehand, so that the empty text at the end shows it was cleared.
    m.finds().FC_find_edit_user_txt = "lee";
    ASSERT_TRUE(push(4858, R"({"type":"success"})"));
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] { return !hints.isEmpty(); }));
    // Without this check a missing dictionary text would be compared with itself below, and the
    // test would pass without a real hint.
    ASSERT_FALSE(is_unassigned_text(dictionary_text(8000667)));
    EXPECT_EQ(hints, QStringList{dictionary_text(8000667) + "/3000"});
    EXPECT_TRUE(m.finds().FC_find_edit_user_txt.isEmpty());
}

// Three clicks get three kinds of answer: a success, JSON that isn't an object, and an error. The
// full request is checked on the first click only.
TEST_F(RoomJsonCommands, TheConferenceButtonMakesTheShownRoomsMeetingOnTheRestServer) {
    // The first answer carries both keys on purpose: success decides, and the error beside it is
    // ignored. The answers are used up in order, one for each request; after them the server
    // returns an empty object.
    std::vector<QByteArray> answers = {R"({"success":"M-1","error":"ignored"})", R"(["success"])",
                                       R"({"error":"busy"})"};
    THttpPeer http([&](const THttpPeerRequest&) {
        THttpPeerReply r;
        r.body = answers.empty() ? QByteArray("{}") : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return r;
    });
    update_config([&](TNY_dadi_config& c) {
        c.Env_use_ssl_handler = false;
        c.Env_http_ip = "127.0.0.1";
        c.Env_http_port = http.port();
        c.Env_api_token = "api-token-9";
    });
    // The tokens belong to the process and not to the fixture, so the former ones are kept and set
    // again at the end.
    const TNY_rest_tokens before = rest_tokens();
    TNY_rest_tokens tokens = before;
    tokens.user_jwt = "jwt-of-kim";
    set_rest_tokens(tokens);
    TNY_dadi_fetch_fields row;
    row.AddString("room_key", "R1");
    row.AddString("room_entry_ids", "kim|lee");
    row.AddString("chat_gubun", "chat");
    row.AddInteger("room_type", 2);
    TNY_chat_room_item* room = chat_room_list_main().create_room_item(utnck_insert, row, 0, false,
                                                                      false, false, false, true);
    ASSERT_NE(room, nullptr);
    tab->chat_tab_room = room;
    // The window and the button are made visible because the meeting is started by a real mouse
    // click.
    window().show();
    tab->PA_tab_right_chat_form->setVisible(true);
    tab->BTN_conference->setVisible(true);

    TNY_dialog_script script;
    // The dialog's answer is one text with bars between its fields; the title, start and password
    // turn up again in the request. The title mixes Korean letters with a tab to exercise the
    // escaping.
    const QString meeting =
        QString::fromUtf8("kim|주간 회의\tplan|20261228010000|20261228020000|pw1");
    // One answer is queued for each of the three clicks.
    for (int i = 0; i < 3; ++i) script.answer(umk_ok, meeting, udk_input);
    // Waits until a dialog has been asked for at all. That stays true after the first click, so
    // the later clicks don't use this and wait for their hints instead.
    const auto click = [&] {
        QTest::mouseClick(tab->BTN_conference, Qt::LeftButton);
        return run_until([&] { return int(script.asked().size()) > 0; }, 3000);
    };
    ASSERT_TRUE(click());
    ASSERT_EQ(script.asked().front().variant, int(uik_meet));
    ASSERT_TRUE(run_until([&] { return http.request_count() == 1; }, 5000));
    const THttpPeerRequest sent = http.requests().front();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/vmeeting_create");
    // Two tokens travel in one request: the configured API token in the header and the user's own
    // token as jwt in the body.
    EXPECT_EQ(sent.header("Authorization"), "Bearer api-token-9");
    // Only plain characters go over the wire; the server reads the escapes back.
    for (const char c : sent.body) EXPECT_TRUE(c >= 32 && c < 127) << int(c);
    EXPECT_TRUE(sent.body.contains("\\uc8fc"));  // the first syllable of the title
    // The tab must go out in its numeric form and not in the short one, though both are valid
    // JSON.
    EXPECT_TRUE(sent.body.contains("\\u0009"));
    EXPECT_FALSE(sent.body.contains("\\t"));
    const QJsonObject o = QJsonDocument::fromJson(sent.body).object();
    // The exact count catches a pair that is added or lost, even one that isn't checked by name
    // here.
    EXPECT_EQ(o.keys().size(), 16);
    EXPECT_EQ(o.value("roomKey").toString(), "R1");
    EXPECT_EQ(o.value("destIDs").toString(), "kim|lee");
    EXPECT_EQ(o.value("title").toString(), QString::fromUtf8("주간 회의\tplan"));
    EXPECT_EQ(o.value("startDate").toString(), "20261228010000");
    EXPECT_EQ(o.value("password").toString(), "pw1");
    EXPECT_EQ(o.value("jwt").toString(), "jwt-of-kim");
    // Compared as JSON values, so the text "true" would not pass for the boolean.
    EXPECT_EQ(o.value("isCamOn"), QJsonValue(true));
    EXPECT_EQ(o.value("sendAlrimDadi"), QJsonValue(false));
    EXPECT_EQ(o.value("innerAttendees").toArray().at(0).toObject(),
              (QJsonObject{{"name", "KIM"}, {"bid", "kim"}}));
    // The order the server reads the pairs in.
    EXPECT_LT(sent.body.indexOf("\"roomKey\""), sent.body.indexOf("\"sendID\""));
    // Looked up in the raw bytes, because a parsed QJsonObject lists its keys sorted and no longer
    // knows the order sent.
    EXPECT_LT(sent.body.indexOf("\"jwt\""), sent.body.indexOf("\"innerAttendees\""));
    // A success is silent; the password and token never reach the log.
    EXPECT_TRUE(hints.isEmpty());
    for (const QString& l : log->lines()) {
        EXPECT_FALSE(l.contains("pw1")) << l.toStdString();
        EXPECT_FALSE(l.contains("jwt-of-kim")) << l.toStdString();
    }
    // An array and an error answer: the user is told each time.
    for (int i = 2; i <= 3; ++i) {
        QTest::mouseClick(tab->BTN_conference, Qt::LeftButton);
        // The success gave no hint, so the second click brings the count to 1 and the third to 2.
        ASSERT_TRUE(run_until([&] { return int(hints.size()) == i - 1; }, 5000)) << i;
    }
    EXPECT_EQ(hints, QStringList(2, dictionary_text(700084) + "/3000"));
    const QString logged = log->lines().join('\n');
    // Both failures show the user the same hint; the log tells them apart. The array is logged as
    // "no json", the error answer with the server's own word.
    EXPECT_TRUE(logged.contains("[PL_create_conference]Error : no json"));
    EXPECT_TRUE(logged.contains("[PL_create_conference]Error : busy"));
    tab->chat_tab_room = nullptr;
    set_rest_tokens(before);
}

TEST_F(RoomJsonCommands, AFinishedTranslationsAlertDownloadsTheFileWhereTheUserChoseOnlyWhole) {
    bool serve = true;
    THttpPeer http([&](const THttpPeerRequest&) {
        THttpPeerReply r;
        r.content_type = "application/octet-stream";
        r.body = "translated bytes";
        // The failed reply still carries a body, so the client has to go by the status and not by
        // whether bytes arrived.
        if (!serve) r.status = 404;
        return r;
    });
    // Files are opened with the command "true", which does nothing, so no real program starts on
    // the downloaded file. The usual opener is set again at the end.
    set_shell_programs("true", "pkexec");
    TNY_dialog_script script;
    const QString saved = dir.path() + "/saved";
    ASSERT_TRUE(QDir().mkpath(saved));
    const auto offer = [&](const QString& session, const QString& file) {
        QString url = http.url("/files/" + file);
        // Slashes are escaped as JSON allows, so the client must undo that before it can ask for
        // the file; the target checked at the peer shows that it did.
        url.replace("/", "\\/");
        const QByteArray json = QString(R"({"session_id":"%1","file_name":"%2",)"
                                        R"("target_lang":"en","url":"%3"})")
                                    .arg(session, file, url)
                                    .toUtf8();
        // The translation result: its JSON's length at 60 of the body, the JSON at 64.
        QByteArray body(64, '\0');
        // The length counts the bytes of the UTF-8 text, in little-endian order.
        qToLittleEndian<qint32>(qint32(json.size()), body.data() + 60);
        return ns_peer.push(4757, body + json);
    };
    const auto click_alert = [&](const QString& session) {
        TNY_PopupForm* alert = nullptr;
        if (!pump_recv_queue_until(5000, [&] {
                // The alert is registered under the session id with its quotes, so the search text
                // for S-7 includes them.
                return (alert = popup_form_list().find_form('"' + session + '"')) != nullptr;
            }))
            return false;
        QDir().mkpath(NY_SCREENS_DIR);
        alert->grab().save(QStringLiteral(NY_SCREENS_DIR "/translated_file_alert.png"));
        QTest::mouseClick(alert, Qt::LeftButton, {}, alert->rect().center());
        return true;
    };

    // A PDF comes as a document: the dialog proposes the bare name, ".docx" is added.
    script.answer(umk_ok, saved + "/en_report", udk_file_dialog);
    ASSERT_TRUE(offer("S-7", "report.PDF"));
    ASSERT_TRUE(click_alert("S-7"));
    ASSERT_TRUE(
        pump_recv_queue_until(5000, [&] { return QFile::exists(saved + "/en_report.docx"); }));
    QFile got(saved + "/en_report.docx");
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), "translated bytes");
    ASSERT_EQ(script.asked().size(), 1u);
    // The proposed name is the target language, an underscore and the file's base name: en and
    // report.PDF give en_report. The upper-case ending must be recognised as a PDF too.
    EXPECT_EQ(script.asked()[0].text("file_name"), "en_report");
    EXPECT_EQ(script.asked()[0].text("folder"), config()->get_download_dir());
    EXPECT_EQ(http.requests().back().target, "/files/report.PDF");

    // A failed download leaves neither the file nor its part behind.
    serve = false;
    script.answer(umk_ok, saved + "/en_notes.txt", udk_file_dialog);
    ASSERT_TRUE(offer("S-8", "notes.txt"));
    ASSERT_TRUE(click_alert("S-8"));
    ASSERT_TRUE(pump_recv_queue_until(5000, [&] { return script.asked().size() == 2; }));
    ASSERT_TRUE(run_until([&] { return http.request_count() == 2; }, 5000));
    // The condition never holds, so this just runs events for 200 ms. A failed download leaves no
    // sign to wait for, and the client needs time to finish before the folder is listed.
    run_until([] { return false; }, 200);
    EXPECT_EQ(QDir(saved).entryList(QDir::Files), QStringList{"en_report.docx"});
    set_shell_programs("xdg-open", "pkexec");
}

// lee has a contact, so the offer shows LEE; zed has none, and the id stands in for the name. The
// array between them must give no offer, which leaves two in total.
TEST_F(RoomJsonCommands, ASharedContactGroupIsOfferedWithTheSendersNameOrId) {
    QStringList offers;
    // The replacement writes to a local list, so it must be taken out again before the test
    // returns.
    room_command_calls().show_recv_contacts = [&](const QString& group, const QString& message,
                                                  const QString& id, const QString& name,
                                                  const QString& sender) {
        offers << QStringList{group, message, id, name, sender}.join('/');
    };
    ASSERT_TRUE(push(4857, R"({"data":{"group_id":"G1","group_name":"Sales","message":"for you",)"
                           R"("send_id":"lee"}})"));
    ASSERT_TRUE(push(4857, R"(["data"])"));
    ASSERT_TRUE(push(4857, R"({"data":{"group_id":"G2","group_name":"Ops","send_id":"zed"}})"));
    EXPECT_TRUE(pump_recv_queue_until(3000, [&] { return offers.size() == 2; }));
    // The missing message of the second group arrives as an empty text, hence the two slashes in a
    // row.
    EXPECT_EQ(offers, (QStringList{"Sales/for you/G1/LEE/lee", "Ops//G2/zed/zed"}));
    room_command_calls().show_recv_contacts = nullptr;
}

TEST_F(RoomJsonCommands, TheOpenRoomTextsCarryTheirPairsInOrder) {
    // The texts are compared character by character, so the order of the pairs and the escaping of
    // quotes count. With the flag true the password leaves as 64 hex digits; with false it leaves
    // as typed, spaces included.
    const struct {
        QString text, expected;
    } cases[] = {
        {PL_change_open_room("O1", "Team \"A\"", "desc"),
         R"({"room_key":"O1","room_title":"Team \"A\"","description":"desc","tag":[],"user_id":"kim"})"},
        {PL_change_open_room_type("O1", "2", true, "  secret "),
         R"({"room_key":"O1","secret_gubun":"2","secret_pass":)"
         R"("2bb80d537b1da3e38bd30361aa855686bde0eacd7162fef6a25fe97bf527a25b","user_id":"kim"})"},
        {PL_change_open_room_type("O1", "1", false, " as is "),
         R"({"room_key":"O1","secret_gubun":"1","secret_pass":" as is ","user_id":"kim"})"},
        {PL_change_open_alert("O1", "N"),
         R"({"room_key":"O1","in_out_alert":"N","user_id":"kim"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace
