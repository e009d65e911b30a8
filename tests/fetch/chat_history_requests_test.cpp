// Transcript pages: a room's line cache paged locally and then from the fetch peer, the
// history row fields, deciphering, skipped long keys, the repeated-key end, the cluster read
// back to its cut-off day, threads and reactions; the dialect texts as the peer received them.
#include <gtest/gtest.h>

#include <QTimer>

#include "config/color_text.h"
#include "config/dadi_rules_globals.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "fetch/sql_dialects.h"
#include "fetch_lists_fixture.h"
#include "localdb/sqlite_db.h"
#include "model/friends.h"

namespace {

QString key_of(int n) {
    return QStringLiteral("20261201%1").arg(n, 8, 10, QLatin1Char('0'));
}

// The peer's chat lines; the named queries page by the line key like the server does.
TFetchPeerOptions chat_server() {
    TFetchPeerOptions o;
    o.setup = {
        "create table lines(room_key text, line_key text, line_num_date text, chat_type text, "
        "chat_send_id text, chat_send_name text, chat_font_size text, chat_font_color text, "
        "chat_font_style text, chat_encrypt_key text, chat_contents text, thread_key text)"};
    o.queries = {{"GET_TBL_CHAT_RECV_LINE_CLUSTER",
                  "select * from lines where room_key = :ROOM_KEY and line_key < :LINE_KEY "
                  "order by line_key desc limit cast(:ROW as integer)"},
                 {"GET_TBL_CHAT_RECV_LINE_BETWEEN",
                  "select * from lines where room_key = :ROOM_KEY and line_key > :ST_LINE_KEY "
                  "and line_key <= :END_LINE_KEY order by line_key"},
                 {"GET_TBL_CHAT_RECV_LINE_THREAD",
                  "select * from lines where room_key = :ROOM_KEY and thread_key = :THREAD_KEY "
                  "and line_key > :LINE_KEY order by line_key limit cast(:ROW as integer)"},
                 {"CHAT_LINE_LIKE",
                  "select 'kim' like_send_id, 'LIKE' like_type union all "
                  "select 'ghost', 'SAD' where :LINE_KEY <> '' and :ROOM_KEY <> ''"}};
    return o;
}

QString insert_line(const QString& room, const QString& key, const QString& date,
                    const QString& sender, const QString& extra = {}) {
    return QStringLiteral(
               "insert into lines(room_key, line_key, line_num_date, chat_type, chat_send_id, "
               "chat_contents, chat_font_size, chat_font_color, chat_font_style%5) values('%1', "
               "'%2', '%3', 'U', '%4', 'text of %2', '12', 'clRed', '5'")
               .arg(room, key, date, sender, extra.isEmpty() ? QString() : ", thread_key") +
           (extra.isEmpty() ? QStringLiteral(")") : QStringLiteral(", '") + extra + "')");
}

}  // namespace

class ChatHistory : public FetchListTest {
protected:
    // A room of the list with n lines in its line cache (keys key_of(1..n)) and one line whose
    // key is too long to be ours.
    TNY_chat_room_item* room_with_cache(int n) {
        auto row = std::make_unique<TNY_dadi_fetch_fields>();
        row->AddString("room_key", "room1");
        row->AddString("room_entry_ids", "me|kim|");
        TNY_chat_room_item* room =
            list.create_room_item(utnck_none, *row, 0, false, false, false, false, true);
        EXPECT_TRUE(room && room->prepare_caches());
        TNY_sqlite_db db;
        EXPECT_TRUE(db.open(room->Fdb_file, {}, false)) << db.error().toStdString();
        db.exec("BEGIN");
        for (int i = 1; i <= n; ++i) {
            TNY_sqlite_statement st = db.prepare(
                "insert into tbl_chat_line_recv(room_key, line_key, line_num_date, chat_read, "
                "unread_count, chat_send_id, chat_send_date, chat_type, chat_font_name, "
                "chat_font_size, chat_font_color, chat_font_style, chat_contents) "
                "values('room1', :k, :k, 1, 2, 'kim', :k, 'U', '굴림', 9, 'clBlue', 3, :t)");
            st.bind(":k", key_of(i));
            st.bind(":t", QStringLiteral("local %1").arg(i));
            st.next();
        }
        db.exec(
            "insert into tbl_chat_line_recv(room_key, line_key, chat_contents) "
            "values('room1', '2026120100000020X', 'marker')");
        db.exec("COMMIT");
        return room;
    }

    // The chat window's first-page job on the room's line cache (opened into cache), against
    // the peer.
    std::unique_ptr<TNY_fetch_packet_object> first_page_job(
        TNY_chat_room_item* room, quint16 port, std::unique_ptr<TNY_db_connection>& cache) {
        cache = open_room_line_query(*room);
        auto f = client(25809, port, {QStringLiteral("9999999999999999"), "room1"});
        f->room_item = room;
        f->Query_select = cache.get();
        return f;
    }
    // Runs one page job of the chat window and records each page the after-read event saw.
    void read_page(TNY_fetch_packet_object& f) {
        f.OnAfterReadEvent = [this](TNY_fetch_packet_object* s, TNY_fetch_read_after_kind,
                                    const QString& ids) {
            pages.push_back(column(s->sqlResult, "line_key"));
            page_ids << ids;
        };
        EXPECT_TRUE(f.Execute());
    }

    std::vector<QStringList> pages;
    QStringList page_ids;
};

TEST_F(ChatHistory, PagesComeFromTheCacheFirstThenFromThePeer) {
    TFetchPeerOptions o = chat_server();
    for (int i = 1; i <= 30; ++i)
        o.setup << insert_line("room1", key_of(i), key_of(i), i % 2 ? "kim" : "lee");
    TFetchPeer peer(o);
    user_friends().add_friend_user("kim");
    TNY_chat_room_item* room = room_with_cache(80);
    ASSERT_TRUE(room);
    std::unique_ptr<TNY_db_connection> cache;
    auto f = first_page_job(room, peer.port(), cache);
    ASSERT_TRUE(cache);

    // A full local page of 50, newest first; the long key is no line.
    read_page(*f);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 50);
    EXPECT_EQ(pages[0].front(), key_of(80));
    EXPECT_EQ(pages[0].back(), key_of(31));
    EXPECT_EQ(f->sqlParams[0], key_of(31));
    EXPECT_TRUE(peer.requests().empty());
    const TNY_dadi_fetch_fields* local = f->sqlResult.GetFields(0);
    EXPECT_EQ(local->FieldString("is_server"), "FALSE");
    EXPECT_EQ(local->FieldInteger("read_count"), 1);
    EXPECT_EQ(local->FieldInteger("unread_count"), 2);
    EXPECT_EQ(local->FieldString("chat_font_name"), QString::fromUtf8("굴림"));
    EXPECT_EQ(local->FieldString("chat_font_style"), "TTFF");
    EXPECT_EQ(local->FieldString("chat_data"), "local 80");
    EXPECT_EQ(local->FieldString("line_num_date_db"), key_of(80));

    // The next 30 (the long key skipped) make a short page: the peer is asked below them.
    read_page(*f);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1].size(), 30);
    EXPECT_FALSE(pages[1].contains("2026120100000020X"));
    ASSERT_EQ(peer.requests().size(), 1u);
    const TFetchPeerRequest r = peer.requests()[0];
    EXPECT_EQ(r.query_name, "GET_TBL_CHAT_RECV_LINE_CLUSTER");
    EXPECT_EQ(r.params, "ROOM_KEY=room1|LINE_KEY=" + key_of(1).toUtf8() + "|ROW=20");
    EXPECT_TRUE(r.key.startsWith("GET_TBL_CHAT_RECV_LINE_CLUSTER_"));
    EXPECT_TRUE(r.key.endsWith("_me"));
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_EQ(r.command, 25014);
    EXPECT_TRUE(pages[2].isEmpty());  // the peer has nothing older than the cache

    // With the room's chat sync complete a short page ends without the server.
    room->Fsync_dml_ok = true;
    f->sqlParams[0] = key_of(5);
    read_page(*f);
    EXPECT_EQ(pages.back().size(), 4);
    EXPECT_EQ(peer.requests().size(), 1u);
    EXPECT_FALSE(f->OccursError);

    // Server rows: senders the friend list lacks go to the after-read event.
    room->Fsync_dml_ok = false;
    f->sqlParams[0] = key_of(31);
    pages.clear();
    page_ids.clear();
    cache.reset();
    f->Query_select = nullptr;
    settings([](TNY_dadi_config& c) { c.Env_use_save_option = 1; });
    read_page(*f);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].size(), 20);
    EXPECT_EQ(pages[0].front(), key_of(30));
    EXPECT_EQ(page_ids.back(), "lee|");
    EXPECT_EQ(f->sqlResult.GetFields(0)->FieldString("gubun"), "HISTORY");
    EXPECT_EQ(f->sqlResult.GetFields(0)->FieldString("is_server"), "TRUE");
}

// A page read on the window thread lets its events run while it connects and reads: a room
// freed meanwhile (its last window closed) is forgotten by the read, which goes on to its end
// without it.
TEST_F(ChatHistory, ARoomFreedWhileItsPageIsReadIsForgotten) {
    TFetchPeerOptions o = chat_server();
    o.setup << insert_line("room1", key_of(1), key_of(1), "kim");
    TFetchPeer peer(o);
    TNY_chat_room_item* room = room_with_cache(10);
    ASSERT_TRUE(room);
    std::unique_ptr<TNY_db_connection> cache;
    auto f = first_page_job(room, peer.port(), cache);
    ASSERT_TRUE(cache);
    bool freed = false;
    QTimer::singleShot(0, [&] {
        list.delete_item(room);
        freed = true;
    });
    // A short page of the cache: the room's sync state decides whether the peer is asked.
    read_page(*f);
    EXPECT_TRUE(freed);
    EXPECT_EQ(f->room_item, nullptr);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages[0].size(), 10);
    EXPECT_FALSE(f->OccursError);
}

TEST_F(ChatHistory, ServerRowFieldsDefaultsAndDeciphering) {
    const QString secret = rc4_encrypt_text(QStringLiteral("비밀 line"), QStringLiteral("k123"));
    TFetchPeerOptions o = chat_server();
    o.setup << "insert into lines(room_key, line_key, line_num_date, chat_type, chat_send_id, "
               "chat_font_size, chat_font_color, chat_font_style, chat_encrypt_key, "
               "chat_contents) values('r', '2026120100000003', '20261201093000000', 'U', 'kim', "
               "NULL, '', '5', 'OTP|k123', '" +
                   secret + "')"
            << "insert into lines(room_key, line_key, line_num_date, chat_type, chat_send_id, "
               "chat_font_size, chat_font_color, chat_font_style, chat_contents) "
               "values('r', '2026120100000002', '20261201093000000', 'U', 'lee', '0', "
               "'clRed', '0', 'OTP|plain')"
            << "insert into lines(room_key, line_key, line_num_date, chat_type, chat_send_id, "
               "chat_font_size, chat_contents) values('r', '2026120100000001', "
               "'20261201093000000', 'I', 'kim', '14', 'joined' || char(13) || 'park|')";
    TFetchPeer peer(o);
    settings([](TNY_dadi_config& c) {
        c.Env_use_save_option = 1;
        c.Env_chat_FontColor = TColor(0x00008000);
    });
    auto f = client(25809, peer.port(), {QStringLiteral("9999999999999999"), "r"});
    QString ids;
    f->OnAfterReadEvent = [&](TNY_fetch_packet_object*, TNY_fetch_read_after_kind,
                              const QString& list) { ids = list; };
    ASSERT_TRUE(f->Execute());
    ASSERT_EQ(f->sqlResult.Count(), 3);
    const TNY_dadi_fetch_fields* a = f->sqlResult.GetFields(0);
    EXPECT_EQ(a->FieldString("chat_data"), QString::fromUtf8("비밀 line"));
    EXPECT_EQ(a->FieldInteger("chat_font_size"), 10);
    EXPECT_EQ(a->FieldString("chat_font_color"), color_to_text(TColor(0x00008000)));
    EXPECT_EQ(a->FieldString("chat_font_style"), "TFTF");
    EXPECT_EQ(a->FieldString("sort_value"), "20261201093000000");
    EXPECT_EQ(a->FieldString("line_num_rdate"), "2026120100000003");
    EXPECT_DOUBLE_EQ(a->FieldDate("line_num_date"),
                     stamp_to_datetime(true, "20261201093000000", false));
    // An empty cipher header: the contents as received.
    const TNY_dadi_fetch_fields* b = f->sqlResult.GetFields(1);
    EXPECT_EQ(b->FieldString("chat_data"), "OTP|plain");
    EXPECT_EQ(b->FieldInteger("chat_font_size"), 10);
    EXPECT_EQ(b->FieldString("chat_font_color"), color_to_text(text_to_color("clRed")));
    EXPECT_EQ(b->FieldString("chat_font_style"), "FFFF");
    EXPECT_EQ(f->sqlResult.GetFields(2)->FieldInteger("chat_font_size"), 14);
    // The member line names park on its second line.
    EXPECT_EQ(ids, "kim|lee|park|");
    // Only the size of a deciphered line may reach the log.
    EXPECT_FALSE(logged(QString::fromUtf8("비밀")));
}

TEST_F(ChatHistory, ReadingAllPagesSkipsLongKeysAndEndsOnARepeatedKey) {
    TFetchPeerOptions o = chat_server();
    // The "server" always answers the same two lines: the second page repeats the key.
    o.queries["GET_TBL_CHAT_RECV_LINE_CLUSTER"] =
        "select * from lines where :ROOM_KEY <> '' and :LINE_KEY <> '' and :ROW <> '' "
        "order by line_key desc";
    o.setup << insert_line("r", "2026120100000002", "20261201", "kim")
            << insert_line("r", "20261201000000019", "20261201", "kim");
    TFetchPeer peer(o);
    settings([](TNY_dadi_config& c) { c.Env_use_save_option = 1; });
    chat_page_data_count = 1;  // pages of one line keep the loop going by count
    auto f = client(25809, peer.port(), {QStringLiteral("9999999999999999"), "r"});
    f->UseAllRead = true;
    ASSERT_TRUE(f->Execute());
    chat_page_data_count = 20;
    EXPECT_EQ(peer.requests().size(), 2u);
    EXPECT_TRUE(f->AllReadEof);
    EXPECT_EQ(column(f->sqlResult, "line_key"), QStringList{"2026120100000002"});
    EXPECT_EQ(peer.requests()[1].params, "ROOM_KEY=r|LINE_KEY=2026120100000002|ROW=1");
}

TEST_F(ChatHistory, BetweenKeysAndRoomKinds) {
    TFetchPeerOptions o = chat_server();
    for (int i = 1; i <= 5; ++i) o.setup << insert_line("r", key_of(i), key_of(i), "kim");
    TFetchPeer peer(o);
    settings([](TNY_dadi_config& c) { c.Env_use_save_option = 1; });
    user_friends().add_friend_user("kim");
    // 27016: p0 room, p1 from, p2 to, p3 kind; every sender is handed on, friends included.
    auto f = client(27016, peer.port(), {"r", key_of(1), key_of(4), "open"});
    QString ids;
    f->OnAfterReadEvent = [&](TNY_fetch_packet_object*, TNY_fetch_read_after_kind,
                              const QString& list) { ids = list; };
    ASSERT_TRUE(f->Execute());
    EXPECT_EQ(column(f->sqlResult, "line_key"), (QStringList{key_of(2), key_of(3), key_of(4)}));
    EXPECT_EQ(ids, "kim|");
    // 27013: p0 to, p1 room, p2 from.
    auto g = client(27013, peer.port(), {key_of(2), "r", key_of(0), "agile"});
    ASSERT_TRUE(g->Execute());
    EXPECT_EQ(g->sqlResult.Count(), 2);
    // 27059 reads an open room's cluster.
    auto h = client(27059, peer.port(), {key_of(9), "r"});
    ASSERT_TRUE(h->Execute());
    const auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].params, "ROOM_KEY=r|ST_LINE_KEY=" + key_of(1).toUtf8() +
                                  "|END_LINE_KEY=" + key_of(4).toUtf8());
    EXPECT_EQ(seen[0].body, "OPEN_CHAT");
    EXPECT_EQ(seen[1].params, "ROOM_KEY=r|ST_LINE_KEY=" + key_of(0).toUtf8() +
                                  "|END_LINE_KEY=" + key_of(2).toUtf8());
    EXPECT_EQ(seen[1].body, "AGILE_CHAT");
    EXPECT_EQ(seen[2].body, "OPEN_CHAT");
    // A room key that would smuggle in another parameter is refused, nothing sent.
    auto bad = client(25809, peer.port(), {key_of(9), "r|ROW=5000"});
    ASSERT_TRUE(bad->Execute());
    EXPECT_TRUE(bad->OccursError);
    EXPECT_EQ(peer.requests().size(), 3u);
}

TEST_F(ChatHistory, ClusterWalksBackToItsCutOffDay) {
    TFetchPeerOptions o = chat_server();
    // One line a day for 12 days back from today.
    for (int d = 0; d < 12; ++d) {
        const QString day = datetime_to_stamp(true, server_now() - d).left(8);
        o.setup << insert_line("r", day + "00000000", day + "120000000", "kim");
    }
    TFetchPeer peer(o);
    auto f = client(100639, peer.port(), {"7", "OPEN", "r", "9999999999999999"});
    f->UseAllRead = true;
    fetch_page_count = 3;  // pages of three lines: the count alone would read on
    std::vector<int> sizes;
    f->OnAfterReadEvent = [&](TNY_fetch_packet_object* s, TNY_fetch_read_after_kind,
                              const QString&) { sizes.push_back(s->sqlResult.Count()); };
    ASSERT_TRUE(f->Execute());
    fetch_page_count = 10;
    // The peer answers all older lines at once (ROW=200): one page reaches the cut-off.
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], 12);
    EXPECT_TRUE(f->AllReadEof);
    EXPECT_EQ(f->CheckDate, datetime_to_stamp(false, server_now() - 7).left(8));
    const auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].params, "ROOM_KEY=r|LINE_KEY=9999999999999999|ROW=200");
    EXPECT_EQ(seen[0].body, "OPEN_CHAT");
    EXPECT_EQ(f->sqlParams[3].left(8),
              datetime_to_stamp(true, server_now() - 11).left(8));  // the oldest key read
}

TEST_F(ChatHistory, ThreadsAndReactions) {
    TFetchPeerOptions o = chat_server();
    o.setup << insert_line("r", key_of(1), key_of(1), "kim", "T1")
            << insert_line("r", key_of(2), key_of(2), "lee", "T1")
            << insert_line("r", key_of(3), key_of(3), "lee", "T2");
    o.queries["GET_TBL_CHAT_THREAD_LIST"] =
        "select * from lines where room_key = :ROOM_KEY and thread_key = :THREAD_KEY "
        "limit cast(:ROW as integer)";
    TFetchPeer peer(o);
    auto row = std::make_unique<TNY_dadi_fetch_fields>();
    row->AddString("room_key", "r");
    TNY_chat_room_item* room =
        list.create_room_item(utnck_none, *row, 0, false, true, false, false, true);
    ASSERT_TRUE(room);
    auto f = client(33028, peer.port(), {"r", key_of(0), "T1"});
    f->room_item = room;
    ASSERT_TRUE(f->Execute());
    EXPECT_EQ(column(f->sqlResult, "threadKey"), (QStringList{"T1", "T1"}));
    EXPECT_EQ(column(f->sqlResult, "gubun"), (QStringList{"", ""}));
    auto g = client(33029, peer.port(), {"r", "T2"});
    ASSERT_TRUE(g->Execute());
    EXPECT_EQ(column(g->sqlResult, "line_key"), QStringList{key_of(3)});
    user_friends().add_friend_user("kim");
    auto h = client(33012, peer.port(), {key_of(1), "r", "agile"});
    QString ids;
    h->OnAfterReadEvent = [&](TNY_fetch_packet_object*, TNY_fetch_read_after_kind,
                              const QString& list) { ids = list; };
    ASSERT_TRUE(h->Execute());
    EXPECT_EQ(column(h->sqlResult, "user_id"), (QStringList{"kim", "ghost"}));
    EXPECT_EQ(column(h->sqlResult, "like_type"), (QStringList{"LIKE", "SAD"}));
    EXPECT_EQ(ids, "ghost|");
    const auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].query_name, "GET_TBL_CHAT_RECV_LINE_THREAD");
    EXPECT_EQ(seen[0].params,
              "ROOM_KEY=r|LINE_KEY=" + key_of(0).toUtf8() + "|THREAD_KEY=T1|ROW=20");
    EXPECT_EQ(seen[0].body, "OPEN_CHAT");
    EXPECT_TRUE(seen[0].key.startsWith("GET_TBL_CHAT_RECV_LINE_THREAD_me_"));
    EXPECT_EQ(seen[1].params, "ROOM_KEY=r|THREAD_KEY=T2|ROW=100");
    EXPECT_TRUE(seen[1].key.startsWith("GET_TBL_CHAT_THREAD_LISTme_"));
    EXPECT_EQ(seen[2].query_name, "CHAT_LINE_LIKE");
    EXPECT_EQ(seen[2].params, "ROOM_KEY=r|LINE_KEY=" + key_of(1).toUtf8());
    EXPECT_EQ(seen[2].body, "AGILE_CHAT");
}
