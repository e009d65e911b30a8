// The fetch frame and reply against the fetch peer: head layout, named queries with bound
// parameters, SQL text as sent (quoted, enciphered), every failure code, the duplicate-key
// rule, first-failure-only reporting, stalls, and the local SQLite path.
#include "fetch/fetch_client.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

#include "config/dadi_config.h"
#include "core/process_state.h"
#include "localdb/db_files.h"
#include "peers/cs_peer.h"
#include "peers/fetch_peer.h"
#include "peers/heap_probe.h"
#include "peers/peer_server.h"

namespace {

struct Event {
    QString text;
    bool hint;
    int code;
};

class FetchClient : public ::testing::Test {
protected:
    void SetUp() override { saved_ = *config(); }
    void TearDown() override {
        update_config([this](TNY_dadi_config& c) { c = saved_; });
    }

    static TFetchPeerOptions users_db() {
        TFetchPeerOptions o;
        o.setup = {"create table users(id text, name text, dept text)",
                   "insert into users values('kim', 'K&im', 'dev')",
                   "insert into users values('lee', 'Lee', 'dev')",
                   "insert into users values('park', 'Park', 'ops')"};
        o.queries = {
            {"USERS_OF_DEPT", "select id, name from users where dept = :DEPT order by id"}};
        return o;
    }

    std::unique_ptr<TNY_fetch_packet_object> client_for(quint16 port) {
        update_config([&](TNY_dadi_config& c) {
            c.Env_fetch_ip = "127.0.0.1";
            c.Env_fetch_port = port;
        });
        TNY_net_options o;
        o.retry_pause_ms = 0;
        o.connect_step_ms = 2000;
        auto f = std::make_unique<TNY_fetch_packet_object>(nullptr, o);
        f->command = 25810;
        f->set_user_id(QString::fromUtf8("kim한"));
        f->CallbackErrorEvent = [this](TNY_network_component*, TNY_tcp_client*, const QString& t,
                                       bool h, int code) {
            events.push_back({t, h, code});
        };
        return f;
    }

    std::vector<Event> events;
    TNY_dadi_config saved_;
};

int le32(const QByteArray& b, int at) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) v |= quint32(quint8(b[at + i])) << (8 * i);
    return int(v);
}

}  // namespace

TEST_F(FetchClient, HeadLayoutAndFieldCuts) {
    TNY_fetch_head h;
    h.user_id = QByteArray(60, 'u');
    h.key = "KEY";
    h.query_name = "Q";
    h.params = QByteArray(600, 'p');
    h.db_kind = 2;
    h.page_rows = 10;
    h.paging = 1;
    h.statement_kind = 3;
    const QByteArray f = encode_fetch_frame(h, "BODY");
    ASSERT_EQ(f.size(), 880);
    EXPECT_EQ(le32(f, 0), 25014);
    EXPECT_EQ(le32(f, 4), 880);
    EXPECT_EQ(f.mid(8, 51), QByteArray(50, 'u') + '\0');
    EXPECT_EQ(f.mid(59, 4), QByteArray("KEY\0", 4));
    EXPECT_EQ(f.mid(188, 2), QByteArray("Q\0", 2));
    EXPECT_EQ(f.mid(289, 513), QByteArray(512, 'p') + '\0');
    EXPECT_EQ(f.mid(802, 54), QByteArray(54, '\0'));
    EXPECT_EQ(le32(f, 856), 2);
    EXPECT_EQ(le32(f, 860), 10);
    EXPECT_EQ(le32(f, 864), 1);
    EXPECT_EQ(le32(f, 868), 3);
    EXPECT_EQ(le32(f, 872), 4);
    EXPECT_EQ(f.mid(876), "BODY");
}

TEST_F(FetchClient, NamedQueryBindsParametersAndReadsRows) {
    TFetchPeer peer(users_db());
    auto f = client_for(peer.port());
    ASSERT_TRUE(f->Connect(ufck_fetch));
    ASSERT_TRUE(f->fetch_named("get_users", "GET_USERS_kim_1", "USERS_OF_DEPT", {{"DEPT", "dev"}},
                               TNY_param_bar::refuse, "MSG_PART_SQL"));
    EXPECT_FALSE(f->OccursError);
    ASSERT_EQ(f->sqlResult.Count(), 2);
    EXPECT_EQ(f->sqlResult.GetFields(0)->FieldString("id"), "kim");
    EXPECT_EQ(f->sqlResult.GetFields(0)->FieldString("name"), "K&im");
    EXPECT_EQ(f->DataRowCount, 2);
    EXPECT_EQ(f->RecordCount, 2);
    EXPECT_EQ(f->sqlKey, "GET_USERS_kim_1");

    // A value that tries to widen the query stays one bound value: no rows.
    ASSERT_TRUE(f->fetch_named("get_users", "K2", "USERS_OF_DEPT", {{"DEPT", "dev' or '1'='1"}},
                               TNY_param_bar::refuse));
    EXPECT_EQ(f->DataRowCount, 0);

    const auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].command, 25014);
    EXPECT_EQ(seen[0].size, 876 + seen[0].body_length);
    EXPECT_EQ(seen[0].user_id, QString::fromUtf8("kim한").toUtf8());
    EXPECT_EQ(seen[0].query_name, "USERS_OF_DEPT");
    EXPECT_EQ(seen[0].params, "DEPT=dev");
    EXPECT_EQ(seen[0].body, "MSG_PART_SQL");
    EXPECT_EQ(seen[0].db_kind, 2);
    EXPECT_EQ(seen[0].statement_kind, 1);
    EXPECT_EQ(seen[0].paging, 0);
}

TEST_F(FetchClient, SqlTextIsSentQuotedOrEnciphered) {
    TFetchPeerOptions o;
    o.sql_reply = "<r><row><c>1</c></row></r>";
    TFetchPeer peer(o);
    auto f = client_for(peer.port());
    f->sqlDBKind = fdk_mysql;
    ASSERT_TRUE(f->Connect(ufck_fetch));
    ASSERT_TRUE(f->fetch_sql("t", "K", "select c from t where k = :k and n < :n",
                             {{"k", QString("O'Br\\ien")}, {"n", qint64(5)}}, 1, false));
    EXPECT_EQ(f->DataRowCount, 1);

    update_config([](TNY_dadi_config& c) { c.Env_SQL_Encode = "AES-256"; });
    f->sqlDBKind = fdk_postsql;
    ASSERT_TRUE(f->fetch_sql("t", "K", "delete from t where k = :k", {{"k", QString("a'b")}}, 4));
    const auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].body, "select c from t where k = 'O''Br\\\\ien' and n < 5");
    EXPECT_EQ(seen[1].statement_kind, 4);
    EXPECT_EQ(peer_aes_decrypt(QByteArray::fromBase64(seen[1].body),
                               config()->Env_sql_cipher_key.toUtf8()),
              "delete from t where k = E'a''b'");
}

TEST_F(FetchClient, ARequestSentAheadIsAnsweredOnceAndAnUnwantedReplyIsDropped) {
    TFetchPeerOptions o;
    o.sql_answer = [](const TFetchPeerRequest& r) {
        return "<rows><row><asked>" + r.body + "</asked></row></rows>";
    };
    TFetchPeer peer(o);
    auto f = client_for(peer.port());
    const auto request = [&](const QString& sql) {
        TNY_fetch_request r;
        EXPECT_TRUE(f->sql_request("t", "K", sql, {}, 1, false, r));
        return r;
    };
    QString asked;
    const auto reader = [&](TNY_fetch_packet_object&, const QString& body) {
        asked = body;
        return 1;
    };
    EXPECT_FALSE(f->send_request_ahead(request("select 1"))) << "not connected: nothing sent";
    ASSERT_TRUE(f->Connect(ufck_fetch));

    // The same request at its turn reads the reply of the one sent ahead.
    ASSERT_TRUE(f->send_request_ahead(request("select 1")));
    EXPECT_FALSE(f->send_request_ahead(request("select 2"))) << "one ahead at a time";
    ASSERT_TRUE(f->send_request(request("select 1"), reader));
    EXPECT_TRUE(asked.contains("select 1"));
    EXPECT_EQ(peer.requests().size(), 1u);

    // Another request: the reply owed to the one ahead is read and dropped, whatever its size.
    ASSERT_TRUE(f->send_request_ahead(request("select 3")));
    ASSERT_TRUE(f->send_request(request("select " + QString(5000, QLatin1Char('4'))), reader));
    EXPECT_TRUE(asked.contains("select 4444")) << asked.toStdString();
    ASSERT_TRUE(f->send_request(request("select 5"), reader));
    EXPECT_TRUE(asked.contains("select 5"));
    EXPECT_EQ(peer.requests().size(), 4u);

    // A request ahead on a connection that closed is owed nothing on the next one.
    ASSERT_TRUE(f->send_request_ahead(request("select 6")));
    f->DisConnect();
    ASSERT_TRUE(f->Connect(ufck_fetch));
    ASSERT_TRUE(f->send_request(request("select 7"), reader));
    EXPECT_TRUE(asked.contains("select 7"));
    EXPECT_FALSE(f->OccursError) << f->error().toStdString();
}

TEST_F(FetchClient, FailureCodesDuplicateKeyAndEmptyReplies) {
    TFetchPeer peer(users_db());
    const struct {
        TFetchPeerFault fault;
        int code;
        QByteArray body;
        bool ok;
        QString text;
    } cases[] = {
        {TFetchPeerFault::fail_no_body,
         25011,
         {},
         false,
         "[t] The error occursed. [error code : FETCH_QUERY_ERROR]"},
        {TFetchPeerFault::empty_success,
         25002,
         {},
         false,
         "[t] The recieved packet size is zero..."},
        {TFetchPeerFault::fail_code, 25010, "Duplicate entry 'k1' for key", true, {}},
        {TFetchPeerFault::fail_code, 25011, "UNIQUE constraint failed: t.k", true, {}},
        {TFetchPeerFault::fail_code, 25001, "no sql", false,
         "[t] The error occursed. [error code : no sql]"},
        {TFetchPeerFault::fail_code, 25008, "x", false, "[t] The error occursed. [error code : x]"},
        {TFetchPeerFault::fail_code, 25009, "x", false, {}},
        {TFetchPeerFault::fail_code, 25012, "x", false, {}},
        {TFetchPeerFault::fail_code, 25013, "x", false, {}},
        {TFetchPeerFault::fail_code, 25088, "x", false, {}},
        {TFetchPeerFault::fail_code, 25007, "<r><row><a>1</a></row></r>", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        peer.set_fault(c.fault, c.code, c.body);
        events.clear();
        auto f = client_for(peer.port());
        ASSERT_TRUE(f->Connect(ufck_fetch));
        EXPECT_EQ(
            f->fetch_named("t", "K", "USERS_OF_DEPT", {{"DEPT", "dev"}}, TNY_param_bar::refuse),
            c.ok);
        EXPECT_EQ(f->OccursError, !c.ok);
        ASSERT_EQ(events.size(), c.ok ? 0u : 1u);
        if (!c.ok) {
            if (!c.text.isEmpty()) {
                EXPECT_EQ(events[0].text, c.text);
            }
            EXPECT_TRUE(events[0].hint);
            EXPECT_EQ(events[0].code, -1);
        }
    }
}

TEST_F(FetchClient, OnlyTheFirstFailureOfAJobIsReported) {
    TFetchPeer peer(users_db());
    peer.set_fault(TFetchPeerFault::fail_code, 25011, "bad");
    auto f = client_for(peer.port());
    ASSERT_TRUE(f->Connect(ufck_fetch));
    EXPECT_FALSE(f->fetch_named("first", "K", "USERS_OF_DEPT", {}, TNY_param_bar::refuse));
    EXPECT_FALSE(f->fetch_named("second", "K", "USERS_OF_DEPT", {}, TNY_param_bar::refuse));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].text.startsWith("[first]"));
}

TEST_F(FetchClient, StalledAndClosedRepliesFailWithinTheReadBound) {
    for (TFetchPeerFault fault : {TFetchPeerFault::stall, TFetchPeerFault::close}) {
        TFetchPeer peer(users_db());
        peer.set_fault(fault);
        events.clear();
        auto f = client_for(peer.port());
        f->read_timeout_ms = 200;
        ASSERT_TRUE(f->Connect(ufck_fetch));
        EXPECT_FALSE(f->fetch_named("t", "K", "USERS_OF_DEPT", {}, TNY_param_bar::refuse));
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].text, "[t]read_buffer error...[TCP_NORMAL_TIMEOUT_10SEC]");
        peer.stop();
    }
}

TEST_F(FetchClient, AnAnnouncedReplyTakesNoMemoryBeforeItsBytes) {
    // A server that announces 200 MiB and sends nothing more.
    TPeerServer peer([](TPeerConnection& c) {
        char head[876];
        if (!c.read_exact(head, sizeof head)) return;
        QByteArray body(le32(QByteArray(head + 872, 4), 0), '\0');
        if (!body.isEmpty() && !c.read_exact(body.data(), body.size())) return;
        QByteArray reply(208, '\0');
        qToLittleEndian<qint32>(25002, reply.data());
        qToLittleEndian<qint32>(208 + (200 << 20), reply.data() + 4);
        c.write(reply);
        c.pause(-1);
    });
    auto f = client_for(peer.port());
    f->read_timeout_ms = 300;
    ASSERT_TRUE(f->Connect(ufck_fetch));
    const std::size_t growth = peak_heap_growth([&] {
        EXPECT_FALSE(f->fetch_named("t", "K", "USERS_OF_DEPT", {}, TNY_param_bar::refuse));
    });
    EXPECT_LT(growth, std::size_t(32) << 20);
    peer.stop();
}

TEST_F(FetchClient, RefusedParametersSendNothing) {
    TFetchPeer peer(users_db());
    auto f = client_for(peer.port());
    ASSERT_TRUE(f->Connect(ufck_fetch));
    EXPECT_FALSE(
        f->fetch_named("t", "K", "USERS_OF_DEPT", {{"KEY", "a|b"}}, TNY_param_bar::refuse));
    EXPECT_TRUE(f->OccursError);
    f->OccursError = false;
    EXPECT_FALSE(f->fetch_named("t", "K", "USERS_OF_DEPT", {{"V", QString(600, 'x')}},
                                TNY_param_bar::strip));
    EXPECT_TRUE(peer.requests().empty());
}

TEST_F(FetchClient, CompressSettingSwitchesTheCommand) {
    TFetchPeer peer(users_db());
    update_config([](TNY_dadi_config& c) { c.Env_compress_type = 1; });
    auto f = client_for(peer.port());
    ASSERT_TRUE(f->Connect(ufck_fetch));
    TNY_fetch_request r;
    r.tag = "t";
    r.query_name = "USERS_OF_DEPT";
    r.params = "DEPT=ops";
    r.follow_compress = true;
    ASSERT_TRUE(f->send_request(r));
    EXPECT_EQ(f->sqlResult.Count(), 0);  // raw bytes only
    r.follow_compress = false;
    ASSERT_TRUE(f->send_request(r));
    const auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].command, 25814);
    EXPECT_EQ(seen[1].command, 25014);
}

TEST_F(FetchClient, UnreachableServerReportsTheConnectText) {
    quint16 port;
    {
        TFetchPeer gone(users_db());
        port = gone.port();
    }
    auto f = client_for(port);
    EXPECT_FALSE(f->Connect(ufck_fetch));
    EXPECT_TRUE(f->OccursError);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().code, 99341);
    EXPECT_TRUE(events.back().text.endsWith("\r[Module] FETCH_CMD_CHAT_UNREAD_LIST"));
}

TEST_F(FetchClient, LocalPathBindsValuesAndNeedsItsConnection) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    db_create_components();
    TNY_db_connection conn("fetch_test");
    ASSERT_TRUE(db_create_database(dir.path() + "/m.db", conn));
    {
        TNY_db_session s(conn);
        ASSERT_TRUE(s.exec("create table tbl_message(msg_key text, subject text)"));
        ASSERT_TRUE(s.exec("insert into tbl_message values('k1', 'Hi'), ('k2', 'There')"));
    }
    auto f = client_for(1);
    f->command = 33047;
    EXPECT_FALSE(f->local_select("local", "select subject from tbl_message", {}));
    EXPECT_EQ(events.size(), 1u);
    f->OccursError = false;
    f->Query_select = &conn;
    ASSERT_TRUE(f->Connect(ufck_pc_db));
    ASSERT_TRUE(f->local_select("local", "select subject from tbl_message where msg_key = :k",
                                {{"k", QString("k2' or '1'='1")}}));
    EXPECT_EQ(f->DataRowCount, 0);
    ASSERT_TRUE(f->local_select("local", "select subject from tbl_message where msg_key = :k",
                                {{"k", QString("k2")}}));
    ASSERT_EQ(f->sqlResult.Count(), 1);
    EXPECT_EQ(f->sqlResult.GetFields(0)->FieldString("subject"), "There");
    f->DisConnect();
    db_close_connection(conn);
    db_free_components();
}
