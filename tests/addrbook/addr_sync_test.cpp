// The address book's download from the query server's mirror (26011) into the real address
// file and the tree, and its first upload (26000) in phases that are sent once, against the
// fetch peer over loopback.
#include <QRegularExpression>

#include "addr_fixture.h"
#include "fetch/addr_sync_requests.h"
#include "localdb/db_files.h"

namespace {

struct TServerRow {
    QString table, date, xml;
};

QString element(const char* name, const QString& value) {
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), value);
}

// 30 groups, 60 entries (every third with a Hangul name) and 30 relations, one of them with
// an empty user id, each row a second later than the one before.
std::vector<TServerRow> server_rows() {
    std::vector<TServerRow> rows;
    int second = 0;
    const auto date = [&second] {
        return QDateTime(QDate(2026, 12, 1), QTime(0, 0))
            .addSecs(++second)
            .toString("yyyyMMddHHmmss");
    };
    for (int i = 1; i <= 30; ++i) {
        const QString d = date(), id = QStringLiteral("g%1").arg(i, 2, 10, QChar(u'0'));
        rows.push_back({"tbl_svr_group", d,
                        element("group_id", id) + element("upper_group_id", "addr_root_id") +
                            element("group_name", "Group " + id) + element("level", "1") +
                            element("group_order", QString::number(i)) +
                            element("group_count", "7") + element("last_date", d)});
    }
    for (int i = 1; i <= 60; ++i) {
        const QString d = date(), id = QStringLiteral("u%1").arg(i, 2, 10, QChar(u'0'));
        const QString name = i % 3 ? "Person " + id : QStringLiteral("김민수 %1").arg(i);
        rows.push_back({"tbl_svr_users", d,
                        element("user_id", id) + element("group_id", "g01") +
                            element("user_name", name) +
                            element("user_company", "Velmor &amp; Co") +
                            element("user_tel_mobile", "010-0000-" + id.mid(1)) +
                            element("user_email", id + "@velmor.kr") + element("last_date", d)});
    }
    for (int i = 1; i <= 30; ++i) {
        const QString d = date();
        const QString user = i == 7 ? QString() : QStringLiteral("u%1").arg(i, 2, 10, QChar(u'0'));
        rows.push_back(
            {"tbl_svr_users_rel", d,
             element("user_id", user) +
                 element("group_id", QStringLiteral("g%1").arg(i % 3 + 1, 2, 10, QChar(u'0'))) +
                 element("last_date", d)});
    }
    return rows;
}

// Answers a page as a server with a 50-row limit: the table's rows after the date, oldest
// first.
QByteArray page(const std::vector<TServerRow>& rows, const QByteArray& sql) {
    const QString text = QString::fromUtf8(sql);
    const QString table = QRegularExpression("FROM (tbl_svr_\\w+)").match(text).captured(1);
    const QString after = QRegularExpression("last_date > E?'(\\d+)'").match(text).captured(1);
    QByteArray body = "<rows>";
    int n = 0;
    for (const TServerRow& r : rows) {
        if (r.table != table || r.date <= after || n == 50) continue;
        body += "<row>" + r.xml.toUtf8() + "</row>";
        ++n;
    }
    return body + "</rows>";
}

}  // namespace

class AddrSync : public AddrTree {
protected:
    void SetUp() override {
        AddrTree::SetUp();
        install_addr_sync_requests();
        settings([](TNY_dadi_config& c) {
            c.Env_addr_read_server_date = c.Env_addr_group_read_server_date =
                c.Env_addr_rel_read_server_date = QStringLiteral("00000000000000");
        });
    }
    bool run_job(int command, quint16 port) {
        auto f = client(command, port);
        f->Query_select = &addr_connection();
        f->UseAllRead = true;
        f->sqlParams.clear();
        const bool ok = f->Execute();
        record_count = f->RecordCount;
        return ok && !f->OccursError;
    }
    // Tables and dates of the download requests the peer saw.
    static QStringList asked(TFetchPeer& peer) {
        QStringList out;
        for (const TFetchPeerRequest& r : peer.requests()) {
            const QString text = QString::fromUtf8(r.body);
            out << QRegularExpression("FROM (tbl_svr_\\w+)").match(text).captured(1) + ">" +
                       QRegularExpression("last_date > E?'(\\d+)'").match(text).captured(1);
        }
        return out;
    }
    int record_count = 0;
};

TEST_F(AddrSync, DownloadPagesEachTableStoresItAndTheTreeShowsIt) {
    const std::vector<TServerRow> mirror = server_rows();
    TFetchPeerOptions o;
    o.sql_answer = [&mirror](const TFetchPeerRequest& r) { return page(mirror, r.body); };
    TFetchPeer peer(o);
    ASSERT_TRUE(run_job(26011, peer.port())) << errors.join('\n').toStdString();

    // A page of 50 asks again after its last row; a shorter page ends the table.
    EXPECT_EQ(
        asked(peer),
        (QStringList{"tbl_svr_group>00000000000000", "tbl_svr_users>00000000000000",
                     "tbl_svr_users>" + mirror[30 + 49].date, "tbl_svr_users_rel>00000000000000"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tbl_group WHERE group_id LIKE 'g__'"), QStringList{"30"});
    // The mirror's member counts are not kept.
    EXPECT_EQ(rows("SELECT DISTINCT group_count FROM tbl_group WHERE group_id LIKE 'g__'"),
              QStringList{"0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tbl_users WHERE user_id LIKE 'u__'"), QStringList{"60"});
    EXPECT_EQ(rows("SELECT user_name || '|' || user_company || '|' || user_email FROM tbl_users "
                   "WHERE user_id = 'u03'"),
              QStringList{"김민수 3|Velmor & Co|u03@velmor.kr"});
    // The relation without a user id is read and not stored.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tbl_users_rel WHERE group_id LIKE 'g__'"),
              QStringList{"29"});
    EXPECT_EQ(record_count, 30 + 60 + 30);
    // Both dates the download keeps.
    EXPECT_NE(config()->Env_addr_read_server_date, "00000000000000");
    EXPECT_NE(config()->Env_addr_group_read_server_date, "00000000000000");

    book.LoadTable("All");
    const TNY_addr_node_ptr g02 = node("g02");
    ASSERT_TRUE(g02);
    // Relations of users 1, 4, 7 (no user id), 10, ... 28 name it.
    EXPECT_EQ(dump(g02),
              "Group g02[9](Person u01,Person u04,Person u10,Person u13,Person "
              "u16,Person u19,Person u22,Person u25,Person u28)")
        << dump(book.RootNode()).toStdString();
}

TEST_F(AddrSync, AFailingTableStopsTheLaterOnesAndKeepsItsDate) {
    const std::vector<TServerRow> mirror = server_rows();
    TFetchPeerOptions o;
    o.sql_answer = [&mirror](const TFetchPeerRequest& r) { return page(mirror, r.body); };
    TFetchPeer peer(o);
    auto f = client(26011, peer.port());
    f->Query_select = &addr_connection();
    f->UseAllRead = true;
    peer.set_fault(TFetchPeerFault::fail_code, 25011, "ORA-00942: table or view does not exist");
    f->Execute();
    EXPECT_TRUE(f->OccursError);
    EXPECT_EQ(asked(peer).size(), 1);
    EXPECT_EQ(config()->Env_addr_read_server_date, "00000000000000");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tbl_group WHERE group_id LIKE 'g__'"), QStringList{"0"});

    // A duplicate key is a success without rows.
    peer.set_fault(TFetchPeerFault::fail_code, 25011, "ERROR: DUPLICATE key");
    ASSERT_TRUE(run_job(26011, peer.port()));
    EXPECT_EQ(asked(peer).size(), 1 + 3);
    EXPECT_NE(config()->Env_addr_read_server_date, "00000000000000");
}

TEST_F(AddrSync, UploadSendsEachLocalRecordOnceAndAFailedPhaseAgain) {
    // The book of the fixture: 6 groups, 4 entries, 3 relations.
    settings([](TNY_dadi_config& c) { c.Env_addr_sync_server_group_finish = true; });
    server.set_fault(TFetchPeerFault::fail_code, 25011, "ERROR: relation does not exist");
    run_job(26000, server.port());
    const QStringList first = sent();
    EXPECT_EQ(first.size(), 4 + 3);  // entries and relations, no group
    EXPECT_FALSE(config()->Env_addr_sync_server_addr_finish);
    EXPECT_FALSE(config()->Env_addr_sync_server_finish);

    server.set_fault(TFetchPeerFault::none);
    ASSERT_TRUE(run_job(26000, server.port()));
    const QStringList second = sent();
    EXPECT_EQ(second.filter("INSERT INTO tbl_svr_users ").size(), 4)
        << second.join('\n').toStdString();
    EXPECT_EQ(second.filter("INSERT INTO tbl_svr_users_rel").size(), 3);
    EXPECT_EQ(second.filter("tbl_svr_group").size(), 0);
    EXPECT_TRUE(config()->Env_addr_sync_server_addr_finish);
    EXPECT_TRUE(config()->Env_addr_sync_server_addr_rel_finish);
    EXPECT_TRUE(config()->Env_addr_sync_server_finish);

    // Every phase done: nothing more is sent.
    ASSERT_TRUE(run_job(26000, server.port()));
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(AddrSync, UploadOfTheGroupsAndAnEmptyTable) {
    run("DELETE FROM tbl_users_rel");
    ASSERT_TRUE(run_job(26000, server.port()));
    const QStringList out = sent();
    EXPECT_EQ(out.filter("tbl_svr_group").size(), 6) << out.join('\n').toStdString();
    EXPECT_EQ(out.filter("tbl_svr_users_rel").size(), 0);
    // The empty relation table completes its phase at once.
    EXPECT_TRUE(config()->Env_addr_sync_server_addr_rel_finish);
    EXPECT_TRUE(config()->Env_addr_sync_server_finish);
}

TEST_F(AddrSync, EveryDialectReadsAPageAfterTheDate) {
    const struct {
        TNY_fetch_DB_kind kind;
        const char* page;
    } cases[] = {{fdk_postsql, "ORDER BY last_date ASC"},
                 {fdk_mssql, "RowNum <= 50"},
                 {fdk_oracle, "ROWNUM <= 50"}};
    for (const auto& c : cases) {
        TFetchPeer peer({});
        auto f = client(26011, peer.port());
        f->Query_select = &addr_connection();
        f->sqlDBKind = c.kind;
        f->sqlParams = QStringList{"20261201000000"};
        ASSERT_TRUE(f->Connect(ufck_fetch));
        ASSERT_TRUE(get_addr_info(*f, "tbl_svr_users_rel"));
        ASSERT_EQ(peer.requests().size(), 1u);
        const QString sql = QString::fromUtf8(peer.requests()[0].body);
        EXPECT_TRUE(sql.contains(c.page)) << sql.toStdString();
        EXPECT_TRUE(sql.contains("last_date > ")) << sql.toStdString();
        EXPECT_TRUE(sql.contains("20261201000000")) << sql.toStdString();
    }
}
