// Local chat history of a room's line cache, the room's line search, the chat search index,
// the stored room list and the line-exists question; then the search window's look-ups of
// lines, rooms, collected items and memos, and the room-key look-up.
#include <random>

#include "config/dadi_rules_globals.h"
#include "fetch/chat_history_requests.h"
#include "local_fetch_fixture.h"
#include "localdb/chat_list_store.h"
#include "localdb/collection_store.h"
#include "model/friends.h"

namespace {

TNY_info_chat_record room(const QString& key, const QString& gubun, const QString& state,
                          const QString& last, const QString& members = "Kim,Lee") {
    TNY_info_chat_record r;
    r.room_key = key;
    r.room_type = 2;
    r.room_title = "title " + key;
    r.room_state = state;
    r.line_key = key + "_L";
    r.last_date = last;
    r.chat_type = "U";
    r.chat_data = "hello";
    r.attend_ids = "kim|lee|";
    r.attend_ids_noself = "lee|";
    r.chat_gubun = gubun;
    r.room_members = members;
    return r;
}

}  // namespace

class LocalChat : public LocalFetchTest {
protected:
    void TearDown() override {
        user_friends().clear();
        LocalFetchTest::TearDown();
    }
    // A room with lines key 1..n (sender kim, or lee for even n) in its line cache.
    std::unique_ptr<TNY_db_connection> room_cache(int n) {
        auto row = std::make_unique<TNY_dadi_fetch_fields>();
        // Room caches may outlive a test's folder: each test has a room of its own, emptied.
        const QString room_key =
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        row->AddString("room_key", room_key);
        row->AddString("room_entry_ids", "me|kim|");
        TNY_chat_room_item* item =
            list.create_room_item(utnck_none, *row, 0, false, false, false, false, true);
        EXPECT_TRUE(item);
        // The cache is made on first use, as the room makes it.
        EXPECT_TRUE(item->connect_database());
        TNY_sqlite_db db;
        EXPECT_TRUE(db.open(item->Fdb_file, {}, false)) << db.error().toStdString();
        EXPECT_TRUE(db.exec("DELETE FROM tbl_chat_line_recv"));
        for (int i = 1; i <= n; ++i) {
            TNY_sqlite_statement st = db.prepare(
                "insert into tbl_chat_line_recv(room_key, line_key, line_num_date, chat_send_id, "
                "chat_type, chat_contents) values(:r, :k, :k, :s, :t, :c)");
            st.bind(":r", room_key);
            st.bind(":k", key(i));
            st.bind(":s", i % 2 ? "kim" : "lee");
            // Line 3 is a file's, line 5 a text with an address (a link line).
            st.bind(":t", i == 3 ? "R" : i == 5 ? "L" : "U");
            st.bind(":c", i == 3   ? QStringLiteral("50%|file")
                          : i == 5 ? QStringLiteral("line 5 https://example.com/plan")
                                   : QStringLiteral("line %1").arg(i));
            EXPECT_TRUE(st.exec()) << st.error().toStdString();
        }
        return open_room_line_query(*item);
    }
    static QString key(int i) { return QStringLiteral("2026120100%1").arg(i, 6, 10, QChar('0')); }
    // A line of the chat search index.
    static void search_line(const QString& room_key, const QString& key, const QString& type,
                            const QString& contents, const QString& gubun = "chat",
                            const QString& title = "Team") {
        TNY_db_session s(chat_search_connection());
        ASSERT_TRUE(s);
        TNY_sqlite_statement st = s.prepare(
            "insert into tbl_chat_line_srh(room_key, line_key, line_num_date, chat_type, "
            "chat_send_id, chat_users, chat_title, chat_gubun, chat_contents) values(:r, :k, :k, "
            ":t, 'kim', 'Kim,Lee', :title, :g, :c)");
        st.bind(":r", room_key);
        st.bind(":k", key);
        st.bind(":t", type);
        st.bind(":title", title);
        st.bind(":g", gubun);
        st.bind(":c", contents);
        ASSERT_TRUE(st.exec()) << st.error().toStdString();
    }
    QStringList run(int command, TNY_db_connection& on, const QStringList& params,
                    const char* field, QString* ids = nullptr) {
        auto f = local_job(command, on, params);
        if (ids)
            f->OnAfterReadEvent = [ids](TNY_fetch_packet_object*, TNY_fetch_read_after_kind,
                                        const QString& i) { *ids = i; };
        EXPECT_TRUE(f->Execute());
        last_error = f->OccursError;
        return column(f->sqlResult, field);
    }
    bool last_error = false;
};

TEST_F(LocalChat, HistoryBelowAKeyIsOnePageOrEveryLineDownToTheGotoKey) {
    auto cache = room_cache(30);
    ASSERT_TRUE(cache);
    user_friends().add_friend_user("kim");
    QString ids;
    const QStringList page = run(33054, *cache, {key(30)}, "line_key", &ids);
    ASSERT_EQ(page.size(), chat_page_data_count.load());
    EXPECT_EQ(page.front(), key(29));
    EXPECT_EQ(page.back(), key(30 - chat_page_data_count));
    // The friend's lines add nobody; lee's lines add lee.
    EXPECT_EQ(ids, "lee|");
    EXPECT_EQ(run(33054, *cache, {key(30), key(5)}, "line_key").size(), 25);
    EXPECT_FALSE(last_error);
}

TEST_F(LocalChat, LineSearchOfARoomMatchesLiterallyAndListsAKeyOnce) {
    auto cache = room_cache(12);
    ASSERT_TRUE(cache);
    EXPECT_EQ(run(25811, *cache, {"", "", "50%"}, "line_key"), QStringList{key(3)});
    EXPECT_EQ(run(25811, *cache, {"", "", "ne 1"}, "line_key"),
              (QStringList{key(1), key(10), key(11), key(12)}));
    // A text line holding an address is found by its words as any other text line.
    EXPECT_EQ(run(25811, *cache, {"", "", "line 5"}, "line_key"), QStringList{key(5)});
    // Rows kept from before: the same key is not listed twice, and the count takes them in.
    auto f = local_job(25811, *cache, {"", "", "line 1"});
    ASSERT_TRUE(f->Connect(ufck_pc_db));
    auto kept = std::make_unique<TNY_dadi_fetch_fields>();
    kept->AddString("line_key", key(10));
    f->sqlResult.Push(kept.release());
    EXPECT_TRUE(get_local_chat_find_list(*f, true));
    EXPECT_EQ(column(f->sqlResult, "line_key"), (QStringList{key(10), key(1), key(11), key(12)}));
    EXPECT_EQ(f->DataRowCount, 4);
    EXPECT_TRUE(logged("[get_local_chat_find_list SQL] find line_key : " + key(10)));
    f->DisConnect();
}

TEST_F(LocalChat, ChatSearchIndexAndRoomListPages) {
    search_line("A", "0003", "RP", "123456789reply text");
    search_line("A", "0002", "RP", "x|CONTENTS=answer");
    search_line("B", "0001", "U", "plain answer", "open");
    search_line("C", "0004", "U", "no kind answer", "");
    QString ids;
    auto f = local_job(33055, chat_search_connection(), {"9999", "", "chat"});
    f->OnAfterReadEvent = [&](TNY_fetch_packet_object*, TNY_fetch_read_after_kind,
                              const QString& i) { ids = i; };
    ASSERT_TRUE(f->Execute());
    EXPECT_EQ(column(f->sqlResult, "line_key"), (QStringList{"0004", "0003", "0002"}));
    EXPECT_EQ(column(f->sqlResult, "chat_contents"),
              (QStringList{"no kind answer", "reply text", "answer"}));
    EXPECT_EQ(ids, "kim|kim|kim|");

    QString error;
    ASSERT_TRUE(db_insert_chat_list(false, room("R1", "chat", "E", "20240101000000"), error));
    ASSERT_TRUE(db_insert_chat_list(false, room("R2", "chat", "O", "20240102000000"), error));
    ASSERT_TRUE(
        db_insert_chat_list(false, room("R3", "chat", "E", "20240103000000", "Park"), error));
    ASSERT_TRUE(db_insert_chat_list(false, room("R4", "open", "E", "20240104000000"), error));
    EXPECT_EQ(run(33052, chat_list_connection(), {"99999999999999", "", "chat"}, "room_key"),
              (QStringList{"R3", "R1"}));
    EXPECT_EQ(run(33052, chat_list_connection(), {"20240103000000", "", "chat"}, "room_key"),
              QStringList{"R1"});
    EXPECT_EQ(run(33053, chat_list_connection(), {"99999999999999", "Par", "chat"}, "room_key"),
              QStringList{"R3"});
    EXPECT_EQ(run(33053, chat_list_connection(), {"99999999999999", "", "open"}, "room_key"),
              QStringList{"R4"});
}

// A keyword's pages below a key, read through the word index: the lines came in out of the
// order of their keys, many of them close together; each page is the one LIKE gives.
TEST_F(LocalChat, KeywordPagesBelowAKeyAreThoseOfEveryLine) {
    std::mt19937 rng{3};
    QStringList keys;
    for (int i = 0; i < 400; ++i)
        keys << QString::number(2000000000000000LL + qint64(rng() % (i % 4 ? 9000000 : 900000000)));
    keys.removeDuplicates();
    for (int i = 0; i < keys.size(); ++i)
        search_line(i % 2 ? "A" : "B", keys[i], "U",
                    i % 3 ? QStringLiteral("weekly 회의 %1").arg(i) : QStringLiteral("plain"),
                    i % 5 ? "chat" : "open");
    std::sort(keys.begin(), keys.end(), std::greater<>());
    for (const QString& below : {QString("9999999999999999"), keys[30], keys[200]})
        for (const char* word : {"회의", "회", "eekly 회"}) {
            const QStringList page =
                run(33055, chat_search_connection(), {below, word, "chat"}, "line_key");
            TNY_db_session s(chat_search_connection());
            TNY_sqlite_statement st = s.prepare(
                "SELECT line_key FROM tbl_chat_line_srh WHERE chat_contents LIKE :w AND line_key "
                "< :k AND chat_gubun = 'chat' ORDER BY line_key DESC LIMIT 20");
            ASSERT_TRUE(st.bind("w", QString("%") + QString::fromUtf8(word) + "%") &&
                        st.bind("k", below));
            QStringList expected;
            while (st.next()) expected << st.text(0);
            EXPECT_EQ(expected.size(), 20);
            EXPECT_EQ(page, expected) << word << " below " << below.toStdString();
        }
    EXPECT_TRUE(logged("tbl_chat_line_words w"));
}

TEST_F(LocalChat, LineExistsIsTheSizeOfTheReply) {
    TFetchPeerOptions o;
    // "<rows><row><c>" + text + "</c></row></rows>": 31 bytes besides the text.
    o.queries = {{"GET_CHAT_LINE_INFO",
                  "select substr('xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx', 1, cast(:LINE_KEY as integer)) "
                  "as c where :ROOM_KEY <> ''"}};
    TFetchPeer peer(o);
    for (const auto& [size, answer] :
         std::vector<std::pair<QString, QString>>{{"19", "FALSE"}, {"20", "TRUE"}}) {
        auto f = client(27012, peer.port(), {"room1", size});
        ASSERT_TRUE(f->Execute());
        EXPECT_FALSE(f->OccursError) << errors.join("|").toStdString();
        EXPECT_EQ(f->result_value, answer) << size.toStdString();
        EXPECT_EQ(f->sqlResult.Count(), 0);
    }
    const auto sent = peer.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].query_name, "GET_CHAT_LINE_INFO");
    EXPECT_EQ(sent[0].params, "ROOM_KEY=room1|LINE_KEY=19");
    EXPECT_TRUE(sent[0].key.startsWith("GET_CHAT_LINE_INFO")) << sent[0].key.toStdString();
    EXPECT_TRUE(sent[0].key.endsWith("_me"));
}

// ---- the search window's look-ups

TEST_F(LocalChat, LineSearchCoversThePeriodFieldsAndQuotes) {
    search_line("A", "20240101000001", "U", "Kim's plan");
    search_line("A", "20240101000002", "U", "other", "chat", "Kim's room");
    search_line("A", "20240101000003", "RP", "123456789no marker");
    search_line("B", "20240301000001", "U", "Kim's later");
    const QStringList all{"Kim's", "", "00000000000000", "99999999999999", "", "'all'"};
    EXPECT_EQ(run(33032, chat_search_connection(), all, "line_key"),
              (QStringList{"20240101000001", "20240101000002", "20240301000001"}));
    QStringList period = all;
    period[2] = "20240101000000", period[3] = "20240101999999", period[5] = "'text'";
    EXPECT_EQ(run(33032, chat_search_connection(), period, "line_key"),
              QStringList{"20240101000001"});
    period[5] = "'title'";
    EXPECT_EQ(run(33032, chat_search_connection(), period, "line_key"),
              QStringList{"20240101000002"});
    // A filter on the room title; "_" is no wildcard.
    period[5] = "'all'", period[1] = "Team";
    EXPECT_EQ(run(33032, chat_search_connection(), period, "line_key"),
              QStringList{"20240101000001"});
    period[1].clear(), period[0] = "Kim_s";
    EXPECT_TRUE(run(33032, chat_search_connection(), period, "line_key").isEmpty());
    // Only plain text lines are searched; an unknown field is an error.
    period[0] = "marker";
    EXPECT_TRUE(run(33032, chat_search_connection(), period, "line_key").isEmpty());
    period[5] = "'when'";
    run(33032, chat_search_connection(), period, "line_key");
    EXPECT_TRUE(last_error);
}

TEST_F(LocalChat, LineSearchShowsTheTextOfReplyLines) {
    EXPECT_EQ(chat_search_row_text("RP", "123456789reply"), "reply");
    EXPECT_EQ(chat_search_row_text("TA", "k|CONTENTS=task"), "task");
    EXPECT_EQ(chat_search_row_text("R", "photo.png|1234|x"), "photo.png");
    EXPECT_EQ(chat_search_row_text("U", "a|b"), "a|b");
}

TEST_F(LocalChat, RoomSearchByKindsStateAndFilter) {
    QString error;
    ASSERT_TRUE(db_insert_chat_list(false, room("C1", "chat", "E", "20240101000000"), error));
    ASSERT_TRUE(db_insert_chat_list(false, room("C2", "", "E", "20240102000000"), error));
    ASSERT_TRUE(db_insert_chat_list(false, room("C3", "chat", "O", "20240103000000"), error));
    ASSERT_TRUE(db_insert_chat_list(false, room("O1", "open", "E", "20240104000000"), error));
    ASSERT_TRUE(db_insert_chat_list(false, room("A1", "agile", "E", "20240105000000"), error));
    QStringList p{"Lee", "", "00000000000000", "99999999999999", "'chat','open'", "'user'", ""};
    const auto keys = [&] {
        QStringList k = run(33026, chat_list_connection(), p, "room_key");
        k.sort();
        return k;
    };
    EXPECT_EQ(keys(), (QStringList{"C1", "C2", "O1"}));
    p[4] = "'open'";
    EXPECT_EQ(keys(), QStringList{"O1"});
    p[4] = "'chat'", p[6] = "OUT";
    EXPECT_EQ(keys(), (QStringList{"C1", "C2", "C3"}));
    p[0] = "title C", p[5] = "'title'";
    EXPECT_EQ(keys(), (QStringList{"C1", "C2", "C3"}));
    p[2] = "20240102000000";
    EXPECT_EQ(keys(), (QStringList{"C2", "C3"}));
}

TEST_F(LocalChat, CollectedItemsAreAtMostTwentyNewestFirst) {
    for (int i = 1; i <= 25; ++i)
        ASSERT_TRUE(db_insert_collection(
            "chat", "R1", QStringLiteral("L%1").arg(i), QStringLiteral("item %1").arg(i), "Kim",
            "kim", QStringLiteral("202401%1").arg(i, 2, 10, QChar('0')) + "000000"));
    ASSERT_TRUE(db_insert_collection_message("msg", "M1", "20240110000001", "memo item", "s", "Lee",
                                             "lee"));
    const QStringList p{"item", "20240101000000", "20240201000000", "ALL"};
    QString ids;
    const QStringList all = run(33030, collection_connection(), p, "line_key", &ids);
    ASSERT_EQ(all.size(), 20);
    EXPECT_EQ(all.front(), "L25");
    EXPECT_TRUE(ids.startsWith("kim|kim|"));
    EXPECT_EQ(run(33030, collection_connection(), {"item", p[1], p[2], "MSG"}, "msg_key"),
              QStringList{"M1"});
    EXPECT_EQ(
        run(33030, collection_connection(), {"item 2", p[1], "20240121000000", "CHAT"}, "line_key"),
        (QStringList{"L20", "L2"}));
}

TEST_F(LocalChat, MemoSearchAndOneMemoByKey) {
    store_memo("R1", "recv", "20240101000000001");
    store_memo("S'1", "send", "20240102000000001", {}, "Park");
    QStringList p{"Park", "", "00000000000000", "99999999999999", "ALL", "RECVER"};
    EXPECT_EQ(run(33025, msg_connection(), p, "msg_key"), QStringList{"S'1"});
    p[0] = "subject", p[4] = "RECV", p[5] = "TITLE";
    EXPECT_EQ(run(33025, msg_connection(), p, "msg_key"), QStringList{"R1"});
    p[4] = "IMPT";
    run(33025, msg_connection(), p, "msg_key");
    EXPECT_TRUE(last_error);
    QString ids;
    EXPECT_EQ(run(33031, msg_connection(), {"S'1"}, "msg_contents", &ids),
              QStringList{"<html><body><p>body of S'1</p></body></html>"});
    EXPECT_EQ(ids, "me|lee|park|");
}

TEST_F(LocalChat, RoomKeyLookUp) {
    QString error;
    ASSERT_TRUE(db_insert_chat_list(false, room("C1", "chat", "E", "20240101000000"), error));
    ASSERT_TRUE(db_insert_chat_list(false, room("C2", "chat", "O", "20240102000000"), error));
    const auto keys = [&](int command, const QStringList& p) {
        auto f = local_job(command, chat_list_connection(), p);
        EXPECT_TRUE(f->Execute());
        EXPECT_EQ(f->sqlResult.Count(), 0);
        return f->result_value;
    };
    EXPECT_EQ(keys(27017, {"Lee", "chat"}), "C1|");
    EXPECT_EQ(keys(27017, {"Lee", "chat", "TRUE"}), "C2|C1|");
    EXPECT_EQ(keys(27018, {"title", "chat"}), "C2|C1|");
    EXPECT_EQ(keys(27018, {"nobody", "chat"}), "");
}
