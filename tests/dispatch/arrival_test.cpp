// What arrives on the main window through the real pump from the NS peer: a chat line lands in
// its room with its popup, a memo in the memo store and the received view with its popup, a
// link alert in the link store and list with the link count raised; blocked chat drops lines
// unread; the pins of a chat list; the link popup's single sign-on address.
#include "dispatch/arrival.h"

#include <QApplication>
#include <QUrl>
#include <QtEndian>

#include "core/cipher_hash.h"
#include "core/fetch_rows.h"
#include "core/process_state.h"
#include "dispatch/json_commands.h"
#include "dispatch_fixture.h"
#include "localdb/db_files.h"
#include "localdb/link_alert_store.h"
#include "localdb/memo_store.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "ns/chat_packet.h"
#include "ns/link_alert_packet.h"
#include "ns/memo_packet.h"

namespace {

class Arrival : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        set_own_user_id("kim");
        // The sender is a known user.
        auto* lee = new TNY_contacts_item;
        lee->user_id = "lee";
        lee->user_name = "Lee";
        register_contacts_item(lee, false);
        db_create_components();
        db_create_all_tables();
        chat_window_calls().main.shows_buddy_or_lock = [this] { return buddy_card; };
        update_config([](TNY_dadi_config& c) { c.Env_recv_alert = true; });
        TNY_arrival_calls& a = arrival_calls();
        a.shows_buddy_or_lock = [this] { return buddy_card; };
        a.alert_chat = [this](TNY_contacts_item*, TNY_chat_room_item* room,
                              const TNY_info_chat_record& r, std::function<void(const QString&)>) {
            calls << "chat_popup:" + room->room_key() + ":" + r.chat_data_desc;
        };
        a.alert_msg = [this](const QString& sender, TNY_contacts_item*, const QString& kind,
                             const QString& key, const QString& subject,
                             std::function<void(const QString&)>) {
            calls << "memo_popup:" + sender + ":" + kind + ":" + key + ":" + subject;
        };
        a.alert_link = [this](TNY_contacts_item*, const QString& system, const QString&,
                              const QString& url, const QString&, const QString&,
                              const QString& key, const QString&,
                              std::function<void(const QString&, const QString&)>) {
            calls << "link_popup:" + system + ":" + key + ":" + url;
        };
        a.append_inout_view = [this](const TNY_info_message_record& m, int kind) {
            calls << QStringLiteral("view:%1:%2").arg(kind).arg(m.msg_key);
            lines.push_back(std::make_unique<TNYChatLineInfo>());
            lines.back()->unread_count = 1;
            return lines.back().get();
        };
        a.add_link_line = [this](TNYChatLineInfo* line, bool visible) {
            calls << QStringLiteral("link_line:%1:%2").arg(line->Linekey).arg(visible);
        };
        a.link_system_filter = [this] { return system_filter; };
    }
    void TearDown() override {
        // The memo window the arrival opened is closed with its test, not left to the exit.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("TFM_recv_msg")) delete top;
        set_arrival_calls({});
        chat_window_calls().main.shows_buddy_or_lock = nullptr;
        chat_room_list_main().clear_all_chat_rooms();
        db_free_components();
        free_all_contacts_items();
        DispatchTest::TearDown();
    }
    // Pushes a packet (head included) and waits until done() holds.
    bool push(const QByteArray& packet, const std::function<bool()>& done) {
        const qint32 command = qFromLittleEndian<qint32>(packet.constData());
        return peer->push(command, packet.mid(8)) && run_until(done);
    }
    static QByteArray chat_line(const QString& room, const QString& key, const QString& text) {
        TNY_chat_packet_fields f;
        f.command = SB_CHAT_DATA;
        f.room_key = room;
        f.room_type = 1;
        f.line_key = key;
        f.send_date = "20261219120000";
        f.send_id = f.send_name = "lee";
        f.font.FontName = "Gulim";
        f.font.FontSize = 10;
        f.chat_key = room + "|kim|lee";
        f.content = text;
        f.destination = "kim|lee\rkim|lee";
        f.option = make_chat_option_json({}, {}, {}, {}, {}, {});
        return make_chat_packet(f);
    }
    bool has_call(const QString& prefix) const {
        for (const QString& c : calls)
            if (c.startsWith(prefix)) return true;
        return false;
    }

    bool buddy_card = true;
    QString system_filter;
    QStringList calls;
    std::vector<std::unique_ptr<TNYChatLineInfo>> lines;
};

TEST_F(Arrival, ALineAMemoAndAnAlertArriveWhereTheyBelongAndBlockedChatIsDropped) {
    login();
    ns_client()->set_user_id("kim");
    ASSERT_TRUE(push(chat_line("ROOM1", "1766145600000001", "hello"), [] {
        return chat_room_list_main().get_chat_item_in_chattingroom("ROOM1") != nullptr;
    }));
    run_until([&] { return has_call("chat_popup:"); }, 1000);
    EXPECT_TRUE(calls.contains("chat_popup:ROOM1:hello")) << qPrintable(calls.join('\n'));

    TNY_memo_packet_fields m;
    m.msg_key = "MEMO1";
    m.msg_gubun = "COMMON";
    m.subject = "Plan";
    m.send_id = "lee";
    m.send_name = "Lee";
    m.send_date = "20261219120000";
    m.encrypt_key = "NO|";
    m.content = "<p>see you</p>";
    m.recvids = m.all_recvids = "kim\r\r";
    ASSERT_TRUE(push(make_memo_packet(m), [&] { return has_call("memo_popup:"); }))
        << qPrintable(calls.join('\n'));
    EXPECT_TRUE(db_exists_message("MEMO1", "recv"));
    EXPECT_TRUE(calls.contains(QStringLiteral("view:%1:MEMO1").arg(utvk_recv_msg)));
    EXPECT_TRUE(calls.contains("memo_popup:lee:RECVMSG:MEMO1:Plan"));

    TNY_link_alert_fields l;
    l.msg_key = "ALERT1";
    l.sysname = "HR";
    l.send_id = "lee";
    l.subject = "Leave approved";
    l.url = "http://127.0.0.1/hr";
    l.action = "NEW";
    const int before = unread_counts().link_count;
    ASSERT_TRUE(push(make_link_alert_packet(l), [&] { return has_call("link_popup:"); }));
    EXPECT_EQ(unread_counts().link_count, before + 1);
    EXPECT_EQ(db_get_local_link_count(), 1);
    EXPECT_TRUE(calls.contains("link_line:ALERT1:1"));
    EXPECT_TRUE(calls.contains("link_popup:HR:ALERT1:http://127.0.0.1/hr"));

    // A 9004 alert is neither stored nor listed nor announced.
    l.command = 9004;
    l.msg_key = "ALERT2";
    calls.clear();
    ASSERT_TRUE(push(make_link_alert_packet(l),
                     [&] { return !log->lines().filter("NO POPUP-MAIN_WORK_CONNECT").isEmpty(); }));
    EXPECT_EQ(db_get_local_link_count(), 1);
    EXPECT_TRUE(calls.isEmpty()) << qPrintable(calls.join('\n'));

    // Blocked chat: the next line is read by nobody.
    update_config([](TNY_dadi_config& c) { c.Env_use_block_chat = true; });
    ASSERT_TRUE(push(chat_line("ROOM2", "1766145600000002", "blocked"),
                     [&] { return !log->lines().filter("Env_use_block_chat is true").isEmpty(); }));
    EXPECT_FALSE(chat_room_list_main().get_chat_item_in_chattingroom("ROOM2"));
}

TEST_F(Arrival, OnTheLoginCardNothingPopsAndAFilteredAlertIsAddedHidden) {
    login();
    buddy_card = false;
    system_filter = "FINANCE";
    TNY_link_alert_fields l;
    l.msg_key = "ALERT3";
    l.sysname = "HR";
    l.subject = "Hidden";
    l.action = "NEW";
    ASSERT_TRUE(push(make_link_alert_packet(l), [&] { return has_call("link_line:"); }));
    EXPECT_TRUE(calls.contains("link_line:ALERT3:0"));
    EXPECT_FALSE(has_call("link_popup:"));
}

TEST_F(Arrival, PinsFollowTheListedOrderAndAnEmptyListUnpinsAll) {
    for (const char* key : {"R1", "R2", "R3"}) {
        TNY_dadi_fetch_fields f;
        f.AddString("room_key", key);
        f.AddString("room_entry_ids", "kim|lee");
        chat_room_list_main().create_room_item(utnck_none, f, 0, false, false, false, false, true);
    }
    PL_received_pinlist(R"({"result":"100","chat_gubun":"","room_keys":"R3|R1"})");
    EXPECT_EQ(pinned_room_keys("main"), QStringList({"R3", "R1"}));
    PL_received_pinlist(R"({"result":"100","chat_gubun":"","room_keys":""})");
    EXPECT_TRUE(pinned_room_keys("main").isEmpty());
    // Another result changes nothing.
    PL_received_pinlist(R"({"result":"200","room_keys":"R2"})");
    EXPECT_TRUE(pinned_room_keys("main").isEmpty());
}

// The JSON commands arrive as packets and reach their routine through the router by name; an
// unhandled name and a text that is not JSON only log.
TEST_F(Arrival, JsonCommandsFromThePeerReachTheirRoutinesByName) {
    login();
    for (const char* key : {"R1", "R2"}) {
        TNY_dadi_fetch_fields f;
        f.AddString("room_key", key);
        f.AddString("room_entry_ids", "kim|lee");
        chat_room_list_main().create_room_item(utnck_none, f, 0, false, false, false, false, true);
    }
    QStringList buddy;
    set_json_cmd_handler("NS_BUDDY_REQUEST_ALERT", [&](const QString& json) { buddy << json; });
    int reloads = 0;
    arrival_calls().reload_link_list = [&] { ++reloads; };
    system_filter = "HR";
    ASSERT_TRUE(peer->push(4686, R"({"result":"100","chat_gubun":"","room_keys":"R2|R1"})"));
    ASSERT_TRUE(peer->push(4821, R"({"result":"100","system":"HR"})"));
    ASSERT_TRUE(peer->push(4857, "not json"));
    ASSERT_TRUE(peer->push(4824, R"({"x":"1"})"));
    ASSERT_TRUE(run_until([&] { return !buddy.isEmpty(); }));
    EXPECT_EQ(pinned_room_keys("main"), QStringList({"R2", "R1"}));
    EXPECT_EQ(reloads, 1);
    // The router logs the name and the parsed text; the broken one stops there.
    EXPECT_EQ(log->lines().filter("Acmd : SEND_CONTACTS").size(), 1);
    EXPECT_EQ(log->lines().filter("json : {\"result\":\"100\",\"system\":\"HR\"}").size(), 1);
    set_json_cmd_handler("NS_BUDDY_REQUEST_ALERT", {});
}

TEST(LinkPopupUrl, TheForwardAddressIsEncipheredAndEncodedTwice) {
    EXPECT_EQ(link_popup_url("http://h/a", {}, {}, "ab123", "k", "20261219"), "http://h/a");
    const QString key = "q9w!e8r@t7y#u6i$o5p%a4s^d3f&g2h*";
    const QString url =
        link_popup_url("http://h/a", "http://f/x?y=1", "p=1&q=2", "ab123", key, "20261219120000");
    ASSERT_TRUE(url.startsWith("http://h/a?"));
    const QString once = QUrl::fromPercentEncoding(url.mid(11).toUtf8());
    const QString plain =
        aes_cbc_decrypt_text(key.toUtf8(), QUrl::fromPercentEncoding(once.toUtf8()));
    EXPECT_EQ(plain, "reqTime=20261219120000&cmpId=ab&empNo=123&forwardUrl=" +
                         url_encode_path("http://f/x?y=1") + "&p=1&q=2");
}

}  // namespace
