// The chat-line copy: per-room reads, the history pages and the cross-file line search.
#include "localdb/chat_search_store.h"

#include <sqlcipher/sqlite3.h>

#include "config/dadi_config.h"
#include "localdb/chat_list_store.h"
#include "localdb/db_schema.h"
#include "stores_fixture.h"

namespace {

// A line as the room cache writes it.
void add_line(const QString& room, const QString& key, const QString& date, const QString& type,
              const QString& contents, const QString& font = {}) {
    TNY_db_session s(chat_search_connection());
    ASSERT_TRUE(s);
    TNY_sqlite_statement st = s.prepare(
        "INSERT INTO tbl_chat_line_srh (room_key, line_key, line_num_date, chat_type, "
        "chat_send_id, chat_send_name, chat_contents, chat_font_name, target_id) VALUES "
        "(:r, :k, :d, :t, 'lee02', 'Lee', :c, :f, 'tg')");
    ASSERT_TRUE(st.bind("r", room) && st.bind("k", key) && st.bind("d", date) &&
                st.bind("t", type) && st.bind("c", contents) && st.bind("f", font) && st.exec())
        << st.error().toStdString();
}

void add_room(const QString& key, const QString& gubun, const QString& state) {
    TNY_info_chat_record r;
    r.room_key = key;
    r.room_type = 2;
    r.room_title = "title " + key;
    r.room_state = state;
    r.chat_gubun = gubun;
    r.attend_ids_noself = key + "_id";
    QString error;
    ASSERT_TRUE(db_insert_chat_list(false, r, error)) << error.toStdString();
}

QStringList field(const std::unique_ptr<TNY_dadi_fetch_result>& rows, const char* name) {
    if (!rows) return {"failed"};
    QStringList out;
    for (int i = 0; i < rows->Count(); ++i) out << rows->GetFields(i)->FieldString(name);
    return out;
}

}  // namespace

TEST(ChatLineDisplay, ShowsTheTextOfReplyAndFileLines) {
    struct Case {
        const char *type, *contents, *want;
    } cases[] = {{"RP", "KEY=1|LINE=2|CONTENTS=the reply|x", "the reply|x"},
                 {"RP", "123456789rest", "rest"},
                 {"R", "file.txt|1024|url", "file.txt"},
                 {"T", "plain|text", "plain|text"}};
    for (const Case& c : cases) EXPECT_EQ(chat_line_display_data(c.type, c.contents), c.want);
}

TEST_F(Stores, LineSearchJoinsRoomsSkipsHiddenLinesAndDetachesTheListFile) {
    add_room("A", "chat", "E");
    add_room("B", "chat", "O");
    add_room("C", "open", "O");
    add_line("A", "A001", "20240101000001", "T", "meet at 10");
    add_line("A", "A002", "20240101000002", "D", "meet deleted");
    add_line("A", "A003", "20240101000003", "I", "meet info");
    add_line("A", "A004", "20240101000004", "O", "meet out");
    add_line("A", "", "20240101000005", "T", "meet no key");
    add_line("A", "A006", "20240101000006", "RP", "K=1|CONTENTS=meet reply");
    add_line("A", "A007", "20240101000007", "R", "meet.doc|99|u");
    add_line("A", "A008", "20230101000000", "T", "meet too old");
    add_line("B", "B001", "20240101000009", "T", "meet in left room");
    add_line("C", "C001", "20240101000010", "T", "meet in open room");
    add_line("Z", "Z001", "20240101000011", "T", "meet in no room");

    const auto keys = [](const std::optional<std::vector<TNY_local_chat_room>>& list) {
        QStringList k;
        if (!list) return QStringList{"failed"};
        for (const auto& r : *list) k << r.last_line_key + "=" + r.last_chat_data;
        return k;
    };
    QString ids;
    const QString from = "20231231000000", to = "20241231000000";
    for (int run = 0; run < 2; ++run) {  // a second search attaches again
        ids.clear();
        EXPECT_EQ(
            keys(db_select_chat_line_room_type(2, from, to, ids, "chat", false, "meet", 0, 50)),
            (QStringList{"A007=meet.doc", "A006=meet reply", "A001=meet at 10"}));
        EXPECT_EQ(ids, "A_id|A_id|A_id|");
    }
    EXPECT_EQ(keys(db_select_chat_line_room_type(2, from, to, ids, "chat", true, "meet", 1, 2)),
              (QStringList{"A007=meet.doc", "A006=meet reply"}));
    EXPECT_EQ(keys(db_select_chat_line_room_type(2, from, to, ids, "OPEN", false, "meet", 0, 50)),
              QStringList{"C001=meet in open room"});
    EXPECT_EQ(keys(db_select_chat_line_room_type(2, from, to, ids, "chat", false, "%", 0, 50)),
              QStringList{});
    const auto full = db_select_chat_line_room_type(2, from, to, ids, "chat", false, "10", 0, 50);
    ASSERT_TRUE(full && full->size() == 1);
    EXPECT_EQ(QStringList({full->front().room_key, full->front().room_type,
                           full->front().room_title, full->front().last_date_time,
                           full->front().last_chat_type, full->front().room_gubun}),
              QStringList({"A", "2", "title A", "20240101000001", "T", "chat"}));

    EXPECT_FALSE(logged("DB error"));
}

// The list file stays attached between searches: rooms written since are found, and a list
// file the cipher switch renamed over the first one is the one read, not the file attached
// before.
TEST_F(Stores, LineSearchReadsTheListFileAsItIsNowAcrossSearches) {
    add_room("A", "chat", "E");
    add_line("A", "A001", "20240101000001", "T", "meet A");
    add_line("B", "B001", "20240101000002", "T", "meet B");
    add_line("C", "C001", "20240101000003", "T", "meet C");
    const auto keys = [] {
        QString ids;
        const auto list =
            db_select_chat_line_room_type(2, "0", "9", ids, "chat", false, "meet", 0, 50);
        QStringList k;
        if (!list) return QStringList{"failed"};
        for (const auto& r : *list) k << r.last_line_key;
        return k;
    };
    EXPECT_EQ(keys(), QStringList{"A001"});
    add_room("B", "chat", "E");
    EXPECT_EQ(keys(), (QStringList{"B001", "A001"}));

    // The files rewritten without their cipher, each copy renamed over its file.
    update_config([](TNY_dadi_config& c) { c.Env_db_encrypt = false; });
    ASSERT_TRUE(db_set_password(false, chat_list_connection()));
    add_room("C", "chat", "E");
    ASSERT_TRUE(db_set_password(false, chat_search_connection()));
    ASSERT_EQ(head(paths.chat_list), QByteArray("SQLite format 3\0", 16));
    EXPECT_EQ(keys(), (QStringList{"C001", "B001", "A001"}));
    add_line("C", "C002", "20240101000004", "T", "meet C again");
    EXPECT_EQ(keys(), (QStringList{"C002", "C001", "B001", "A001"}));
    EXPECT_FALSE(logged("DB error"));
}

TEST_F(Stores, LineSearchFailsWhenTheListFileCannotBeRead) {
    add_line("A", "A001", "20240101000001", "T", "meet");
    // Another pass phrase: the attached file cannot be read.
    set_builtin_keys([] {
        TNY_builtin_keys k;
        k.db_password = "another";
        return k;
    }());
    QString ids;
    EXPECT_FALSE(db_select_chat_line_room_type(2, "0", "9", ids, "chat", false, "meet", 0, 50));
    EXPECT_TRUE(logged("DB error[db_select_chat_line_room_type] "));
}

TEST_F(Stores, HistoryPagesBelowAKeyOrRunsDownToTheGotoKey) {
    for (int i = 1; i <= 50; ++i)
        add_line("H", QString("L%1").arg(i, 3, 10, QChar('0')),
                 QString("202401011200%1").arg(i % 60, 2, 10, QChar('0')), "T",
                 QString("line %1").arg(i), i == 39 ? QString() : QString("Gulim"));
    add_line("other", "L030", "20240101120000", "T", "other room");
    QString text = "stale";
    const auto page = db_select_chat_line_history("H", "L040", "", text);
    EXPECT_TRUE(text.isEmpty());
    const QStringList keys = field(page, "line_key");
    ASSERT_EQ(keys.size(), 30);
    EXPECT_EQ(keys.front(), "L039");
    EXPECT_EQ(keys.back(), "L010");
    const TNY_dadi_fetch_fields* top = page->GetFields(0);
    EXPECT_EQ(top->FieldString("is_server"), "FALSE");
    EXPECT_EQ(top->FieldString("chat_font_name"), config()->Env_font_name);
    EXPECT_EQ(page->GetFields(1)->FieldString("chat_font_name"), "Gulim");
    EXPECT_EQ(top->FieldInteger("chat_font_size"), 9);
    EXPECT_EQ(top->FieldString("chat_send_date_str"), "20240101120039");
    EXPECT_EQ(top->FieldString("line_num_date_db"), "20240101120039");
    EXPECT_EQ(top->FieldString("chat_data"), "line 39");
    EXPECT_EQ(top->FieldString("target_id"), "tg");
    EXPECT_EQ(top->FieldDate("chat_send_date"), stamp_to_datetime(true, "20240101120039", false));
    EXPECT_EQ(top->Fields("chat_send_date")->ValueDateTime,
              top->Fields("line_num_date")->ValueDateTime);

    const QStringList down =
        field(db_select_chat_line_history("H", "L040", "L005", text), "line_key");
    ASSERT_EQ(down.size(), 35);
    EXPECT_EQ(down.front(), "L039");
    EXPECT_EQ(down.back(), "L005");
}

TEST_F(Stores, RoomLinesKeywordLastKeyAndDelete) {
    QString key = "stale";
    db_get_chat_line_srh_last_key("K", false, key);
    EXPECT_EQ(key, "");
    add_line("K", "K1", "20240101000003", "T", "it's 100%");
    add_line("K", "K2", "20240101000001", "D", "it's gone");
    add_line("K", "K3", "20240101000002", "T", "its 1000");
    add_line("J", "J1", "20240101000009", "T", "it's other");
    db_get_chat_line_srh_last_key("K", true, key);
    EXPECT_EQ(key, "K1");
    // A newer line of the user's still under the key it was sent under (its key answer never
    // came) is no key the servers know.
    add_line("K", "NO_LINE_KEY_demo120240101000004000", "20240101000004", "T", "unanswered");
    db_get_chat_line_srh_last_key("K", true, key);
    EXPECT_EQ(key, "K1");
    EXPECT_EQ(field(db_select_chat_line_keyword("K", "it's"), "line_key"), QStringList{"K1"});
    EXPECT_EQ(field(db_select_chat_line_keyword("K", "10"), "chat_srh_contents"),
              (QStringList{"its 1000", "it's 100%"}));
    EXPECT_EQ(field(db_select_chat_line_keyword("K", "0%"), "chat_type"), QStringList{"T"});
    EXPECT_TRUE(db_delete_chat_line_srh("K", false));
    db_get_chat_line_srh_last_key("K", true, key);
    EXPECT_EQ(key, "");
    db_get_chat_line_srh_last_key("J", true, key);
    EXPECT_EQ(key, "J1");
}

// The room's newest line is asked at every first read of the room (each renewed link): what the
// engine does for it stays the same as the room grows, counted in engine steps, which no
// machine's speed moves. Another room's lines lie between, and the line of the newest date
// has neither the highest key nor the newest row.
TEST_F(Stores, TheRoomsNewestLineCostsTheSameWhateverTheLinesTheRoomHolds) {
    int kept = 0;
    QString newest;
    const auto add = [&](int lines) {
        TNY_db_session s(chat_search_connection());
        ASSERT_TRUE(s && s.exec("BEGIN"));
        for (int i = 0; i < lines; ++i, ++kept) {
            const QString date = QStringLiteral("2024%1").arg(kept + 1000000000LL);
            TNY_sqlite_statement* st = s.kept(
                "INSERT INTO tbl_chat_line_srh (room_key, line_key, line_num_date, chat_type, "
                "chat_contents) VALUES (:r, :k, :d, 'T', 'a line')");
            // Keys and dates run opposite ways.
            const QString key = QStringLiteral("K%1").arg(9000000 - kept);
            ASSERT_TRUE(st && st->bind("r", kept % 3 ? "K" : "J") && st->bind("k", key) &&
                        st->bind("d", date) && st->exec());
            if (kept % 3) newest = key;
        }
        ASSERT_TRUE(s.exec("COMMIT"));
    };
    // The steps of the statements the connection keeps, counted from zero.
    const auto steps_of_newest = [&](QString& key) {
        TNY_db_session s(chat_search_connection());
        sqlite3* db = s.db().handle();
        for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
            sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 1);
        db_get_chat_line_srh_last_key("K", true, key);
        qint64 steps = 0;
        for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
            steps += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 0);
        return steps;
    };
    // Each time the newest row of the room is one of the user's still under the key it was
    // sent under, which the servers do not know.
    const auto add_unanswered = [&] {
        add_line("K", QStringLiteral("NO_LINE_KEY_kim01%1").arg(kept),
                 QStringLiteral("2024%1").arg(kept++ + 1000000000LL), "T", "unanswered");
    };
    QString key;
    add(150);
    add_unanswered();
    const qint64 early = steps_of_newest(key);
    EXPECT_EQ(key, newest);
    add(3000);
    add_unanswered();
    const qint64 late = steps_of_newest(key);
    EXPECT_EQ(key, newest);
    EXPECT_LT(late, early + early / 5)
        << early << " steps after 100 lines, " << late << " after 2,100";
}

// Pages come from the newest lines when they hold a full page and from the whole file when not;
// either way the page is the one the whole file gives.
TEST_F(Stores, LineSearchPagesAreThoseOfTheWholeFileBeyondTheNewestLines) {
    add_room("A", "chat", "E");
    constexpr int kLines = 20500;
    QStringList hot;  // keys of the matching lines, newest first
    {
        TNY_db_session s(chat_search_connection());
        ASSERT_TRUE(s && s.exec("BEGIN"));
        for (int i = 1; i <= kLines; ++i) {
            const QString key = QStringLiteral("L%1").arg(i, 6, 10, QLatin1Char('0'));
            const QString text = i % 100 == 0 ? "hot line" : i <= 3 ? "rare line" : "plain line";
            if (i % 100 == 0) hot.prepend(key);
            TNY_sqlite_statement* st = s.kept(
                "INSERT INTO tbl_chat_line_srh (room_key, line_key, line_num_date, "
                "chat_type, chat_contents) VALUES ('A', :k, '20240101000000', 'T', :c)");
            ASSERT_TRUE(st && st->bind("k", key) && st->bind("c", text) && st->exec());
        }
        ASSERT_TRUE(s.exec("COMMIT"));
    }
    const auto keys = [](const QString& word, int offset, int limit) {
        QString ids;
        const auto list = db_select_chat_line_room_type(2, "20231231000000", "20241231000000", ids,
                                                        "chat", false, word, offset, limit);
        QStringList k;
        if (!list) return QStringList{"failed"};
        for (const auto& r : *list) k << r.last_line_key;
        return k;
    };
    EXPECT_EQ(keys("hot", 0, 50), hot.mid(0, 50));      // among the newest lines
    EXPECT_EQ(keys("hot", 180, 50), hot.mid(180, 50));  // runs past them: 25 lines
    EXPECT_EQ(keys("rare", 0, 50), (QStringList{"L000003", "L000002", "L000001"}));
    EXPECT_EQ(keys("none", 0, 50), QStringList{});
}
