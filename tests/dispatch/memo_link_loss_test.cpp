// Memos lost with a broken NS link: the received box read after the renewal reaches them past
// the newer memos the new link brought, against the NS, DS, PS and query-server peers.
#include <QtEndian>

#include "core/date_time.h"
#include "dispatch/memo_helpers.h"
#include "fetch/fetch_client.h"
#include "localdb/db_files.h"
#include "localdb/memo_store.h"
#include "net/rest_auth.h"
#include "ns_life_fixture.h"
#include "peers/fetch_peer.h"

namespace {

class MemoLinkLossTest : public NsLifeTest {
protected:
    void SetUp() override {
        NsLifeTest::SetUp();
        db_create_components();
        ASSERT_TRUE(db_create_all_tables());
        // The query server's jobs go out for the logged-in user only.
        set_login_digest(get_sha256_text("kim", 1, true));
        TFetchPeerOptions o;
        o.setup << QStringLiteral(
            "CREATE TABLE memos(msg_key TEXT, msg_gubun TEXT, msg_subject TEXT, msg_send_id TEXT,"
            " msg_send_name TEXT, msg_send_date TEXT, msg_recv_ids TEXT, msg_recv_name TEXT,"
            " msg_read_date TEXT, msg_res_date TEXT, msg_content TEXT, msg_file_list TEXT)");
        // The received box by page, newest first, as the servers page it.
        o.queries.insert(QStringLiteral("NEW_GET_MSG_RECV"),
                         QStringLiteral("SELECT * FROM memos WHERE msg_send_date < :DATE ORDER BY"
                                        " msg_send_date DESC LIMIT CAST(:LIMIT AS INTEGER)"));
        fetch = std::make_unique<TFetchPeer>(o);
        // The renewal asks the DS for the servers again: the list names this query server.
        QByteArray list = server_list(peer->port(), ps->port());
        list.replace("port=\"12681\"", "port=\"" + QByteArray::number(fetch->port()) + "\"");
        ds_options.server_list = list;
        ds = std::make_unique<TDsPeer>(ds_options);
        update_config([this](TNY_dadi_config& c) {
            c.Env_ds_port = ds->port();
            c.Env_fetch_ip = QStringLiteral("127.0.0.1");
            c.Env_fetch_port = fetch->port();
        });
    }
    void TearDown() override {
        NsLifeTest::TearDown();
        fetch.reset();
        db_free_components();
        set_login_digest({});
    }

    // A server UTC stamp seconds from now.
    static QString stamp(int seconds) {
        return datetime_to_stamp(false, server_utc_now() + seconds / 86400.0);
    }
    // A memo to kim in the box; held tells whether the local file has it already.
    void keep(const QString& key, const QString& sent, bool held) {
        ASSERT_EQ(fetch->execute(QStringLiteral("INSERT INTO memos VALUES(?1, 'COMMON', ?1, 'lee',"
                                                " 'Lee', ?2, 'kim|', 'Kim', '', '', 'x', '')"),
                                 {key, sent}),
                  1);
        if (!held) return;
        TNY_info_message_record m;
        m.msg_key = key;
        m.msg_kind = QStringLiteral("recv");
        m.msg_gubun = QStringLiteral("COMMON");
        m.subject = key;
        m.send_id = QStringLiteral("lee");
        m.send_date = sent;
        QString error;
        ASSERT_TRUE(insert_tbl_message(m, false, error)) << qPrintable(error);
    }
    int box_reads() {
        int n = 0;
        for (const TFetchPeerRequest& r : fetch->requests())
            n += QString::fromLatin1(r.query_name).trimmed() == u"NEW_GET_MSG_RECV";
        return n;
    }
    // A head whose size no packet can have: the client finds the stream broken.
    static QByteArray garbage() {
        QByteArray bytes(8, '\0');
        qToLittleEndian<qint32>(4242, bytes.data());
        qToLittleEndian<qint32>(0x7ffffff0, bytes.data() + 4);
        return bytes + QByteArray(64, '\xee');
    }

    std::unique_ptr<TFetchPeer> fetch;
};

// The memo the server wrote after the garbage went with the old link; fifteen newer ones (a
// page) came on the new link before the box is read. The read after the renewal goes on to
// the second page, stores the lost memo, and stops at a memo from well before the loss; once
// caught up, and without a loss, the first page with a known memo ends the read.
TEST_F(MemoLinkLossTest, TheReadAfterTheRenewalReachesTheMemoBehindAPageTheNewLinkBrought) {
    keep("OLD1", stamp(-3600), true);
    log_in();
    ASSERT_TRUE(run_until([&] { return box_reads() >= 1; }, 8000));
    run_until([] { return false; }, 200);
    EXPECT_EQ(box_reads(), 1);

    keep("LOST", stamp(0), false);
    for (int i = 1; i <= 15; ++i)
        keep(QStringLiteral("NEW%1").arg(i, 2, 10, QChar('0')), stamp(i), true);
    ASSERT_TRUE(peer->push_raw(garbage()));
    ASSERT_TRUE(run_until([&] { return peer->count(4006) >= 2; }, 8000));
    ASSERT_TRUE(run_until([&] { return reloads == 1 && !ns_client()->reconnecting(); }, 8000));
    EXPECT_TRUE(run_until([] { return db_exists_message("LOST", "recv"); }, 8000))
        << box_reads() << " box reads";
    run_until([] { return false; }, 200);
    EXPECT_EQ(box_reads(), 3);

    EXPECT_EQ(PL_catch_up_received_memos(), 0);
    EXPECT_EQ(box_reads(), 4);
}

// The last run ended with a memo it had not stored, and fifteen newer ones reached the local
// file before this login's read: the read goes past them to the lost one and stops at a memo
// from well before the start.
TEST_F(MemoLinkLossTest, TheReadAtLoginReachesAMemoTheLastRunNeverStoredBehindNewerOnes) {
    keep("OLD1", stamp(-3600), true);
    keep("LOST", stamp(-60), false);
    for (int i = 1; i <= 15; ++i)
        keep(QStringLiteral("NEW%1").arg(i, 2, 10, QChar('0')), stamp(-60 + i), true);
    log_in();
    EXPECT_TRUE(run_until([] { return db_exists_message("LOST", "recv"); }, 8000))
        << box_reads() << " box reads";
    run_until([] { return false; }, 200);
    EXPECT_EQ(box_reads(), 2);
}

}  // namespace
