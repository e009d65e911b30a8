// The room sync against the fetch peer with the room's caches on real files: every page
// written into the line cache, the search index and the collection, a rerun that adds nothing,
// the line defaults, deciphering, skipped long keys, the stop when the main window closes and
// at a line the cache refuses; the count jobs against the peer and the local link file.
#include "fetch/chat_search_sync.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <thread>

#include "core/cipher_hash.h"
#include "fetch/fetch_count_jobs.h"
#include "fetch_lists_fixture.h"
#include "localdb/sqlite_db.h"

namespace {

QString key_of(int n) {
    return QStringLiteral("20261201%1").arg(n, 8, 10, QLatin1Char('0'));
}

struct PeerLine {
    QString key, type, size, header, contents;
};

// The peer's unread lines of one room: the lines after the key in the statement, oldest first,
// at most the page.
QByteArray lines_after(const std::vector<PeerLine>& lines, const QByteArray& sql) {
    static const QRegularExpression after(QStringLiteral("line_key > E?'([0-9]*)'"));
    static const QRegularExpression rows(QStringLiteral("LIMIT (\\d+)"));
    const QString text = QString::fromUtf8(sql);
    const QString from = after.match(text).captured(1);
    const int limit = rows.match(text).captured(1).toInt();
    QByteArray out = "<rows>";
    int n = 0;
    for (const PeerLine& l : lines) {
        if (l.key <= from || n >= limit) continue;
        ++n;
        out +=
            "<row><room_key>room1</room_key><read_count>1</read_count>"
            "<unread_count>1</unread_count><line_key>" +
            l.key.toUtf8() + "</line_key><line_num_date>" + l.key.toUtf8() +
            "</line_num_date><chat_send_id>kim</chat_send_id><chat_send_date>" + l.key.toUtf8() +
            "</chat_send_date><chat_type>" + l.type.toUtf8() + "</chat_type>" +
            (l.size.isNull() ? QByteArray()
                             : "<chat_font_size>" + l.size.toUtf8() + "</chat_font_size>") +
            "<chat_encrypt_key>" + l.header.toUtf8() + "</chat_encrypt_key><chat_contents>" +
            l.contents.toUtf8() + "</chat_contents></row>";
    }
    return out + "</rows>";
}

}  // namespace

class ChatSearchSync : public FetchListTest {
protected:
    void SetUp() override {
        FetchListTest::SetUp();
        install_chat_search_sync();
        install_fetch_count_jobs();
        main_closing_flag = false;
    }
    void TearDown() override {
        main_closing_flag = false;
        FetchListTest::TearDown();
    }

    TNY_chat_room_item* make_room() {
        auto row = std::make_unique<TNY_dadi_fetch_fields>();
        row->AddString("room_key", "room1");
        row->AddString("room_entry_ids", "me|kim|");
        return list.create_room_item(utnck_none, *row, 0, false, false, false, false, true);
    }

    std::unique_ptr<TNY_fetch_packet_object> sync_job(TNY_chat_room_item* room, quint16 port) {
        auto f = client(25866, port, {QString()});
        f->room_item = room;
        f->room_key = room->room_key();
        f->UseAllRead = true;
        return f;
    }

    QStringList cache(TNY_chat_room_item* room, const char* sql) {
        return RoomCacheTest::column(room->Fdb_file, sql);
    }
};

TEST_F(ChatSearchSync, PagesFillTheThreeCachesAndARerunAddsNothing) {
    settings([](TNY_dadi_config& c) { c.Env_chat_font_size = 13; });
    std::vector<PeerLine> lines;
    for (int i = 1; i <= 230; ++i)
        lines.push_back({key_of(i), i % 23 < 4 ? "R" : "U", "12", {}, "line " + key_of(i)});
    lines[0].size = QString();  // no font size
    lines[1].size = "6";
    lines[2].header = "OTP|k123";
    lines[2].contents = rc4_encrypt_text(QStringLiteral("비밀 line"), QStringLiteral("k123"));
    // A key that is not ours rides in the first page.
    lines.insert(lines.begin() + 5, {"2026120100000005X", "U", "12", {}, "foreign"});
    ASSERT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.type == "R"; }), 40);

    std::atomic<int> asked{0};
    TFetchPeerOptions o;
    o.sql_answer = [&](const TFetchPeerRequest& r) {
        ++asked;
        return lines_after(lines, r.body);
    };
    TFetchPeer peer(o);
    TNY_chat_room_item* room = make_room();
    ASSERT_TRUE(room);

    // A room without lines starts below the first key.
    auto f = sync_job(room, peer.port());
    f->sqlParams[0] = "0";
    ASSERT_TRUE(f->Execute());
    EXPECT_FALSE(f->OccursError) << f->error().toStdString();
    EXPECT_EQ(f->RecordCount, 230);
    EXPECT_EQ(f->DataRowCount, 31);
    EXPECT_EQ(asked.load(), 5);
    EXPECT_EQ(cache(room, "SELECT count(*) FROM tbl_chat_line_recv"), QStringList{"230"});
    EXPECT_EQ(
        RoomCacheTest::column(db_file_paths().chat_search,
                              "SELECT count(*) FROM tbl_chat_line_srh WHERE room_key = 'room1'"),
        QStringList{"230"});
    EXPECT_EQ(RoomCacheTest::column(room->Fcollect_db_file, "SELECT count(*) FROM tbl_collect"),
              QStringList{"40"});
    EXPECT_EQ(cache(room, "SELECT count(*) FROM tbl_chat_line_recv WHERE length(line_key) > 16"),
              QStringList{"0"});
    EXPECT_EQ(cache(room,
                    "SELECT chat_font_size FROM tbl_chat_line_recv WHERE line_key IN "
                    "('2026120100000001', '2026120100000002', '2026120100000004') "
                    "ORDER BY line_key"),
              (QStringList{"10", "13", "12"}));
    EXPECT_EQ(cache(room,
                    "SELECT chat_contents FROM tbl_chat_line_recv "
                    "WHERE line_key = '2026120100000003'"),
              QStringList{QStringLiteral("비밀 line")});
    // The statement carries the own user, the room and the page of 50.
    ASSERT_FALSE(peer.requests().empty());
    const TFetchPeerRequest first = peer.requests().front();
    EXPECT_TRUE(first.body.contains("'me'")) << first.body.toStdString();
    EXPECT_TRUE(first.body.contains("'room1'"));
    EXPECT_TRUE(first.body.contains("LIMIT 50"));
    // Each page is asked for once, after the last key of the page before (the next page goes
    // out while a page is written).
    static const QRegularExpression after(QStringLiteral("line_key > E?'([0-9]*)'"));
    QStringList keys;
    for (const TFetchPeerRequest& r : peer.requests())
        keys << after.match(QString::fromUtf8(r.body)).captured(1);
    EXPECT_EQ(keys, (QStringList{"0", key_of(49), key_of(99), key_of(149), key_of(199)}));

    // The rerun starts after the newest stored line and writes nothing.
    auto again = sync_job(room, peer.port());
    ASSERT_TRUE(again->Execute());
    EXPECT_FALSE(again->OccursError);
    EXPECT_EQ(again->RecordCount, 0);
    EXPECT_TRUE(peer.requests().back().body.contains(key_of(230).toUtf8()));
    EXPECT_EQ(cache(room, "SELECT count(*) FROM tbl_chat_line_recv"), QStringList{"230"});
    list.clear_all_chat_rooms();
}

TEST_F(ChatSearchSync, ClosingMainWindowStopsThePageWithTheErrorFlag) {
    std::vector<PeerLine> lines;
    for (int i = 1; i <= 120; ++i) lines.push_back({key_of(i), "U", "12", {}, "x"});
    TFetchPeerOptions o;
    std::atomic<int> asked{0};
    TNY_chat_room_item* room = make_room();
    ASSERT_TRUE(room);
    o.sql_answer = [&](const TFetchPeerRequest& r) {
        if (++asked == 2) {
            // The second page is asked for while the first one is written: the window starts
            // closing once the first page is in the cache, before the second one is read.
            for (int i = 0; i < 1000 && cache(room, "SELECT count(*) FROM tbl_chat_line_recv") !=
                                            QStringList{"50"};
                 ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            main_closing_flag = true;
        }
        return lines_after(lines, r.body);
    };
    TFetchPeer peer(o);
    auto f = sync_job(room, peer.port());
    f->sqlParams[0] = key_of(0);
    f->Execute();
    EXPECT_TRUE(f->OccursError);
    EXPECT_TRUE(f->AllReadEof);
    EXPECT_EQ(asked.load(), 2);
    EXPECT_EQ(cache(room, "SELECT count(*) FROM tbl_chat_line_recv"), QStringList{"50"});
    list.clear_all_chat_rooms();
}

TEST_F(ChatSearchSync, ALineTheCacheRefusesEndsTheRunAfterTheLineBeforeIt) {
    std::vector<PeerLine> lines;
    for (int i = 1; i <= 120; ++i) lines.push_back({key_of(i), "U", "12", {}, "x"});
    TFetchPeerOptions o;
    o.sql_answer = [&](const TFetchPeerRequest& r) { return lines_after(lines, r.body); };
    TFetchPeer peer(o);
    TNY_chat_room_item* room = make_room();
    ASSERT_TRUE(room);
    ASSERT_TRUE(room->connect_database());
    {
        // The line cache refuses the 75th line, as a full disk would.
        TNY_sqlite_db db;
        ASSERT_TRUE(db.open(room->Fdb_file, {}, false));
        ASSERT_TRUE(
            db.exec("CREATE TRIGGER refuse BEFORE INSERT ON tbl_chat_line_recv WHEN "
                    "NEW.line_key = '" +
                    key_of(75) + "' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    }
    auto f = sync_job(room, peer.port());
    f->sqlParams[0] = key_of(0);
    f->Execute();
    EXPECT_TRUE(f->OccursError);
    // The lines before it are kept and counted; the next run starts after the last one stored.
    EXPECT_EQ(f->RecordCount, 74);
    EXPECT_EQ(f->sqlParams[0], key_of(74));
    EXPECT_EQ(cache(room, "SELECT count(*) FROM tbl_chat_line_recv"), QStringList{"74"});
    EXPECT_EQ(cache(room, "SELECT max(line_key) FROM tbl_chat_line_recv"), QStringList{key_of(74)});
    list.clear_all_chat_rooms();
}

TEST_F(ChatSearchSync, CountJobsGiveThePeersAndTheLinkFilesNumbers) {
    TFetchPeerOptions o;
    o.sql_answer = [](const TFetchPeerRequest& r) -> QByteArray {
        if (r.body.contains("SUM(a.unread_count)")) return "<rows><row><cnt></cnt></row></rows>";
        return "<rows><row><cnt>7</cnt></row></rows>";
    };
    TFetchPeer peer(o);
    struct Case {
        int command;
        int count;
        const char* key;
        const char* sql;
    } cases[] = {{25807, 7, "GET_MSG_UNREAD_COUNT__me_", "LIKE E'00000000000000000%'"},
                 {25808, 0, "GET_SUM_TBL_CHAT_LIST__me_", "chat_state     = E'E'"}};
    for (const Case& c : cases) {
        auto f = client(c.command, peer.port(), {"00000000000000000"});
        f->RecordCount = 4;
        ASSERT_TRUE(f->Execute()) << c.command;
        ASSERT_EQ(f->sqlResult.Count(), 1) << c.command;
        EXPECT_EQ(f->sqlResult.GetFields(0)->FieldInteger("count"), c.count);
        EXPECT_EQ(f->RecordCount, 5) << "one row, whatever the count";
        const TFetchPeerRequest r = peer.requests().back();
        EXPECT_TRUE(r.key.startsWith(c.key)) << r.key.toStdString();
        EXPECT_EQ(r.key.size(), qsizetype(strlen(c.key)) + 17);
        EXPECT_TRUE(r.body.contains(c.sql)) << r.body.toStdString();
    }

    // Locally: a NULL read date and one of zeros count; a read alert and another owner's don't.
    {
        TNY_sqlite_db db;
        ASSERT_TRUE(db.open(db_file_paths().link, {}, false)) << db.error().toStdString();
        ASSERT_TRUE(
            db.exec("INSERT INTO tbl_alram_message(msg_key, msg_owner_id, msg_read_date) "
                    "VALUES('a', 'me', NULL), ('b', 'me', '00000000000000000'), "
                    "('c', 'me', '20261201101010000'), ('d', 'kim', NULL)"));
    }
    auto f = client(25822, peer.port(), {});
    f->Query_select = &link_connection();
    ASSERT_TRUE(f->Execute());
    ASSERT_EQ(f->sqlResult.Count(), 1);
    EXPECT_EQ(f->sqlResult.GetFields(0)->FieldInteger("count"), 2);
    EXPECT_EQ(f->RecordCount, 2);
}
