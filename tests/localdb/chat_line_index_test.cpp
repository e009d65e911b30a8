// The word index of the stored chat lines: its matches against LIKE, the fill of an older file's
// lines in the background (the search reading the lines without it meanwhile, a fill cut off
// going on at the next open), a crash of the earlier version's build, the triggers that keep
// it in step, the cipher switch that numbers the lines afresh, and the search pages it reads
// newest first against those of the whole file.
#include <QFile>
#include <random>

#include "localdb/chat_list_store.h"
#include "localdb/chat_room_db.h"
#include "localdb/chat_search_store.h"
#include "localdb/line_grams.h"
#include "localdb/line_word_index.h"
#include "model/chat_room_item.h"
#include "stores_fixture.h"

namespace {

const char* const kWords[] = {"회의", "자료", "결재",    "Budget",   "budget", "50%",
                              "a_b",  "ok",   "오늘 회", "tomorrow", "😀x",     "say \"hi\"*"};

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
        return file_rows(
            "SELECT s.line_key FROM tbl_chat_line_words w JOIN tbl_chat_line_ord o ON "
            "o.docid = w.docid JOIN tbl_chat_line_srh s ON s.rowid = o.line_rowid WHERE "
            "w.chat_contents MATCH '" +
            QString(line_word_query(word)).replace("'", "''") + "' AND s.chat_contents LIKE '" +
            like(word) + "' ESCAPE '\\' ORDER BY s.line_key");
    }
    QStringList by_scan(const QString& word) {
        return file_rows(
            "SELECT line_key FROM tbl_chat_line_srh WHERE "
            "chat_contents LIKE '" +
            like(word) + "' ESCAPE '\\' ORDER BY line_key");
    }
    static QString like(QString word) {
        word.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_").replace("'", "''");
        return "%" + word + "%";
    }
    void expect_index_agrees() {
        ASSERT_EQ(line_word_state(), "ready");
        for (const char* w :
             {"회의", "결재", "BUDGET",    "50%",    "a_b",          "늘 회",
              "😀x",   "x 결", "회의 회의", "없는말", "회",           "%",
              "😀",    "\"",   "*",         "i\"*",   "\"hi\"* 회의", "tomorrow budget",
              "o",    "B"}) {
            const QString word = QString::fromUtf8(w);
            const QStringList scan = by_scan(word);
            EXPECT_EQ(by_index(word), scan) << w;
        }
        // Every line once, numbered by its key above its rowid.
        EXPECT_EQ(count("SELECT count(*) FROM tbl_chat_line_ord"),
                  count("SELECT count(*) FROM tbl_chat_line_srh"));
        EXPECT_EQ(count("SELECT count(*) FROM tbl_chat_line_words_docsize"),
                  count("SELECT count(*) FROM tbl_chat_line_srh"));
        EXPECT_EQ(count("SELECT count(*) FROM tbl_chat_line_ord o JOIN tbl_chat_line_srh s ON "
                        "s.rowid = o.line_rowid WHERE o.docid = ny_line_order(s.line_key, "
                        "s.rowid)"),
                  count("SELECT count(*) FROM tbl_chat_line_srh"));
    }
    QString line_word_state() {
        TNY_sqlite_db db;
        if (!db.open(paths.chat_search, plain ? QByteArray() : key(), false)) return "open failed";
        const TNY_line_words state = line_word_index_state(db);
        return state == TNY_line_words::ready     ? "ready"
               : state == TNY_line_words::filling ? "filling"
                                                  : "none";
    }
    // The older lines' fill, let run to its end.
    void wait_fill() { ASSERT_TRUE(wait_line_word_index_fill(60000)); }
    QString count(const QString& sql) { return file_rows(sql).join(u','); }
    // The rows' first columns, the file opened under the key it has now.
    QStringList file_rows(const QString& sql) {
        return column(paths.chat_search, sql, plain ? QByteArray() : key());
    }
    bool plain = false;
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
    wait_fill();
    db_close_all();
    EXPECT_TRUE(logged("[line_word_index] ready"));
    EXPECT_EQ(db_file_status(paths.chat_search), "<encrypted>");
    EXPECT_EQ(rows(paths.chat_search,
                   "SELECT count(*), sum(length(chat_contents)) FROM tbl_chat_line_srh"),
              before);
    expect_index_agrees();

    // A second open finds the index and fills nothing again.
    clear_log_lines();
    ASSERT_TRUE(db_create_all_tables());
    wait_fill();
    db_close_all();
    EXPECT_FALSE(logged("[line_word_index] filled"));
    expect_index_agrees();
}

// The fill runs after the open: the searches meanwhile read the lines as before (through the
// earlier version's index when the file has one), with the same pages. A fill cut off goes on
// from its last transaction at the next open; the earlier index goes once the fill is done.
TEST_F(LineIndex, SearchesReadTheLinesWithoutTheIndexUntilItsFillEndsAndACutFillGoesOn) {
    TNY_info_chat_record room;
    room.room_key = "A";
    room.room_type = 2;
    room.room_title = "A";
    room.room_state = "E";
    room.chat_gubun = "chat";
    QString error;
    ASSERT_TRUE(db_insert_chat_list(false, room, error)) << error.toStdString();
    db_close_all();
    QFile::remove(paths.chat_search);
    make_old_search_file(paths.chat_search, 9000);
    {
        // The earlier version's index, as its first open made it.
        TNY_sqlite_db db;
        ASSERT_TRUE(db.open(paths.chat_search, {}, false));
        ASSERT_TRUE(
            db.exec("CREATE VIRTUAL TABLE tbl_chat_line_fts USING fts4(content="
                    "\"tbl_chat_line_srh\", chat_contents, tokenize=ny_pairs)") &&
            db.exec("INSERT INTO tbl_chat_line_fts (tbl_chat_line_fts) VALUES ('rebuild')"));
    }
    const auto page = [](const QString& word, int offset) {
        QString ids;
        const auto list = db_select_chat_line_room_type(2, "20231231000000", "20241231000000", ids,
                                                        "chat", false, word, offset, 50);
        QStringList k;
        if (!list) return QStringList{"failed"};
        for (const auto& r : *list) k << r.last_line_key;
        return k;
    };
    struct Case {
        const char* word;
        int offset;
    } const cases[] = {{"회의", 0}, {"회의", 2000}, {"😀x", 10}, {"없는말", 0}, {"회", 0}};
    const auto pages = [&] {
        QStringList all;
        for (const Case& c : cases) all << page(QString::fromUtf8(c.word), c.offset).join(u',');
        return all;
    };
    // The pages of the whole file by LIKE, newest key first.
    const auto whole_pages = [&] {
        QStringList all;
        for (const Case& c : cases)
            all << file_rows("SELECT line_key FROM tbl_chat_line_srh WHERE chat_contents LIKE '" +
                             like(QString::fromUtf8(c.word)) +
                             "' ESCAPE '\\' ORDER BY line_key DESC LIMIT 50 OFFSET " +
                             QString::number(c.offset))
                       .join(u',');
        return all;
    };
    plain = true;
    QStringList expected = whole_pages();
    plain = false;
    ASSERT_FALSE(expected[0].isEmpty());

    // The open makes the tables; the fill is held back to search meanwhile.
    ASSERT_TRUE(db_create_all_tables());
    stop_line_word_index_fill();
    ASSERT_EQ(line_word_state(), "filling");
    clear_log_lines();
    EXPECT_EQ(pages(), expected);
    EXPECT_FALSE(logged("tbl_chat_line_words"));
    // Lines written meanwhile are in the index at once, and searched.
    ASSERT_TRUE(exec_on(chat_search_connection(),
                        "INSERT INTO tbl_chat_line_srh (room_key, line_key, line_num_date, "
                        "chat_type, chat_contents) VALUES ('A', 'L999999', '20240101000000', 'T', "
                        "'새 회의')"));
    expected = whole_pages();
    EXPECT_TRUE(expected[0].startsWith("L999999,"));
    EXPECT_EQ(pages(), expected);

    // A fill cut off after some of its transactions: the state it left.
    start_line_word_index_fill(paths.chat_search, key());
    wait_fill();
    const QString fill_end = count("SELECT fill_end FROM tbl_chat_line_words_state");
    ASSERT_TRUE(exec_on(chat_search_connection(),
                        "DELETE FROM tbl_chat_line_words WHERE docid IN (SELECT docid FROM "
                        "tbl_chat_line_ord WHERE line_rowid > 3000 AND line_rowid <= " +
                            fill_end + ")"));
    ASSERT_TRUE(exec_on(
        chat_search_connection(),
        "DELETE FROM tbl_chat_line_ord WHERE line_rowid > 3000 AND line_rowid <= " + fill_end));
    ASSERT_TRUE(exec_on(chat_search_connection(),
                        "UPDATE tbl_chat_line_words_state SET filled_to = 3000, ready = 0"));
    db_close_all();
    clear_log_lines();
    ASSERT_TRUE(db_create_all_tables());
    wait_fill();
    EXPECT_TRUE(logged("[line_word_index] filled 5000 of " + fill_end + " lines"));
    EXPECT_TRUE(logged("[line_word_index] ready"));
    EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE name LIKE 'tbl_chat_line_fts%'"),
              "0");
    expect_index_agrees();
    clear_log_lines();
    EXPECT_EQ(pages(), expected);
    EXPECT_TRUE(logged("tbl_chat_line_words"));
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
    wait_fill();
    db_close_all();
    EXPECT_EQ(rows(paths.chat_search, kAll), before);
    EXPECT_EQ(count("SELECT count(*) FROM tbl_chat_line_srh WHERE IFNULL(send_device, '') <> ''"),
              "0");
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
    EXPECT_EQ(devices, (QStringList{"L999993=", "L999992=P", "L999991=M", "L000500=", "L000499="}));
    const auto hit = db_select_chat_line_from("A", "L999991", true, 5);
    ASSERT_TRUE(hit);
    ASSERT_EQ(hit->Count(), 3);
    EXPECT_EQ(hit->GetFields(2)->FieldString("send_device"), "M");
    db_close_all();
    EXPECT_EQ(count("SELECT count(*) FROM tbl_chat_line_srh"), QString::number(before.size() + 3));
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
    wait_fill();
    db_close_all();
    EXPECT_TRUE(logged("[line_word_index] ready"));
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

    // Deciphered by copying into a new file, which may number the rows afresh: its index is
    // made again.
    set_encrypt(false);
    ASSERT_TRUE(db_create_all_tables());
    wait_fill();
    db_close_all();
    EXPECT_EQ(db_file_status(paths.chat_search), "<unencrypted>")
        << log_lines().join("\n").toStdString();
    plain = true;
    expect_index_agrees();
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
    clear_log_lines();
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
    for (const QString& l : log_lines()) {
        if (l.contains("tbl_chat_line_words w")) ++indexed;
        if (l.contains("NOT INDEXED")) ++whole;
    }
    EXPECT_EQ(indexed, 1);
    EXPECT_EQ(whole, 0);
    EXPECT_EQ(keys("없는"), QStringList{});
}

// The index hands the lines by their key's order, newest first, whatever order they were
// written in: keys of 16 digits stored out of order (older history read after newer lines),
// many of them in one step of the key order, shorter keys, keys of the lines whose key never
// came; every page, at every offset, is the whole file's page by key.
TEST_F(LineIndex, PagesThroughTheIndexAreThoseOfTheWholeFileWhateverOrderTheLinesCameIn) {
    TNY_info_chat_record room;
    room.room_type = 2;
    room.room_state = "E";
    room.chat_gubun = "chat";
    for (const char* key : {"A", "B"}) {
        room.room_key = room.room_title = key;
        QString error;
        ASSERT_TRUE(db_insert_chat_list(false, room, error)) << error.toStdString();
    }
    std::mt19937 rng{7};
    QStringList keys;
    for (int i = 0; i < 1500; ++i) {
        const int kind = int(rng() % 10);
        // Mostly neighbours (a step holds 4,656,613 keys), some far apart.
        keys << (kind < 6   ? QString::number(1000000000000000LL + qint64(rng() % 20000000))
                 : kind < 8 ? QString::number(1000000000000000LL + qint64(rng()) * 1000003)
                 : kind < 9 ? QString::number(rng() % 100000)
                            : QStringLiteral("NO_LINE_KEY_lee%1").arg(rng() % 1000));
    }
    keys.removeDuplicates();
    {
        TNY_db_session s(chat_search_connection());
        ASSERT_TRUE(s && s.exec("BEGIN"));
        for (int i = 0; i < keys.size(); ++i) {
            TNY_sqlite_statement* st = s.kept(
                "INSERT INTO tbl_chat_line_srh (room_key, line_key, line_num_date, chat_type, "
                "chat_contents) VALUES (:r, :k, :d, :t, :c)");
            ASSERT_TRUE(st && st->bind("r", i % 3 ? "A" : "B") && st->bind("k", keys[i]) &&
                        st->bind("d", QStringLiteral("2024%1").arg(i % 12 + 1, 2, 10, QChar('0')) +
                                          "01000000") &&
                        st->bind("t", i % 13 == 0 ? "D" : "T") && st->bind("c", line_text(i)) &&
                        st->exec());
        }
        ASSERT_TRUE(s.exec("COMMIT"));
    }
    const auto page = [](const QString& word, const char* start, int offset, int limit) {
        QString ids;
        const auto list = db_select_chat_line_room_type(2, start, "20241231000000", ids, "chat",
                                                        false, word, offset, limit);
        QStringList k;
        if (!list) return QStringList{"failed"};
        for (const auto& r : *list) k << r.last_line_key;
        return k;
    };
    int compared = 0;
    for (const char* w : {"회의", "o", "😀x", "tomorrow budget", "\"hi\"*", "없는말"})
        for (const char* start : {"20231231000000", "20240600000000"})
            for (const auto& [offset, limit] : {std::pair{0, 50}, {37, 20}, {400, 50}, {0, 5000}}) {
                const QString word = QString::fromUtf8(w);
                const QStringList whole = file_rows(
                    "SELECT line_key FROM tbl_chat_line_srh WHERE chat_type <> 'D' AND "
                    "line_num_date > '" +
                    QString(start) + "' AND chat_contents LIKE '" + like(word) +
                    "' ESCAPE '\\' ORDER BY line_key DESC LIMIT " + QString::number(limit) +
                    " OFFSET " + QString::number(offset));
                EXPECT_EQ(page(word, start, offset, limit), whole)
                    << w << " from " << start << " at " << offset;
                compared += int(whole.size());
            }
    EXPECT_GT(compared, 3000);
}

// A room's keyword search, by the room's key or through the index (a large room, a word in
// fewer lines than it holds; a word in over a thousand lines of the file is read in parts at
// once): the same lines, newest key first, without the deleted kind.
TEST_F(LineIndex, TheRoomKeywordSearchGivesTheRoomsLinesWhicheverWayItReads) {
    {
        TNY_db_session s(chat_search_connection());
        ASSERT_TRUE(s && s.exec("BEGIN"));
        for (int i = 0; i < 6500; ++i) {
            TNY_sqlite_statement* st = s.kept(
                "INSERT INTO tbl_chat_line_srh (room_key, line_key, line_num_date, chat_type, "
                "chat_contents) VALUES (:r, :k, '20240101000000', :t, :c)");
            ASSERT_TRUE(
                st && st->bind("r", i < 6000 ? "A" : "B") &&
                st->bind("k", QString::number(3000000000000000LL + qint64(i) * 7919 % 40000000)) &&
                st->bind("t", i % 17 == 0 ? "D" : "T") &&
                st->bind("c", line_text(i) + (i % 97 == 0 ? " 드문말" : "") +
                                  (i % 5 == 0 ? " 나눔말" : "")) &&
                st->exec());
        }
        ASSERT_TRUE(s.exec("COMMIT"));
    }
    for (const char* room : {"A", "B"})
        for (const char* w : {"드문말", "회의", "😀", "없는말", "나눔말"}) {
            const auto found = db_select_chat_line_keyword(room, QString::fromUtf8(w));
            ASSERT_TRUE(found);
            QStringList keys;
            for (int i = 0; i < found->Count(); ++i)
                keys << found->GetFields(i)->FieldString("line_key");
            EXPECT_EQ(keys, file_rows("SELECT line_key FROM tbl_chat_line_srh WHERE room_key = '" +
                                      QString(room) +
                                      "' AND chat_type <> 'D' AND chat_contents "
                                      "LIKE '" +
                                      like(QString::fromUtf8(w)) +
                                      "' ESCAPE '\\' ORDER BY line_key DESC"))
                << room << " " << w;
        }
    EXPECT_TRUE(logged("lines read in 4 parts"));
}
