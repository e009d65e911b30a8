// The history sync runs against the fetch peer: the rooms of a period into the sync room list
// and the room-list jobs, a room's lines into its line cache (oldest first, blank lines dropped,
// joins kept), the memos into the memo store; a room not found sends nothing, and the end of a
// request empties the lists.
#include "dispatch/history_sync.h"

#include <gtest/gtest.h>

#include "core/date_time.h"
#include "fetch/link_alert_requests.h"
#include "fetch_lists_fixture.h"
#include "localdb/memo_store.h"
#include "localdb/sqlite_db.h"

namespace {

TFetchPeerOptions history_server() {
    TFetchPeerOptions o;
    const QString recent = datetime_to_stamp(true, server_now() - 1);
    o.setup = {
        "create table rooms(room_key text, room_type text, last_line_key text, "
        "line_num_date text, chat_type text, chat_send_id text, chat_entry_ids text, "
        "chat_entry_names text, unread_count text, chat_encrypt_key text, chat_contents text, "
        "room_title text, agile_title text, chat_gubun text)",
        "create table lines(room_key text, line_key text, line_num_date text, chat_type text, "
        "chat_send_id text, chat_send_name text, chat_font_size text, chat_font_color text, "
        "chat_font_style text, chat_encrypt_key text, chat_contents text, thread_key text, "
        "chat_send_date text)",
        "create table memos(msg_key text, msg_send_date text, msg_subject text, "
        "msg_send_id text, msg_send_name text, msg_recv_ids text, msg_gubun text, "
        "msg_res_date text, msg_content text, encrypt_key text, DelFlag text, "
        "msg_binary_size text)"};
    for (int i = 1; i <= 2; ++i)
        o.setup << QStringLiteral(
                       "insert into rooms values('room%1', '1', '2026120100000%1', '%2', 'U', "
                       "'kim', 'me|u%1|', 'Me,U%1', '0', '', 'last', '', '', '')")
                       .arg(i)
                       .arg(recent);
    // Newest first as the server answers: a join without text, a blank line, two texts.
    const char* lines[][3] = {{"2026120100000004", "U", "second"},
                              {"2026120100000003", "U", " "},
                              {"2026120100000002", "I", ""},
                              {"2026120100000001", "U", "first"}};
    for (const auto& [key, type, text] : lines)
        o.setup << QStringLiteral(
                       "insert into lines values('room1', '%1', '%2', '%3', 'kim', 'Kim', '12', "
                       "'clRed', '1', '', '%4', '', '%2')")
                       .arg(QLatin1String(key), recent, QLatin1String(type), QLatin1String(text));
    for (int i = 1; i <= 3; ++i)
        o.setup << QStringLiteral(
                       "insert into memos values('SM%1', '%2', 'subject %1', 'kim', 'Kim', "
                       "'me|', 'N', '', '<b>body %1</b>', '', 'n', '')")
                       .arg(i)
                       .arg(datetime_to_stamp(true, server_utc_now() - i / 24.0));
    o.queries = {{"GET_CHAT_COLLRECT_PAGE",
                  "select * from rooms where last_line_key < :LAST_LINE_KEY order by "
                  "last_line_key desc limit cast(:LIMIT as integer)"},
                 {"GET_TBL_CHAT_RECV_LINE_CLUSTER",
                  "select * from lines where room_key = :ROOM_KEY and line_key < :LINE_KEY "
                  "order by line_key desc limit cast(:ROW as integer)"},
                 {"NEW_GET_MSG_RECV",
                  "select * from memos where msg_send_date < :DATE order by msg_send_date desc "
                  "limit cast(:LIMIT as integer)"}};
    return o;
}

}  // namespace

class HistorySync : public FetchListTest {
protected:
    void SetUp() override {
        FetchListTest::SetUp();
        install_link_alert_requests();
    }
    void TearDown() override {
        sync.clear_sync_lists();
        FetchListTest::TearDown();
    }
    TNY_history_sync sync;
};

TEST_F(HistorySync, RoomsTheirLinesAndMemosReachTheLocalStores) {
    TFetchPeer peer(history_server());
    client(0, peer.port());  // points the settings at the peer
    settings([](TNY_dadi_config& c) { c.Env_use_save_option = 1; });
    QStringList looked_up;
    sync.calls.search_people_wait = [&](const QString& ids) { looked_up << ids; };

    ASSERT_TRUE(sync.PL_sync_chat_list_all(QStringLiteral("CHAT"), QStringLiteral("30")));
    EXPECT_EQ(sync.sync_room_key_list(),
              (QStringList{QStringLiteral("|room2"), QStringLiteral("|room1")}));
    EXPECT_EQ(chat_room_list_sync().Count(), 2);
    ASSERT_FALSE(looked_up.isEmpty());
    EXPECT_TRUE(looked_up[0].contains(QStringLiteral("u1")));
    const TFetchPeerRequest rooms = peer.requests().back();
    EXPECT_EQ(rooms.query_name, "GET_CHAT_COLLRECT_PAGE");

    ASSERT_TRUE(sync.PL_sync_chat_data_all({}, QStringLiteral("room1"), QStringLiteral("7")));
    TNY_chat_room_item* room = chat_room_list_sync().get_chat_item_in_chattingroom("room1");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(RoomCacheTest::column(room->Fdb_file,
                                    "select line_key from tbl_chat_line_recv order by rowid"),
              (QStringList{"2026120100000001", "2026120100000002", "2026120100000004"}));
    EXPECT_EQ(peer.requests().back().query_name, "GET_TBL_CHAT_RECV_LINE_CLUSTER");

    // A room the sync did not find sends nothing.
    const size_t sent = peer.requests().size();
    EXPECT_TRUE(sync.PL_sync_chat_data_all({}, QStringLiteral("elsewhere"), QStringLiteral("7")));
    EXPECT_EQ(peer.requests().size(), sent);

    looked_up.clear();
    ASSERT_TRUE(sync.PL_sync_msg_data_all(QStringLiteral("RECV"), QStringLiteral("ALL")));
    EXPECT_EQ(peer.requests().back().query_name, "NEW_GET_MSG_RECV");
    EXPECT_EQ(looked_up, QStringList{QStringLiteral("kim|")});
    for (const char* key : {"SM1", "SM2", "SM3"})
        EXPECT_TRUE(db_exists_message(QLatin1String(key), QStringLiteral("recv"))) << key;

    // An unknown kind runs nothing; the end of the request empties both lists.
    EXPECT_FALSE(sync.PL_sync_msg_data_all(QStringLiteral("DRAFT"), QStringLiteral("7")));
    sync.clear_sync_lists();
    EXPECT_TRUE(sync.sync_room_key_list().isEmpty());
    EXPECT_EQ(chat_room_list_sync().Count(), 0);
}

TEST_F(HistorySync, TheLinkSyncStoresTheDateItWasGivenOnlyAfterARunThatSucceeded) {
    TFetchPeerOptions o;
    o.setup = {"create table alerts(alert_key text, alert_recv_time text, alert_send_id text)",
               "insert into alerts values('k1', '20261203000000000', 's1')"};
    o.queries = {{"RECV_LIST", "select * from alerts where :PAGE <> '' and :ROW <> ''"}};
    TFetchPeer peer(o);
    client(0, peer.port());
    const QString file = dir.path() + "/nyx_config.ini";
    settings([&](TNY_dadi_config& c) { c.FFilename = file; });
    const auto stored = [] {
        return config()->ReadString(QStringLiteral("sync"), QStringLiteral("sync_link_date"), {});
    };
    EXPECT_TRUE(sync.PL_sync_link_data_all(QStringLiteral("20261210000000")));
    EXPECT_EQ(peer.requests().back().query_name, "RECV_LIST");
    EXPECT_EQ(stored(), QStringLiteral("20261210000000"));
    peer.set_fault(TFetchPeerFault::fail_code);
    EXPECT_FALSE(sync.PL_sync_link_data_all(QStringLiteral("20261211000000")));
    // The failed run's alerts are asked for again from the old date.
    EXPECT_EQ(stored(), QStringLiteral("20261210000000"));
}
