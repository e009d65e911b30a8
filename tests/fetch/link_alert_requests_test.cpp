// Link alerts: the local link list and the link box list on the user's real link file, paged
// to their ends; the keyword filter with many keywords; the server link list and the alert sync
// page against the fetch peer.
#include "fetch/link_alert_requests.h"

#include <gtest/gtest.h>

#include "config/dadi_rules_globals.h"
#include "fetch_lists_fixture.h"
#include "localdb/link_alert_store.h"
#include "localdb/sqlite_db.h"

namespace {

QString date_of(int n) {
    return QStringLiteral("202612%1101010000").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

class LinkAlerts : public FetchListTest {
protected:
    void SetUp() override {
        FetchListTest::SetUp();
        install_link_alert_requests();
        fetch_page_count = 10;
    }
    void TearDown() override {
        fetch_page_count = 10;
        FetchListTest::TearDown();
    }

    // n alerts of "me" (alert i sent on date_of(i)); odd ones of group "G1", even of "G2".
    void store_alerts(int n) {
        TNY_sqlite_db db;
        ASSERT_TRUE(db.open(db_file_paths().link, {}, false)) << db.error().toStdString();
        db.exec("BEGIN");
        for (int i = 1; i <= n; ++i) {
            TNY_sqlite_statement st = db.prepare(
                "INSERT INTO tbl_alram_message(msg_key, group_id, msg_system, msg_owner_id, "
                "msg_subject, msg_send_id, msg_send_date, msg_read_date, msg_srh_content, "
                "msg_etc1) VALUES(:k, :g, 'ERP', 'me', :s, :id, :d, :r, 'plain', 'open')");
            st.bind(":k", QStringLiteral("a%1").arg(i));
            st.bind(":g", i % 2 ? "G1" : "G2");
            st.bind(":s", QStringLiteral("subject %1").arg(i));
            st.bind(":id", i == 1 ? QString(60, QLatin1Char('x')) : QStringLiteral("sys%1").arg(i));
            st.bind(":d", date_of(i));
            st.bind(":r", i % 3 ? "00000000000000000" : "20261231000000000");
            st.next();
        }
        db.exec(
            "INSERT INTO tbl_alram_message(msg_key, msg_owner_id, msg_subject, msg_send_date) "
            "VALUES('other', 'kim', 'subject 1', '20261201000000000')");
        db.exec("COMMIT");
    }
};

TEST_F(LinkAlerts, LocalLinkListPagesToItsEndByGroupAndKeywords) {
    store_alerts(25);
    // All groups: 25 alerts in pages of 10 below the date of the last row read.
    auto f = client(25806, 1, {"99999999999999999", ""});
    f->Query_select = &link_connection();
    QStringList keys;
    for (int page = 0; page < 5 && f->Execute(); ++page) {
        keys << column(f->sqlResult, "msg_key");
        if (f->DataRowCount < 10) break;
        // The list continues below the last send date read, kept in the link gate.
        f->sqlParams[0] = fetch_gate(TNY_fetch_gate::link);
    }
    ASSERT_EQ(keys.size(), 25);
    EXPECT_EQ(keys.front(), "a25");
    EXPECT_EQ(keys.back(), "a1");
    const TNY_dadi_fetch_fields* last = f->sqlResult.GetFields(f->sqlResult.Count() - 1);
    EXPECT_EQ(last->FieldString("msg_send_id").size(), 50);
    EXPECT_EQ(last->FieldString("msg_action"), "open");
    EXPECT_EQ(last->FieldString("msg_line_num_date"), date_of(1));
    EXPECT_FALSE(last->FieldString("msg_send_date").isEmpty());

    // Three positions: one group only.
    auto g = client(25806, 1, {"99999999999999999", "", "G2"});
    g->Query_select = &link_connection();
    ASSERT_TRUE(g->Execute());
    EXPECT_EQ(column(g->sqlResult, "group_id"), QStringList(10, "G2"));

    // Eleven keywords: only the eleventh matches; each block has its own value.
    struct Case {
        QString words;
        QStringList keys;
    } cases[] = {{"aa,bb,cc,dd,ee,ff,gg,hh,ii,jj,subject 7", {"a7"}},
                 {" subject 24 , subject 2", {"a25", "a24", "a23", "a22", "a21", "a20", "a2"}},
                 {"it's", {}}};
    for (const Case& c : cases) {
        auto k = client(25806, 1, {"99999999999999999", c.words});
        k->Query_select = &link_connection();
        ASSERT_TRUE(k->Execute()) << c.words.toStdString();
        EXPECT_EQ(column(k->sqlResult, "msg_key"), c.keys) << c.words.toStdString();
    }
}

TEST_F(LinkAlerts, LinkBoxListPagesByOffsetWithFilters) {
    store_alerts(25);
    const auto box = [&](const QStringList& params) {
        auto f = client(33041, 1, params);
        f->Query_select = &link_connection();
        EXPECT_TRUE(f->Execute());
        return column(f->sqlResult, "msg_key");
    };
    QStringList newest;
    for (int i = 25; i > 5; --i) newest << QStringLiteral("a%1").arg(i);
    EXPECT_EQ(box({"All", "0", "20"}), newest);
    EXPECT_EQ(box({"All", "20", "20"}), (QStringList{"a5", "a4", "a3", "a2", "a1"}));
    // Unread only, a system and a keyword over the plain search text.
    EXPECT_EQ(box({"Unread", "0", "3"}), (QStringList{"a25", "a23", "a22"}));
    EXPECT_EQ(box({"All", "0", "20", "HR"}), QStringList{});
    EXPECT_EQ(box({"All", "0", "2", "ERP", "plain"}), (QStringList{"a25", "a24"}));
}

TEST_F(LinkAlerts, ServerLinkListPagesByPageCountInEveryDialect) {
    TFetchPeerOptions o;
    o.sql_reply =
        "<rows><row><alert_key>k1</alert_key><alert_system_name>ERP</alert_system_name>"
        "<alert_send_id>s1</alert_send_id><alert_recv_time>20261201101010000</alert_recv_time>"
        "</row><row><alert_key>k2</alert_key><alert_system_name>HR</alert_system_name>"
        "<alert_send_id>s2</alert_send_id><alert_recv_time>20261201091010000</alert_recv_time>"
        "</row></rows>";
    TFetchPeer peer(o);
    settings([](TNY_dadi_config& c) { c.Env_use_save_server_alert = true; });
    struct Case {
        TNY_fetch_DB_kind kind;
        int page;
        const char* has;
    } cases[] = {{fdk_postsql, 10, "LIMIT 10"},
                 {fdk_mssql, 7, "RowNum <= 7"},
                 {fdk_oracle, 10, "ROWNUM <= 10"}};
    for (const Case& c : cases) {
        fetch_page_count = c.page;
        auto f = client(25806, peer.port(), {"99999999999999999", "", "ERP"});
        f->Query_select = &link_connection();
        f->sqlDBKind = c.kind;
        QString ids;
        f->OnAfterReadEvent = [&](TNY_fetch_packet_object*, TNY_fetch_read_after_kind,
                                  const QString& s) {
            if (!s.isEmpty()) ids = s;
        };
        ASSERT_TRUE(f->Execute());
        const QByteArray sql = peer.requests().back().body;
        EXPECT_TRUE(sql.contains(c.has)) << sql.toStdString();
        EXPECT_EQ(sql.contains("LIMIT"), c.kind == fdk_postsql) << sql.toStdString();
        EXPECT_TRUE(sql.contains("b.alert_system_name = ")) << sql.toStdString();
        ASSERT_EQ(f->sqlResult.Count(), 2);
        EXPECT_EQ(ids, "s2") << "the last row's sender";
        const QString group = f->sqlResult.GetFields(0)->FieldString("group_id");
        EXPECT_EQ(group, link_group_id("me", "ERP"));
        EXPECT_EQ(group.size(), 32);
        EXPECT_EQ(group, group.toUpper());
        EXPECT_NE(group, f->sqlResult.GetFields(1)->FieldString("group_id"));
    }
}

TEST_F(LinkAlerts, AlertSyncPageEndsAtTheFirstAlertOlderThanTheSyncDate) {
    TFetchPeerOptions o;
    o.setup = {"create table alerts(alert_key text, alert_recv_time text, alert_send_id text)",
               "insert into alerts values('k1', '20261203000000000', 's1'), "
               "('k2', '20261202000000000', 's2'), ('k3', '20261130000000000', 's3'), "
               "('k4', '20261129000000000', 's4')"};
    o.queries = {{"RECV_LIST",
                  "select * from alerts where :PAGE = '1' and :ROW = '200' "
                  "order by alert_recv_time desc"}};
    TFetchPeer peer(o);
    struct Case {
        QString since;
        int rows;
        bool eof;
        int page;
    } cases[] = {{"20261201000000", 2, true, 1}, {"", 4, false, 2}};
    for (const Case& c : cases) {
        auto f = client(100640, peer.port(), {c.since});
        ASSERT_TRUE(f->Connect(ufck_fetch));
        ASSERT_TRUE(get_alert_server(*f));
        EXPECT_EQ(f->sqlResult.Count(), c.rows);
        EXPECT_EQ(f->AllReadEof, c.eof);
        EXPECT_EQ(f->PageCount, c.page);
        EXPECT_EQ(f->sqlResult.GetFields(0)->FieldString("msg_group_id"), "ALL");
        EXPECT_EQ(peer.requests().back().query_name, "RECV_LIST");
        EXPECT_EQ(peer.requests().back().params, "PAGE=1|ROW=200|KEYWORD=|ORDER=NEW|SYSTEM=");
    }
}
