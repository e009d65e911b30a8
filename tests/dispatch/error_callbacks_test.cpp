// The main window's error handlers: what each position and hint does, the main-thread hop of
// an event fired elsewhere, the failed chat read of an unknown room, and the login card after
// the certification peer refused the password.
#include "dispatch/error_callbacks.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <thread>

#include "controls/on_treeview_widget.h"
#include "core/builtin_keys.h"
#include "dispatch_fixture.h"
#include "fetch/fetch_client.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main_context/work_messages.h"
#include "net/cs_client.h"
#include "peers/cs_peer.h"

// Fires the two error callbacks with senders of different kinds and checks what reaches the work
// messages, the log and the window. The fixture swaps the dispatch rows and the window's release
// calls for recorders, so a test fires an error, lets settle() run what was posted, and then reads
// seen and calls. The last test takes the longer way: a real login client with the network
// callback as its error event, refused by a peer, and the window's own widgets as the result.
class ErrorCallbackTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        // n is copied into the handler, because the loop's variable is gone when a record arrives.
        // Row 99945 with the text shown is kept as "99945:shown".
        for (int n : {99945, 100013})
            set_dispatch_row(n, [this, n](TNY_message_recieved_data& r) {
                seen << QStringLiteral("%1:%2").arg(n).arg(r.user_data);
            });
        TNY_error_window_calls& c = error_window_calls();
        c.release_main = [this] {
            calls << "main";
            // Once false it stays false, so a single call on another thread is enough to fail the
            // test that reads it.
            main_thread = main_thread && QThread::currentThread() == qApp->thread();
        };
        c.release_buddy_page = [this] { calls << "buddy"; };
        c.release_msgbox = [this](bool stop) { calls << (stop ? "msgbox+anim" : "msgbox"); };
        c.release_collection_view = [this] { calls << "collect"; };
    }
    // Lets queued records and posted handlers run.
    void settle() {
        // The condition never holds, so this wait runs to its limit and gives posted handlers
        // their turn. The next wait then covers records those handlers have queued.
        run_until([] { return false; }, 30);
        run_until([] { return recv_dadi_queue()->Count() == 0; });
    }
    QStringList calls;
    bool main_thread = true;
};

TEST_F(ErrorCallbackTest, ProtocolErrorsByPosition) {
    TNY_fetch_packet_object fetch;
    // Set first, so that the false below proves the callback ended the chat work even for a
    // position that otherwise only logs.
    set_dml_chat_work(true);
    PL_error_packet_object(&fetch, "plain note", uep_normal);
    settle();
    EXPECT_FALSE(is_dml_chat_work());
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(log->lines().filter("plain note").size(), 1);

    PL_error_packet_object(&fetch, "shown", uep_error_display);
    // From the notification client itself, or while it reconnects: logged, not shown.
    PL_error_packet_object(ns_client(), "own", uep_error_display);
    // The flag is down again before settle() runs. That the text stays unshown therefore needs the
    // check to happen during the call, not in a posted handler.
    ns_client()->set_reconnecting(true);
    PL_error_packet_object(&fetch, "while reconnecting", uep_error_display);
    ns_client()->set_reconnecting(false);
    PL_error_packet_object(&fetch, "buddy", uep_error_buddy);
    settle();
    EXPECT_EQ(seen.join(' ').toStdString(), "99945:shown");
    EXPECT_EQ(log->lines().filter("[Error-uep_error_display] own").size(), 1);
    EXPECT_EQ(log->lines().filter("[Error-uep_error_buddy] buddy").size(), 1);
    // Only the first four entries are compared, the round of the first displayed error; later
    // errors may append rounds of their own.
    EXPECT_EQ(calls.mid(0, 4), QStringList({"main", "buddy", "msgbox+anim", "collect"}));
}

TEST_F(ErrorCallbackTest, NetworkErrorsShowOrHideByHintAndSender) {
    TNY_fetch_packet_object fetch;
    TNY_cs_packet_object cs;
    PL_callback_network_error(&fetch, nullptr, "fetch failed", true, 0);
    PL_callback_network_error(&cs, nullptr, "cs failed", true, 0);
    PL_callback_network_error(&fetch, nullptr, "quiet", false, 0);
    settle();
    // With the hint true the certification client's error becomes 99945, while the fetch client's
    // is only logged. With the hint false the fetch error goes out as 100013.
    EXPECT_EQ(seen.join('|').toStdString(), "99945:cs failed|100013:quiet");
    EXPECT_EQ(log->lines().filter("[NETWORK] fetch failed").size(), 1);
    EXPECT_EQ(calls.mid(0, 4), QStringList({"main", "buddy", "msgbox", "collect"}));
}

TEST_F(ErrorCallbackTest, EventsFromAnotherThreadAreHandledOnTheMainThread) {
    TNY_fetch_packet_object fetch;
    std::thread worker([&] {
        PL_error_packet_object(&fetch, "from a worker", uep_error);
        PL_callback_network_error(&fetch, nullptr, "net from a worker", false, 0);
    });
    // After the join both callbacks have returned, so whatever has not run yet depends on the main
    // thread's event loop.
    worker.join();
    // Each handled event adds one "main", so two of them mean that both the protocol and the
    // network error arrived.
    ASSERT_TRUE(run_until([&] { return calls.count("main") == 2; }));
    EXPECT_TRUE(main_thread);
}

TEST_F(ErrorCallbackTest, FailedChatReadOfAnUnknownRoomOnlyLogs) {
    bool chat_touched = false;
    error_window_calls().release_chat_window = [&](TNY_chat_room_item*) {
        // The assignment is also the return value: the call would report success and leave its
        // mark.
        return chat_touched = true;
    };
    error_window_calls().release_chat_tab = [&] { chat_touched = true; };
    TNY_fetch_packet_object fetch;
    fetch.command = 25809;
    fetch.room_key = "no-such-room";
    PL_error_packet_object(&fetch, "history failed", uep_error);
    settle();
    EXPECT_FALSE(chat_touched);
    EXPECT_EQ(log->lines().filter("[PL_erorr_chat_form] Did not find a room item....").size(), 1);
}

// The read's tree ends its sync when it is one of the window's trees; another tree (a window
// that is gone would be one) is only compared by address, never reached.
TEST_F(ErrorCallbackTest, FailedChatReadEndsTheSyncOfTheWindowsTreeOnly) {
    TOnTreeviewWidget* tree = window().main_layout().TR_chat_list;
    TOnTreeviewWidget outside;
    for (TOnTreeviewWidget* t : {tree, &outside}) {
        t->FSyncData = true;
        TNY_fetch_packet_object fetch;
        fetch.command = 25815;
        fetch.room_key = "no-such-room";
        fetch.TreeView = static_cast<TOnTreeview*>(t);
        PL_callback_network_error(&fetch, nullptr, "history failed", false, 0);
        // Settled inside the loop, while this round's fetch still exists, so that its posted
        // handlers run before the sender is destroyed.
        settle();
    }
    EXPECT_FALSE(tree->FSyncData);
    EXPECT_TRUE(outside.FSyncData);
    // Another fetch command leaves the flag alone.
    tree->FSyncData = true;
    TNY_fetch_packet_object other;
    other.command = 25821;
    other.TreeView = static_cast<TOnTreeview*>(tree);
    PL_error_packet_object(&other, "other", uep_error);
    settle();
    EXPECT_TRUE(tree->FSyncData);
}

TEST_F(ErrorCallbackTest, WrongPasswordOnTheLoginCardEmptiesTheBoxAndTintsItsFrame) {
    TCsPeerOptions options;
    // The peer knows kim, so the login fails on the password and not on the user.
    options.users = {{"kim", "right"}};
    options.login_key = builtin_keys()->login_encrypt_key;
    TCsPeer peer(options);
    update_config([&](TNY_dadi_config& c) {
        c.Env_cs_ip = "127.0.0.1";
        c.Env_cs_port = peer.port();
        c.Env_login_encrypt_method = "BASE64";
    });
    TFM_main& w = window();
    w.show();
    ASSERT_EQ(w.visible_card(), mc_login);
    w.ED_password->setText("wrong");
    // As a running login leaves them.
    w.BTN_login->setEnabled(false);
    // The wait below looks for the box to become writable, which tells something only because it
    // starts read-only.
    w.ED_password->setReadOnly(true);
    TNY_net_options o;
    o.retry_pause_ms = 0;
    TNY_cs_packet_object cs(o);
    cs.CallbackErrorEvent = PL_callback_network_error;
    cs.command = 13001;
    cs.set_user_id("kim");
    cs.password = w.ED_password->text();
    cs.auth_kind = "NORMAL";
    EXPECT_FALSE(cs.Execute(false));
    // Checked before the window, so that the changes below are known to follow from this refusal
    // and not from a failed connection.
    ASSERT_EQ(cs.result_code(), 13005);
    ASSERT_TRUE(run_until([&] { return !w.ED_password->isReadOnly(); }));
    EXPECT_TRUE(w.ED_password->text().isEmpty());
    // The login button follows the emptied password box: back as soon as one is typed.
    EXPECT_FALSE(w.BTN_login->isEnabled());
    // A read-only box would drop the key, so this also shows that the box takes input again.
    QTest::keyClicks(w.ED_password, "x");
    EXPECT_TRUE(w.BTN_login->isEnabled());
    const QImage frame = w.SP_edit_box->grab().toImage();
    // The left edge at half height lies on the frame's side, away from the corners: a grab 30
    // pixels high is read at row 15.
    EXPECT_EQ(frame.pixelColor(0, frame.height() / 2), QColor(223, 0, 0));
    EXPECT_FALSE(is_logining());
}
