// A room's side panels: the content search over the user's real chat search file, the unread
// correction paged from the fetch peer (and stopped by a paging key that does not move), and
// the notice check's marker.
#include "fetch/chat_content_requests.h"

#include <gtest/gtest.h>

#include <atomic>

#include "fetch/chat_history_requests.h"
#include "fetch_lists_fixture.h"
#include "localdb/chat_search_store.h"
#include "localdb/sqlite_db.h"

namespace {

// The number is padded to eight digits, so key_of(26) is 2026120100000026. With every key 16
// characters long, comparing them as text follows n.
QString key_of(int n) {
    return QStringLiteral("20261201%1").arg(n, 8, 10, QLatin1Char('0'));
}

}  // namespace

class ChatContent : public FetchListTest {
protected:
    // The base fixture is set up first and the requests under test are installed on top of it, so
    // every test begins with both in place.
    void SetUp() override {
        FetchListTest::SetUp();
        install_chat_content_requests();
    }
};

TEST_F(ChatContent, SearchListsPicturesByNameAndSkipsOtherTypes) {
    {
        TNY_sqlite_db db;
        ASSERT_TRUE(db.open(db_file_paths().chat_search, {}, false)) << db.error().toStdString();
        // k1 is a picture whose sender name holds "report" while its file name does not, and k4
        // holds the word but has type S. Both must stay out of the "report" results.
        ASSERT_TRUE(
            db.exec("INSERT INTO tbl_chat_line_srh(room_key, line_key, line_num_date, chat_type, "
                    "chat_send_id, chat_send_name, chat_contents) VALUES "
                    "('r1', 'k1', '20261201000001', 'R', 'kim', 'report team', "
                    "'photo.png|2048' || char(13) || 'thumb1'), "
                    "('r1', 'k2', '20261201000002', 'R', 'lee', 'Lee', 'report.png|10'), "
                    "('r2', 'k3', '20261201000003', 'U', 'park', 'Park', 'weekly report'), "
                    "('r2', 'k4', '20261201000004', 'S', 'sys', 'System', 'report saved'), "
                    "('r2', 'k5', '20261201000005', 'R', 'kim', 'Kim', 'report.xlsx|99')"));
    }
    // Each case lists the expected line keys, newest first, with their contents. Picture lines
    // come back with empty contents, another file shows its bare name ("report.xlsx" without the
    // size), and a text line shows its whole text.
    struct Case {
        QString word;
        QStringList keys, contents;
    } cases[] = {{"png", {"k2", "k1"}, {"", ""}},
                 {"report", {"k5", "k3", "k2"}, {"report.xlsx", "weekly report", ""}}};
    for (const Case& c : cases) {
        auto f = client(25867, 1, {c.word});
        QString ids;
        f->OnAfterReadEvent = [&](TNY_fetch_packet_object*, TNY_fetch_read_after_kind,
                                  const QString& s) { ids = s; };
        ASSERT_TRUE(f->Execute()) << f->error().toStdString();
        EXPECT_EQ(column(f->sqlResult, "line_key"), c.keys) << c.word.toStdString();
        EXPECT_EQ(column(f->sqlResult, "chat_contents"), c.contents) << c.word.toStdString();
        if (c.word == "png") {
            // Index 1 is k1, since the newer k2 comes first. Its contents split at the carriage
            // return into file information and thumbnail, while the sender ids follow row order,
            // lee before kim.
            const TNY_dadi_fetch_fields* photo = f->sqlResult.GetFields(1);
            EXPECT_EQ(photo->FieldString("chat_filename"), "photo.png");
            EXPECT_EQ(photo->FieldString("chat_image"), "thumb1");
            EXPECT_EQ(photo->FieldString("chat_fileinfo"), "photo.png|2048");
            EXPECT_EQ(ids, "lee|kim|");
        }
    }
}

// Whatever the keyword (common, rare, absent, one character, with '%' or '_'), the search
// finds exactly the lines holding it as plain text in their text or sender name, newest first.
TEST_F(ChatContent, SearchFindsExactlyTheLinesHoldingTheKeywordAsText) {
    {
        TNY_sqlite_db db;
        ASSERT_TRUE(db.open(db_file_paths().chat_search, {}, false)) << db.error().toStdString();
        // The texts come in pairs that differ just where a pattern search would go wrong: with '_'
        // as a wildcard "a_b" would also find "axb", and with '%' as one "0%" would also find
        // "5000 off".
        const char* texts[] = {"50% off today",  "5000 off", "file a_b.txt", "file axb.txt",
                               "회의 자료 확인", "회의록",   "100%",         "under_score"};
        const char* names[] = {"Kim", "Lee", "Park_J", "Choi", "Kim", "회의실", "Lee", "Park"};
        // Since 7 and 40 share no factor, i * 7 % 40 gives forty different dates out of insertion
        // order (i = 1 gets 07, i = 6 gets 02). Newest first therefore has no ties and cannot be
        // met by insertion order. Each of the eight texts occurs five times.
        for (int i = 0; i < 40; ++i) {
            TNY_sqlite_statement st = db.prepare(
                "INSERT INTO tbl_chat_line_srh(room_key, line_key, line_num_date, chat_type, "
                "chat_send_id, chat_send_name, chat_contents) VALUES ('r1', :k, :d, 'U', 'kim', "
                ":n, :c)");
            ASSERT_TRUE(
                st.bind("k", QString("k%1").arg(i, 2, 10, QChar('0'))) &&
                st.bind("d", QString("202612010000%1").arg(i * 7 % 40, 2, 10, QChar('0'))) &&
                st.bind("n", QString::fromUtf8(names[i % 8])) &&
                st.bind("c", QString::fromUtf8(texts[i * 3 % 8])) && st.exec());
        }
    }
    ASSERT_FALSE(chat_line_words_match(chat_search_connection(), "0%").isEmpty());
    int found = 0;
    for (const char* w : {"off", "0%", "%", "a_b", "_", "5000", "회의", "회", "없는말", "Park_"}) {
        const QString word = QString::fromUtf8(w);
        TNY_sqlite_db db;
        ASSERT_TRUE(db.open(db_file_paths().chat_search, {}, false));
        // The expected lines come from instr, which treats '%' and '_' as ordinary characters,
        // unlike LIKE. The job's result must match this list in both content and order.
        TNY_sqlite_statement st = db.prepare(
            "SELECT line_key FROM tbl_chat_line_srh WHERE instr(lower(chat_contents), lower(:w)) "
            "OR instr(lower(chat_send_name), lower(:w)) ORDER BY line_num_date DESC");
        ASSERT_TRUE(st.bind("w", word));
        QStringList holding;
        while (st.next()) holding << st.text(0);
        auto f = client(25867, 1, {word});
        ASSERT_TRUE(f->Execute()) << f->error().toStdString();
        EXPECT_EQ(column(f->sqlResult, "line_key"), holding) << w;
        found += int(holding.size());
    }
    // This keeps the comparison from passing on empty lists. The ten keywords find 90 lines
    // together: "off" finds 10, for instance, and "_" finds 15, five of them through the sender
    // name Park_J.
    EXPECT_GT(found, 60);
}

TEST_F(ChatContent, UnreadCorrectionPagesByPageCountAndStopsOnAStuckKey) {
    // The flag is atomic because the test sets it while the peer reads it in its answer, on the
    // peer's own thread.
    std::atomic<bool> stuck{false};
    TFetchPeerOptions o;
    o.sql_answer = [&](const TFetchPeerRequest& r) {
        // Lines 1..25 are unread; a page holds the 10 below the key, newest first.
        const QString sql = QString::fromUtf8(r.body);
        // The searched text is 15 characters long, so at points to the first digit of the key, and
        // the next 16 characters are the whole key.
        const int at = sql.indexOf("a.line_key < E'") + 15;
        const QString below = stuck ? key_of(26) : sql.mid(at, 16);
        QByteArray out = "<rows>";
        int n = 0;
        // The counter is raised by the comma expression inside the if, so it counts rows written
        // and not lines looked at. A page thus ends after ten matching rows, or earlier when the
        // lines run out.
        for (int i = 25; i >= 1 && n < 10; --i)
            if (key_of(i) < below)
                out += "<row><line_key>" + key_of(i).toUtf8() + "</line_key><unread_count>" +
                       QByteArray::number(i % 3) + "</unread_count></row>",
                    ++n;
        return out + "</rows>";
    };
    TFetchPeer peer(o);
    for (bool s : {false, true}) {
        stuck = s;
        auto f = client(25865, peer.port(), {"room1", key_of(26)});
        f->UseAllRead = true;
        // Both runs share one peer, so requests are counted from this mark on.
        const size_t before = peer.requests().size();
        ASSERT_TRUE(f->Execute());
        const auto requests = peer.requests();
        if (!s) {
            EXPECT_EQ(f->sqlResult.Count(), 25);
            EXPECT_EQ(f->sqlResult.GetFields(24)->FieldString("line_key"), key_of(1));
            EXPECT_EQ(f->sqlResult.GetFields(2)->FieldInteger("unread_count"), 23 % 3);
            ASSERT_EQ(requests.size() - before, 3u);
            EXPECT_TRUE(requests[before].body.contains("LIMIT 10"));
            EXPECT_TRUE(requests[before + 1].body.contains("< E'" + key_of(16).toUtf8() + "'"));
            EXPECT_TRUE(requests[before].key.startsWith("GET_TBL_CHAT_RECV_LINE_me_"));
        } else {
            // The same page again: the key does not move and the paging ends.
            EXPECT_EQ(requests.size() - before, 2u);
            // A key that does not move counts as the ordinary end of the reading, not as an error;
            // without that stop the same page would be asked for again and again.
            EXPECT_TRUE(f->AllReadEof);
            EXPECT_FALSE(f->OccursError);
        }
    }
}

TEST_F(ChatContent, NoticeCheckNamesTheRoomKind) {
    TFetchPeerOptions o;
    o.setup = {
        "create table notices(room_key text, line_key text, chat_type text, "
        "chat_contents text)",
        "insert into notices values('room1', '2026120100000001', 'U', 'notice text')"};
    o.queries = {{"CHAT_NOTICE_INFO", "select * from notices where room_key = :ROOM_KEY"}};
    TFetchPeer peer(o);
    // The room kind travels as a marker in the body and not as a parameter: the parameter string
    // is the same in all three cases, and an empty kind leaves the body empty.
    struct Case {
        const char* kind;
        QByteArray body;
    } cases[] = {{"open", "OPEN_CHAT"}, {"agile", "AGILE_CHAT"}, {"", ""}};
    for (const Case& c : cases) {
        auto f = client(33010, peer.port(), {"room1", c.kind});
        ASSERT_TRUE(f->Execute());
        // The peer's list grows with each case, so the last entry is the request of the job just
        // run.
        const TFetchPeerRequest r = peer.requests().back();
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.params, "ROOM_KEY=room1");
        EXPECT_TRUE(r.key.startsWith("GET_CHAT_NOTICE_CHECK_"));
        ASSERT_EQ(f->sqlResult.Count(), 1);
        EXPECT_EQ(f->sqlResult.GetFields(0)->FieldString("line_key"), "2026120100000001");
    }
}
