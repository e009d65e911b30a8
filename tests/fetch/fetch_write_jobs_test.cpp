// The write jobs: memo jobs on the fetch peer and the memo file, link-alert jobs on the link
// file, chat-list, address-book and room-title requests as the peer received them, and the
// notice delete at the HTTP peer.
#include "core/date_time.h"
#include "local_fetch_fixture.h"
#include "localdb/link_alert_store.h"
#include "peers/http_peer.h"

namespace {

TFetchPeerOptions write_server(const QByteArray& reply = "ROWEFFECT=1|") {
    TFetchPeerOptions o;
    o.sql_reply = reply;
    return o;
}

QString days_ago(double days) {
    return datetime_to_stamp(true, server_utc_now() - days);
}

}  // namespace

class WriteJobs : public LocalFetchTest {
protected:
    QStringList memo_keys(const char* table = "tbl_message") {
        return RoomCacheTest::column(
            db_file_paths().msg,
            QStringLiteral("SELECT msg_key || ':' || msg_kind FROM %1 ORDER BY msg_key")
                .arg(QLatin1String(table)));
    }
    // Through dml_execute_fetch; port 1 is the fetch peer of the fixture (the local jobs
    // connect it too).
    bool write(int command, quint16 port, const QString& key, const QString& value = {},
               const QString& sql = {}) {
        if (port == 1) port = server.port();
        settings([&](TNY_dadi_config& c) {
            c.Env_fetch_ip = QStringLiteral("127.0.0.1");
            c.Env_fetch_port = port;
        });
        errors.clear();
        return dml_execute_fetch(
            command, nullptr, key, {},
            [this](TNY_network_component*, TNY_tcp_client*, const QString& t, bool, int) {
                errors << t;
            },
            sql, value);
    }
    TFetchPeer server{write_server()};
};

TEST_F(WriteJobs, MemoDeleteRunsOnTheServerThenLocallyWithTheKeyQuoted) {
    use_options("[option]\nsave_message_data=1\ndelete_server_message_term=1\n");
    TFetchPeer peer(write_server());
    store_memo("M'1", "recv", days_ago(1));
    store_memo("M2", "recv", days_ago(1));
    ASSERT_TRUE(write(25817, peer.port(), "M'1"));
    EXPECT_EQ(memo_keys(), QStringList{"M2:recv"});
    const auto sent = peer.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body,
              "DELETE FROM tbl_msg_recv  WHERE msg_key = E'M''1'    AND msg_user_id = E'me' ");
    EXPECT_EQ(sent[0].statement_kind, 4);
    EXPECT_TRUE(sent[0].key.startsWith("MSG_DELETE_RECV_MSG_KEY_me_")) << sent[0].key.data();
    EXPECT_EQ(sent[0].key.size(), QByteArray("MSG_DELETE_RECV_MSG_KEY_me_").size() + 17);

    // A failing server step leaves the local rows.
    peer.set_fault(TFetchPeerFault::fail_code, 25011, "ORA-00942: no table");
    EXPECT_FALSE(write(25817, peer.port(), "M2"));
    EXPECT_EQ(memo_keys(), QStringList{"M2:recv"});
    // A duplicate-key answer is a success that reads its ROWEFFECT.
    peer.set_fault(TFetchPeerFault::fail_code, 25011, "ERROR: DUPLICATE key|ROWEFFECT=2");
    auto f = client(25827, peer.port(), {"M2", "1"});
    ASSERT_TRUE(f->Connect(ufck_fetch));
    EXPECT_TRUE(dml_execute(*f));
    EXPECT_EQ(f->RecordCount, 2);
    EXPECT_FALSE(f->OccursError);
}

TEST_F(WriteJobs, TermDeletesKeepTheOtherBoxAndTheLastDays) {
    use_options("[option]\nsave_message_data=1\ndelete_server_message_term=0\n");
    store_memo("R_old", "recv", days_ago(40));
    store_memo("R_new", "recv", days_ago(5));
    store_memo("S_old", "send", days_ago(40));
    ASSERT_TRUE(write(25871, 1, "", "30"));
    EXPECT_EQ(memo_keys(), (QStringList{"R_new:recv", "S_old:send"}));
    // Without a day count everything up to the end of today goes.
    ASSERT_TRUE(write(25871, 1, "", ""));
    EXPECT_EQ(memo_keys(), QStringList{"S_old:send"});
    const TNY_delete_term term = delete_term(3);
    EXPECT_EQ(term.from, "19000101000000");
    EXPECT_EQ(term.to, add_days_to_stamp(get_today_stamp(false), -3) + "999999");
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

TEST_F(WriteJobs, DeletingOneCopyOfAMemoToOneselfKeepsTheOther) {
    use_options("[option]\nsave_message_data=1\ndelete_server_message_term=0\n");
    store_memo("SELF", "recv", days_ago(1));
    store_memo("SELF", "send", days_ago(1));
    store_memo("OTHER", "recv", days_ago(1));
    ASSERT_TRUE(write(25817, 1, "SELF"));
    EXPECT_EQ(memo_keys(), (QStringList{"OTHER:recv", "SELF:send"}));
    ASSERT_TRUE(write(25818, 1, "SELF"));
    EXPECT_EQ(memo_keys(), QStringList{"OTHER:recv"});
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

TEST_F(WriteJobs, LocalJobsWorkWhileTheFetchServerIsAway) {
    use_options("[option]\nsave_message_data=1\ndelete_server_message_term=0\n");
    quint16 away = 0;
    {
        TFetchPeer gone(write_server());
        away = gone.port();
        gone.stop();
    }
    const auto alert = [](const QString& key) {
        TNY_info_message_record a;
        a.msg_key = key;
        a.sysname = "mail";
        a.subject = "about " + key;
        a.recv_real_date = days_ago(40);
        ASSERT_TRUE(db_save_link_data(a));
    };
    store_memo("R1", "recv", days_ago(1));
    store_memo("S1", "send", days_ago(1));
    store_memo("R_old", "recv", days_ago(40));
    store_memo("F1", "recv", days_ago(1));
    alert("A1");
    alert("A2");
    const QString links = db_file_paths().link;
    const struct {
        int command;
        const char* key;
        const char* value;
    } jobs[] = {{25817, "R1", ""},   {25818, "S1", ""}, {25871, "", "30"}, {25827, "F1", "1"},
                {25831, "F1", "RE"}, {25821, "A1", ""}, {25829, "", ""},   {25823, " ", "30"}};
    for (const auto& j : jobs) {
        SCOPED_TRACE(j.command);
        EXPECT_TRUE(write(j.command, away, j.key, j.value));
        EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
    }
    EXPECT_EQ(memo_keys(), QStringList{"F1:recv"});
    EXPECT_EQ(RoomCacheTest::column(db_file_paths().msg,
                                    "SELECT msg_etc2 || '/' || msg_reply_type FROM tbl_message"),
              QStringList{"1/RE"});
    EXPECT_TRUE(RoomCacheTest::column(links, "SELECT msg_key FROM tbl_alram_message").isEmpty());

    // With the server step on, the server is needed and its absence is a failure.
    use_options("[option]\nsave_message_data=1\ndelete_server_message_term=1\n");
    EXPECT_FALSE(write(25817, away, "F1"));
    EXPECT_EQ(memo_keys(), QStringList{"F1:recv"});
}

TEST_F(WriteJobs, LocalMemoMarksAndANullQueryObject) {
    use_options("[option]\nsave_message_data=1\ndelete_server_message_term=0\n");
    store_memo("M1", "recv", days_ago(1));
    ASSERT_TRUE(write(25827, 1, "M1", "1"));
    ASSERT_TRUE(write(25831, 1, "M1", "RE"));
    EXPECT_EQ(RoomCacheTest::column(
                  db_file_paths().msg,
                  "SELECT msg_etc2 || '/' || msg_reply_type || '/' || msg_reply_key FROM "
                  "tbl_message"),
              QStringList{"1/RE/"});
    TNY_fetch_packet_object none;
    none.command = 25817;
    none.sqlParams = QStringList{"M1"};
    EXPECT_FALSE(dml_local_msg_execute(none));
    EXPECT_FALSE(none.OccursError);
}

TEST_F(WriteJobs, LinkAlertDeletesAndReadMarks) {
    const auto alert = [](const QString& key, const QString& system, const QString& recv_date) {
        TNY_info_message_record a;
        a.msg_key = key;
        a.sysname = system;
        a.subject = "about " + key;
        a.recv_real_date = recv_date;
        ASSERT_TRUE(db_save_link_data(a));
    };
    alert("A1", "mail", days_ago(40));
    alert("A2", "mail", days_ago(1));
    alert("B1", "hr", days_ago(40));
    const QString links = db_file_paths().link;
    const auto keys = [&] {
        return RoomCacheTest::column(links,
                                     "SELECT msg_key FROM tbl_alram_message ORDER BY msg_key");
    };
    ASSERT_TRUE(write(25823, 1, link_group_id("me", "hr"), "30"));
    EXPECT_EQ(keys(), (QStringList{"A1", "A2"}));
    ASSERT_TRUE(write(25823, 1, " ", "30"));
    EXPECT_EQ(keys(), QStringList{"A2"});
    ASSERT_TRUE(write(25829, 1, ""));
    const QStringList read = RoomCacheTest::column(
        links, "SELECT msg_read_date FROM tbl_alram_message WHERE msg_key = 'A2'");
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].size(), 14);
    EXPECT_NE(read[0], "00000000000000");
    ASSERT_TRUE(write(25821, 1, "A2"));
    EXPECT_TRUE(keys().isEmpty());
}

TEST_F(WriteJobs, ChatListAndAddressBookStatementsAsTheServerReceivesThem) {
    TFetchPeer peer(write_server("ROWEFFECT=3|"));
    auto f = client(25851, peer.port(), {"room'1"});
    EXPECT_FALSE(f->Execute() && !f->OccursError);
    EXPECT_TRUE(errors.join("|").contains("[dml_execute_chat]SQL parameter is invalid."))
        << errors.join("|").toStdString();
    EXPECT_TRUE(peer.requests().empty());

    EXPECT_FALSE(write(25854, peer.port(), {}));
    f = client(25854, peer.port(), {"room'1"});
    ASSERT_TRUE(f->Execute());
    EXPECT_EQ(f->RecordCount, 3);
    settings([](TNY_dadi_config& c) { c.Env_addr_use_server = true; });
    ASSERT_TRUE(write(26003, peer.port(), {}, {}, "UPDATE tbl_svr_users SET a = ':b'"));
    const auto sent = peer.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body,
              "UPDATE tbl_chat_list SET unread_count = 0  WHERE room_key     = E'room''1'        "
              "AND chat_user_id = E'me' ");
    EXPECT_EQ(sent[0].statement_kind, 3);
    EXPECT_TRUE(sent[0].key.startsWith("GET_UPDATE_CHANGE_CHAT_LIST_UNREAD_COUNT__me_"));
    EXPECT_EQ(sent[1].body, "UPDATE tbl_svr_users SET a = ':b'");
    EXPECT_EQ(sent[1].statement_kind, 3);
    EXPECT_TRUE(sent[1].key.startsWith("ADDR_DML_EXECUTE_me_"));
}

TEST_F(WriteJobs, RoomTitleSucceedsOnlyWhenOneRowChanged) {
    TFetchPeerOptions o;
    o.text_replies = {{"UPDATE_CHAT_ROOM_MY_TITLE", "ROWEFFECT=1,"},
                      {"UPDATE_CHAT_ROOM_TITLE", "ROWEFFECT=0,"}};
    TFetchPeer peer(o);
    auto f = client(33023, peer.port(), {"room1", "New title", "chat"});
    ASSERT_TRUE(f->Connect(ufck_fetch));
    EXPECT_TRUE(change_chat_title(*f));
    f = client(33023, peer.port(), {"room1", "New title", "agile"});
    ASSERT_TRUE(f->Connect(ufck_fetch));
    EXPECT_FALSE(change_chat_title(*f));
    EXPECT_FALSE(f->OccursError);
    const auto sent = peer.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].params, "ROOM_KEY=room1|ROOM_TITLE=New title");
    EXPECT_TRUE(sent[0].body.isEmpty());
    EXPECT_EQ(sent[0].statement_kind, 3);
    EXPECT_EQ(sent[0].command, 25014);
    EXPECT_TRUE(sent[0].key.startsWith("UPDATE_CHAT_ROOM_MY_TITLE"));
    EXPECT_TRUE(sent[0].key.endsWith("_me"));
    EXPECT_EQ(sent[1].query_name, "UPDATE_CHAT_ROOM_TITLE");
    EXPECT_EQ(sent[1].body, "AGILE_CHAT");
}

TEST_F(WriteJobs, NoticeDeleteOverRest) {
    QByteArray answer = R"({"status":0,"message":""})";
    THttpPeer http([&](const THttpPeerRequest&) {
        THttpPeerReply r;
        r.body = answer;
        return r;
    });
    const QString link = http.url("/api/v1/notice/list?x=1");
    EXPECT_TRUE(write(25862, 1, "N 1", {}, link));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
    answer = R"({"status":3,"message":"not yours"})";
    auto f = client(25862, 1, {"N1"});
    f->sql = QStringList{link};
    EXPECT_FALSE(dml_rest_execute(*f));
    EXPECT_TRUE(f->OccursError);
    EXPECT_TRUE(logged("[dml_rest_execute] not yours"));
    const auto got = http.requests();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].method, "DELETE");
    EXPECT_EQ(got[0].target, "/api/rest/notice/delete/N%201?userId=me");
    EXPECT_TRUE(got[0].body.isEmpty());
}
