// The word index of the stored chat lines: the pair tokenizer's matches against LIKE, the build
// of the index in an older file at its first open, a crash during that build, the triggers
// that keep it in step, and the cipher switch that numbers the lines afresh.
#include <QFile>
#include <random>

#include "localdb/chat_list_store.h"
#include "localdb/chat_room_db.h"
#include "localdb/chat_search_store.h"
#include "model/chat_room_item.h"
#include "localdb/line_grams.h"
#include "stores_fixture.h"

namespace {

const char* const kWords[] = {"회의", "자료", "결재",    "Budget",   "budget", "50%",
                              "a_b",  "ok",   "오늘 회", "tomorrow", "😀x"};

// A line of a few of the words above, the same for the same number.
QString line_text(int i) {
    std::mt19937 rng{unsigned(i)};
    QString line;
    for (int n = 2 + int(rng() % 5); n > 0; --n)
        line += QString::fromUtf8(kWords[rng() % std::size(kWords)]) + (n > 1 ? " " : "");
    return line;
}

const char kCreateOld[] =
    "CREATE TABLE tbl_chat_line_srh (room_key nvarchar(70), line_key nvarchar(70), "
    "line_num_date nvarchar(18), chat_type nvarchar(2), chat_send_id nvarchar(50), "
    "chat_send_name text, chat_title text, chat_users text, chat_gubun text, "
    "chat_contents text, chat_font_name nvarchar(100), target_id nvarchar(50))";

// A search file of the version before the index: lines 1..n, every seventh one deleted again
// (so the rowids have gaps), plain, as the older client left it.
void make_old_search_file(const QString& path, int n) {
    QDir().mkpath(QFileInfo(path).path());
    TNY_sqlite_db db;
    ASSERT_TRUE(db.open(path, {}, true));
    ASSERT_TRUE(db.exec(kCreateOld) && db.exec("BEGIN"));
    for (int i = 1; i <= n; ++i) {
        TNY_sqlite_statement* st = db.kept(
            "INSERT INTO tbl_chat_line_srh (room_key, line_key, line_num_date, chat_type, "
            "chat_contents) VALUES ('A', :k, '20240101000000', 'T', :c)");
        ASSERT_TRUE(st && st->bind("k", QStringLiteral("L%1").arg(i, 6, 10, QLatin1Char('0'))) &&
                    st->bind("c", line_text(i)) && st->exec());
    }
    ASSERT_TRUE(db.exec("DELETE FROM tbl_chat_line_srh WHERE CAST(substr(line_key, 2) AS "
                        "integer) % 7 = 0") &&
                db.exec("COMMIT"));
}

class LineIndex : public Stores {
protected:
    // Line keys holding the word, through the index and by LIKE over every line, sorted.
    QStringList by_index(const QString& word) {
        return rows(paths.chat_search,
                    "SELECT line_key FROM tbl_chat_line_srh WHERE rowid IN (SELECT docid FROM "
                    "tbl_chat_line_fts WHERE tbl_chat_line_fts MATCH '" +
                        QString(line_gram_query(word)).replace("'", "''") +
                        "') AND chat_contents LIKE '" + like(word) +
                        "' ESCAPE '\\' ORDER BY line_key");
    }
    QStringList by_scan(const QString& word) {
        return rows(paths.chat_search,
                    "SELECT line_key FROM tbl_chat_line_srh WHERE "
                    "chat_contents LIKE '" +
                        like(word) + "' ESCAPE '\\' ORDER BY line_key");
    }
    static QString like(QString word) {
        word.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_").replace("'", "''");
        return "%" + word + "%";
    }
    void expect_index_agrees() {
        for (const char* w : {"회의", "결재", "BUDGET", "50%", "a_b", "늘 회", "😀x", "x 결",
                              "회의 회의", "없는말"}) {
            const QString word = QString::fromUtf8(w);
            const QStringList scan = by_scan(word);
            EXPECT_EQ(by_index(word), scan) << w;
        }
    }
    QString count(const QString& sql) { return rows(paths.chat_search, sql).join(u','); }
};

}  // namespace

TEST(LineGrams, QueriesAreThePhraseOfTheKeywordOrNoneWhenTheIndexCannotAnswer) {
    struct Case {
        const char *keyword, *query;
    } cases[] = {{"회의", "\"회의\""}, {"ab c", "\"ab c\""}, {"회", ""},  {"😀", ""},
                 {"😀x", "\"😀x\""},     {"a\"b", ""},         {"ab*", ""}, {"^ab", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(line_gram_query(QString::fromUtf8(c.keyword)), QString::fromUtf8(c.query))
            << c.keyword;
}

TEST_F(LineIndex, AnOlderFileGetsItsIndexAtItsFirstOpenWithEveryLineOnce) {
    db_close_all();
    QFile::remove(paths.chat_search);
    make_old_search_file(paths.chat_search, 3000);
    const QStringList before =
        column(paths.chat_search,
               "SELECT count(*) || ';' || sum(length(chat_contents)) FROM tbl_chat_line_srh", {});
    ASSERT_TRUE(db_create_all_tables());
    db_close_all();
    EXPECT_TRUE(logged("line index built"));
    EXPECT_EQ(db_file_status(paths.chat_search), "<encrypted>");
    EXPECT_EQ(rows(paths.chat_search,
                   "SELECT count(*), sum(length(chat_contents)) FROM tbl_chat_line_srh"),
              before);
    EXPECT_EQ(count("SELECT count(*) FROM tbl_chat_line_fts_docsize"),
              count("SELECT count(*) FROM tbl_chat_line_srh"));
    expect_index_agrees();

    // A second open finds the index and builds nothing again.
    lines.clear();
    ASSERT_TRUE(db_create_all_tables());
    db_close_all();
    EXPECT_FALSE(logged("line index built"));
    EXPECT_EQ(count("SELECT count(*) FROM tbl_chat_line_fts_docsize"),
              count("SELECT count(*) FROM tbl_chat_line_srh"));
}

// A file of the version before the sending device was kept: the column is added in place, the
// lines and their index stay as they were, once each, and read as not sent
// from a mobile device; lines stored afterwards carry their device into the transcript rows.
TEST_F(LineIndex, AnOlderFileGainsTheDeviceColumnInPlaceAndNewLinesKeepTheirDevice) {
    db_close_all();
    QFile::remove(paths.chat_search);
    make_old_search_file(paths.chat_search, 500);
    // The first open enciphers the file by copying it, which numbers the rows afresh.
    const char* const kAll =
        "SELECT room_key || ';' || line_key || ';' || chat_contents FROM tbl_chat_line_srh "
        "ORDER BY line_key";
    const QStringList before = column(paths.chat_search, kAll, {});
    ASSERT_EQ(before.size(), 500 - 500 / 7);
    ASSERT_TRUE(db_create_all_tables());
    db_close_all();
    EXPECT_EQ(rows(paths.chat_search, kAll), before);
    EXPECT_EQ(count("SELECT count(*) FROM tbl_chat_line_srh WHERE IFNULL(send_device, '') <> ''"),
              "0");
    EXPECT_EQ(count("SELECT count(*) FROM tbl_chat_line_fts_docsize"),
              count("SELECT count(*) FROM tbl_chat_line_srh"));
    expect_index_agrees();
    // A second open adds nothing.
    ASSERT_TRUE(db_create_all_tables());
    db_close_all();
    EXPECT_EQ(rows(paths.chat_search, kAll), before);
    const QString table = count("SELECT sql FROM sqlite_master WHERE name = 'tbl_chat_line_srh'");
    EXPECT_EQ(table.count("send_device"), 1) << table.toStdString();

    // New lines as the room cache stores them, from a phone and from a desktop.
    install_chat_room_db();
    auto provider = chat_room_db_provider();
    ASSERT_TRUE(provider && provider->open_search());
    for (const auto& [key, device] :
         {std::pair{"L999991", "M"}, std::pair{"L999992", "P"}, std::pair{"L999993", ""}}) {
        TNY_chat_search_row row;
        row.room_key = "A";
        row.line_key = key;
        row.line_num_date = "20240102000000";
        row.chat_type = "T";
        row.chat_contents = "see http://intra.example/a";
        row.send_device = device;
        QString error;
        ASSERT_TRUE(provider->search_insert(row, &error)) << error.toStdString();
    }
    QString unused;
    const auto page = db_select_chat_line_history("A", "L999999", {}, unused);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->Count(), 30);
    QStringList devices;
    for (int i = 0; i < 5; ++i)
        devices << page->GetFields(i)->FieldString("line_key") + '=' +
                       page->GetFields(i)->FieldString("send_device");
    EXPECT_EQ(devices, (QStringList{"L999993=", "L999992=P", "L999991=M", "L000500=",
                                    "L000499="}));
    const auto hit = db_select_chat_line_from("A", "L999991", true, 5);
    ASSERT_TRUE(hit);
    ASSERT_EQ(hit->Count(), 3);
    EXPECT_EQ(hit->GetFields(2)->FieldString("send_device"), "M");
    db_close_all();
    EXPECT_EQ(count("SELECT count(*) FROM tbl_chat_line_srh"),
              QString::number(before.size() + 3));
}

TEST_F(LineIndex, ACrashWhileBuildingLeavesTheFileAsItWasAndTheNextOpenBuildsIt) {
    db_close_all();
    QFile::remove(paths.chat_search);
    make_old_search_file(paths.chat_search, 3000);
    const QString crashed = root + "crashed.db";
    {
        // A build cut off half way: the file and its journal as they lie on disk then. A small
        // page cache makes the half-built index spill into the file itself.
        TNY_sqlite_db db;
        ASSERT_TRUE(db.open(paths.chat_search, {}, false));
        ASSERT_TRUE(db.exec("PRAGMA cache_size = 8") && db.exec("BEGIN IMMEDIATE"));
        ASSERT_TRUE(
            db.exec("CREATE VIRTUAL TABLE tbl_chat_line_fts USING fts4(content="
                    "\"tbl_chat_line_srh\", chat_contents, tokenize=ny_pairs)"));
        ASSERT_TRUE(
            db.exec("INSERT INTO tbl_chat_line_fts (tbl_chat_line_fts) VALUES "
                    "('rebuild')"));
        ASSERT_TRUE(QFile::exists(paths.chat_search + "-journal"));
        ASSERT_TRUE(QFile::copy(paths.chat_search, crashed));
        ASSERT_TRUE(QFile::copy(paths.chat_search + "-journal", crashed + "-journal"));
        ASSERT_TRUE(db.exec("ROLLBACK"));
    }
    ASSERT_TRUE(QFile::remove(paths.chat_search));
    ASSERT_TRUE(QFile::rename(crashed, paths.chat_search));
    ASSERT_TRUE(QFile::rename(crashed + "-journal", paths.chat_search + "-journal"));
    EXPECT_EQ(column(paths.chat_search,
                     "SELECT count(*) FROM sqlite_master WHERE name LIKE "
                     "'tbl_chat_line_fts%'",
                     {}),
              QStringList{"0"});
    EXPECT_EQ(column(paths.chat_search, "SELECT count(*) FROM tbl_chat_line_srh", {}),
              QStringList{QString::number(3000 - 3000 / 7)});

    ASSERT_TRUE(db_create_all_tables());
    db_close_all();
    EXPECT_TRUE(logged("line index built"));
    EXPECT_EQ(count("SELECT count(*) FROM tbl_chat_line_srh"), QString::number(3000 - 3000 / 7));
    expect_index_agrees();
}

TEST_F(LineIndex, WritesKeepTheIndexInStepAndTheCipherSwitchMakesItAgain) {
    {
        TNY_db_session s(chat_search_connection());
        ASSERT_TRUE(s && s.exec("BEGIN"));
        for (int i = 1; i <= 400; ++i) {
            TNY_sqlite_statement* st = s.kept(
                "INSERT INTO tbl_chat_line_srh (room_key, line_key, line_num_date, chat_type, "
                "chat_contents) VALUES ('A', :k, '20240101000000', 'T', :c)");
            ASSERT_TRUE(st &&
                        st->bind("k", QStringLiteral("L%1").arg(i, 6, 10, QLatin1Char('0'))) &&
                        st->bind("c", line_text(i)) && st->exec());
        }
        ASSERT_TRUE(s.exec("DELETE FROM tbl_chat_line_srh WHERE rowid % 3 = 0") &&
                    s.exec("UPDATE tbl_chat_line_srh SET chat_contents = '결재 없는말' WHERE "
                           "rowid % 5 = 0") &&
                    s.exec("UPDATE tbl_chat_line_srh SET chat_title = 't', line_key = line_key "
                           "|| 'x' WHERE rowid % 11 = 0") &&
                    s.exec("COMMIT"));
    }
    db_close_all();
    expect_index_agrees();
    EXPECT_FALSE(by_scan("없는말").isEmpty());

    // Deciphered by copying into a new file: the copy's rowids have no gaps any more.
    set_encrypt(false);
    ASSERT_TRUE(db_create_all_tables());
    db_close_all();
    EXPECT_EQ(db_file_status(paths.chat_search), "<unencrypted>")
        << log_lines().join("\n").toStdString();
    const auto plain_rows = [&](const QString& sql) { return column(paths.chat_search, sql, {}); };
    EXPECT_EQ(plain_rows("SELECT count(*) FROM tbl_chat_line_srh WHERE rowid IN (SELECT docid FROM "
                         "tbl_chat_line_fts WHERE tbl_chat_line_fts MATCH '\"없는말\"')"),
              plain_rows("SELECT count(*) FROM tbl_chat_line_srh WHERE chat_contents LIKE "
                         "'%없는말%'"));
    EXPECT_EQ(plain_rows("SELECT count(*) FROM tbl_chat_line_srh WHERE rowid IN (SELECT docid FROM "
                         "tbl_chat_line_fts WHERE tbl_chat_line_fts MATCH '\"회의\"')"),
              plain_rows("SELECT count(*) FROM tbl_chat_line_srh WHERE chat_contents LIKE "
                         "'%회의%'"));
}

TEST_F(LineIndex, TheLineSearchFindsRareWordsBeyondTheNewestLinesThroughTheIndex) {
    TNY_info_chat_record room;
    room.room_key = "A";
    room.room_type = 2;
    room.room_title = "A";
    room.room_state = "E";
    room.chat_gubun = "chat";
    QString error;
    ASSERT_TRUE(db_insert_chat_list(false, room, error)) << error.toStdString();
    {
        TNY_db_session s(chat_search_connection());
        ASSERT_TRUE(s && s.exec("BEGIN"));
        for (int i = 1; i <= 20300; ++i) {
            TNY_sqlite_statement* st = s.kept(
                "INSERT INTO tbl_chat_line_srh (room_key, line_key, line_num_date, chat_type, "
                "chat_contents) VALUES ('A', :k, '20240101000000', :t, :c)");
            const QString text = i == 5 || i == 9 || i == 12 ? "드문결재말" : "plain line";
            ASSERT_TRUE(st &&
                        st->bind("k", QStringLiteral("L%1").arg(i, 6, 10, QLatin1Char('0'))) &&
                        st->bind("t", i == 9 ? "D" : "T") && st->bind("c", text) && st->exec());
        }
        ASSERT_TRUE(s.exec("COMMIT"));
    }
    lines.clear();
    const auto keys = [](const QString& word) {
        QString ids;
        const auto list = db_select_chat_line_room_type(2, "20231231000000", "20241231000000", ids,
                                                        "chat", false, word, 0, 50);
        QStringList k;
        if (!list) return QStringList{"failed"};
        for (const auto& r : *list) k << r.last_line_key;
        return k;
    };
    EXPECT_EQ(keys("문결"), (QStringList{"L000012", "L000005"}));
    // Read through the index, never by a walk over the whole file.
    int indexed = 0, whole = 0;
    for (const QString& l : log_lines())
        if (l.contains("NOT INDEXED")) ++(l.contains("MATCH") ? indexed : whole);
    EXPECT_EQ(indexed, 1);
    EXPECT_EQ(whole, 0);
    EXPECT_EQ(keys("없는"), QStringList{});
}
