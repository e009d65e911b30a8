// The chat handlers', the user picker's and the picture worker's calls as the start-up fills
// them, driven through the real parts: lines recalled and deleted by the NS peer reach an open
// room window, a buddy's picture comes from the picture server back to the main window's views,
// and the picker's chat button opens a room window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "app/chat_tab_wiring.h"
#include "app/compose_dispatch.h"
#include "app/layout_wiring.h"
#include "app/phone_wiring.h"
#include "app/room_windows.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "client_fixture.h"
#include "config/dadi_config.h"
#include "controls/on_bit_btn.h"
#include "core/fetch_rows.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/select_user.h"
#include "edits/on_chat_rich_edit.h"
#include "main/main_badges.h"
#include "messages/window_calls.h"
#include "model/buddy_tree_upkeep.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/select_users.h"
#include "ns/chat_packet.h"
#include "ns/ns_client.h"
#include "ns/ns_test_client.h"
#include "peers/fetch_peer.h"
#include "peers/ns_peer.h"
#include "room/chat_form.h"
#include "room/chat_form_open.h"
#include "room/chat_setup_form.h"
#include "views/chat_tab.h"
#include "web/picture_fixture.h"
#include "web/picture_queue.h"

namespace {

// Runs the composed main window against servers living in the test process. SetUp registers two
// people, kim as oneself and lee as the partner, then installs the room window block and composes
// the dispatcher, the chat tab, the layout and the phone calls on one main window; TearDown takes
// these down again. The tests start from a pushed packet, a title change, a picture request or a
// click, and check what reaches the room, its window or the redraw call. Effects that arrive
// through the event loop or the receive queue are waited for with a time limit.
class ChatWindowWiring : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        start();
        update_config([](TNY_dadi_config& c) {
            c.Env_visible_right_tab = true;
            c.Env_use_picture = false;
        });
        set_own_user_id("kim");
        {
            // The braces end the lock before the registrations below begin.
            TNY_registry_lock lock;
            self_contacts_item().user_id = "kim";
        }
        // Known users: a line of theirs asks the person server for nobody.
        auto* kim = new TNY_contacts_item();
        // The tests never delete the registered items; they stay in the registry until TearDown
        // frees all contacts.
        kim->user_id = "kim";
        kim->user_name = "Kim";
        register_contacts_item(kim, false);
        auto* lee = new TNY_contacts_item();
        lee->user_id = "lee";
        lee->user_name = "Lee Jun";
        lee->user_f_status = "A";
        lee->user_chat_enabled = true;
        register_contacts_item(lee, false);
        install_room_window_block();
        TFM_main& w = window();
        w.resize(1100, 700);
        compose_main_dispatch(w);
        tab = compose_chat_tab(w);
        compose_main_layout(w);
        install_phone_window_calls();
    }
    void TearDown() override {
        // The windows are collected first and held by QPointer: if deleting one also destroys
        // another, that pointer turns null and deleting it does nothing.
        QList<QPointer<QWidget>> opened;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<TFM_chat*>(top)) opened << top;
        for (const QPointer<QWidget>& top : opened) delete top.data();
        release_phone_window_calls();
        release_main_dispatch();
        release_main_layout();
        release_chat_tab();
        // The rooms go after their windows, because an open window still points at its room item.
        chat_room_list_main().clear_all_chat_rooms();
        {
            TNY_registry_lock lock;
            self_contacts_item().user_id.clear();
        }
        ClientTest::TearDown();
        // The contacts go last, once the base class has destroyed the main window and run the end
        // steps.
        free_all_contacts_items();
    }
    // Matches by the room item's address, so a window showing another room is passed over; null
    // when no window shows this one.
    static TFM_chat* chat_window_of(const TNY_chat_room_item* room) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<TFM_chat*>(top); w && w->room_item() == room) return w;
        return nullptr;
    }
    TNY_chat_tab* tab = nullptr;
};

// Builds a chat record from lee in the room R_LIVE. The tests use chat_cmd 0 for an ordinary line,
// 15040 for a recall and 15039 for a delete; the last two carry no content and find their line by
// the key alone.
TNY_chat_packet_fields line_record(int chat_cmd, const QString& content, const QString& key) {
    TNY_chat_packet_fields f;
    f.chat_cmd = chat_cmd;
    f.room_key = "R_LIVE";
    f.line_key = key;
    f.send_date = "20260303120000";
    f.send_id = f.send_name = "lee";
    f.font.FontName = "Gulim";
    f.font.FontSize = 10;
    f.chat_key = "R_LIVE|kim|lee";
    f.content = content;
    f.destination = "kim|lee\rkim|lee";
    f.option = make_chat_option_json({}, {}, {}, {}, {}, {});
    return f;
}

TEST_F(ChatWindowWiring, LinesTheNsPeerRecallsOrDeletesChangeTheOpenRoomWindow) {
    TNsPeer peer;
    // The settings must name the peer's port before the client logs in.
    point_ns_settings_at(peer.port());
    TNY_ns_packet_object* ns = ns_client();
    ASSERT_NE(ns, nullptr);
    ns->set_user_id("kim");
    ASSERT_TRUE(login_test_ns_client(*ns));
    TFM_main& w = window();
    // Set only after the login, so the records that follow it go to the window's own handler.
    ns->FOnProcessRecieved = [&w](TNY_ns_packet_object* s, TNY_message_recieved_data& r) {
        w.PL_ns_processRecieved(s, r);
    };

    TNY_dadi_fetch_fields row;
    row.AddString("room_key", "R_LIVE");
    row.AddString("room_entry_ids", "kim|lee");
    row.AddString("chat_gubun", "chat");
    row.AddInteger("room_type", 1);
    TNY_chat_room_item* room = chat_room_list_main().create_room_item(utnck_none, row, 0, false,
                                                                      false, false, false, true);
    ASSERT_NE(room, nullptr);
    // A room row without member names is named from the registry.
    EXPECT_EQ(room->Froom_members, "Lee Jun");
    ASSERT_NE(PL_show_chat_form(room, false, ucom_plain, nullptr, {}, {}, false, {}), nullptr);
    TFM_chat* chat = chat_window_of(room);
    ASSERT_NE(chat, nullptr);

    auto push = [&](const TNY_chat_packet_fields& f) {
        // The peer takes the command as a separate argument, so the first eight bytes of the built
        // packet are cut off and only the rest is passed on.
        return peer.push(f.command, make_chat_packet(f).mid(8));
    };
    ASSERT_TRUE(push(line_record(0, "first line", "1700000000000101")));
    ASSERT_TRUE(push(line_record(0, "second line", "1700000000000102")));
    // The lines come in through the receive queue, so the wait has to pump it; nothing would
    // appear in the view otherwise.
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] {
        return chat->VIEW_chat->find_linekey("1700000000000102", false, false) != nullptr;
    }));

    // The peer recalls the first line: it stays, with the recalled text.
    ASSERT_TRUE(push(line_record(15040, {}, "1700000000000101")));
    const QString recalled = dictionary_text(600238);
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] {
        // Looked up afresh on each pass and checked for null, so no line pointer is kept while the
        // queue changes the view.
        TNYChatLineInfo* line = chat->VIEW_chat->find_linekey("1700000000000101", false, false);
        return line && line->Text == recalled;
    }));
    EXPECT_EQ(chat->VIEW_chat->find_linekey("1700000000000101", false, false)->line_type, "D");

    // The peer deletes the second line: it leaves the transcript.
    ASSERT_TRUE(push(line_record(15039, {}, "1700000000000102")));
    // Expected rather than asserted, so that a failure here still reaches the disconnect at the
    // end of the test.
    EXPECT_TRUE(pump_recv_queue_until(3000, [&] {
        return chat->VIEW_chat->find_linekey("1700000000000102", false, false) == nullptr;
    }));
    // The delete takes out only the line with its key; the recalled one keeps its place.
    EXPECT_NE(chat->VIEW_chat->find_linekey("1700000000000101", false, false), nullptr);
    // The handler refers to the main window, which TearDown destroys, so it is taken off before
    // the link closes.
    ns->FOnProcessRecieved = nullptr;
    ns->DisConnectNormal();
}

TEST_F(ChatWindowWiring, AnOrdinaryRoomTakesTheTitleTheServerKept) {
    TFetchPeerOptions o;
    // The reply gives the number of changed rows: 1 means the server kept the title, 0 below means
    // it did not.
    o.text_replies["UPDATE_CHAT_ROOM_MY_TITLE"] = "ROWEFFECT=1";
    TFetchPeer fetch(o);
    update_config([&](TNY_dadi_config& c) {
        c.Env_fetch_ip = "127.0.0.1";
        c.Env_fetch_port = fetch.port();
    });
    TNY_dadi_fetch_fields row;
    row.AddString("room_key", "R_NAMED");
    row.AddString("room_entry_ids", "kim|lee");
    row.AddString("chat_gubun", "chat");
    row.AddInteger("room_type", 1);
    TNY_chat_room_item* room = chat_room_list_main().create_room_item(utnck_none, row, 0, false,
                                                                      false, false, false, true);
    ASSERT_NE(room, nullptr);
    const auto& change = chat_setup_calls().change_room_title;
    ASSERT_TRUE(change);
    change("R_NAMED", "Lunch crew", "chat");
    // No wait comes before these checks: the call must have asked the server and applied the
    // answer by the time it returns.
    EXPECT_TRUE(room->Froom_title);
    EXPECT_EQ(room->Fattend_names, "Lunch crew");
    bool asked = false;
    for (const TFetchPeerRequest& r : fetch.requests())
        asked = asked || r.query_name == "UPDATE_CHAT_ROOM_MY_TITLE";
    EXPECT_TRUE(asked);
    // A title the server did not take (no row changed) leaves the room's.
    TFetchPeerOptions refusing;
    refusing.text_replies["UPDATE_CHAT_ROOM_MY_TITLE"] = "ROWEFFECT=0";
    TFetchPeer kept(refusing);
    // Only the port changes; the address set for the first peer stays in force.
    update_config([&](TNY_dadi_config& c) { c.Env_fetch_port = kept.port(); });
    change("R_NAMED", "Tea crew", "chat");
    // The request did go out, so the unchanged title below comes from the answer and not from a
    // call that was never made.
    EXPECT_EQ(kept.requests().size(), 1u);
    EXPECT_EQ(room->Fattend_names, "Lunch crew");
}

TEST_F(ChatWindowWiring, ABuddysPictureComesFromThePictureServerAndTheViewsRedraw) {
    PictureServer server;
    server.use_settings();
    update_config([](TNY_dadi_config& c) { c.Env_view_use_pic = true; });
    server.set("lee", {png_bytes(60, 60)});
    // Without a cached file the picture has to be fetched from the server.
    QFile::remove(cache_file("lee"));
    TFM_main& w = window();
    // The badges' redraw is the real one, seen on its way.
    QStringList redrawn;
    // A copy, not a reference: the call is replaced just below, and through a reference the
    // wrapper would end up calling itself.
    const auto redraw = w.badges().calls.user_picture_changed;
    ASSERT_TRUE(redraw);
    w.badges().calls.user_picture_changed = [&](const QString& id, const QString& file) {
        redrawn << id + "=" + file;
        redraw(id, file);
    };
    TNY_contacts_item* lee = find_contacts_item_of_id("lee");
    draw_buddy_treenode(lee, upict_all_item, false);
    // The end of the batch repaints the current tree and changes nothing else.
    draw_buddy_treenode(nullptr, upict_all_item, false);
    ASSERT_TRUE(run_until([&] { return !redrawn.isEmpty(); }));
    EXPECT_GE(server.count("GET", "/picture/lee.jpg"), 1);
    EXPECT_FALSE(read_bytes(cache_file("lee")).isEmpty());
    // Comparing the whole list also proves that lee was redrawn exactly once.
    EXPECT_EQ(redrawn, QStringList{"lee=" + cache_file("lee")});

    // After the release the worker's results reach nobody.
    release_main_dispatch();
    redrawn.clear();
    // Removed again, so the next request cannot be met from the cache.
    QFile::remove(cache_file("lee"));
    draw_buddy_treenode(lee, upict_all_item, false);
    request_user_picture(lee, upict_all_item, true);
    ASSERT_TRUE(run_until([&] { return server.count("GET", "/picture/lee.jpg") >= 2; }));
    // A redraw that must not happen cannot be waited for, so a late result gets a fixed 100 ms to
    // show itself.
    QTest::qWait(100);
    EXPECT_TRUE(redrawn.isEmpty());
    // The server counts from its start: one fetch before the release and one after it, though two
    // calls asked for the picture.
    EXPECT_EQ(server.count("GET", "/picture/lee.jpg"), 2);
    // Composed again so that TearDown finds the dispatcher as SetUp left it.
    compose_main_dispatch(w);
}

TEST_F(ChatWindowWiring, ThePickersChatButtonOpensARoomWindowWithTheFocusInItsInput) {
    TFM_main& w = window();
    w.show();
    TNY_select_users_list list;
    make_select_users_of_ids(&list, "lee");
    // Queued before the picker opens, because the call below returns only when the picker has
    // ended; the timer fires inside the picker's own loop.
    QTimer::singleShot(50, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TFM_select_user*>(top)) {
                ASSERT_TRUE(ClientTest::run_until([f] { return f->showing_end; }, 3000));
                QTest::mouseClick(f->BTN_ok1, Qt::LeftButton);
            }
    });
    EXPECT_EQ(PL_show_select_user_form(&w, usuk_chat, false, false, &list, nullptr, {}, nullptr,
                                       false, {}),
              umk_ok);
    free_ny_select_users(&list);
    // The picker's button made the room, so the test has no room item to search by and takes the
    // chat window it finds.
    TFM_chat* chat = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<TFM_chat*>(top)) chat = c;
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(chat->room_item(), nullptr);
    // Split into whole ids, so "kim|lee" passes while an id such as "leeds" would not count as
    // lee.
    EXPECT_TRUE(chat->room_item()->Fattend_ids.split(u'|').contains("lee"));
    // The focus may arrive only after further events, hence the wait.
    EXPECT_TRUE(run_until([chat] { return chat->ED_chat->hasFocus(); }, 2000));
}

}  // namespace
