// The search window's chat-line search over 1,000,000 stored lines of Korean and English chat
// (first page of 50 for a keyword) through the store on the enciphered files: a word common
// among the newest lines, one in 1 line of 20,000, an absent one, words that only older lines
// hold (in 90,000 and in 5,625 lines, none among the newest 100,000) and keywords of one
// character; each against its goal, and the first three against the same query read over the
// whole file (what the search did before it had a word index). The common word against the
// same page walked newest first by key, its records made as the store makes them (the ratio
// with its goal) and its rows only stepped, on the enciphered files and on plain copies (the
// page cipher's cost). The room keyword search and the fetch client's local look-ups, the content
// search against its statement alone. The word index made in the background over the stored
// lines. Also 100,000 line inserts in batches of 1,000 per transaction, enciphered against
// plain.
//
// NY_BENCH_LINES overrides the number of stored lines (for a quick run). The files are made
// once per run in a temporary folder; making them takes a while.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "bench_support.h"
#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/shell_registry.h"
#include "fetch/chat_content_requests.h"
#include "fetch/fetch_client.h"
#include "fetch/local_chat_requests.h"
#include "localdb/chat_list_store.h"
#include "localdb/chat_search_store.h"
#include "localdb/db_files.h"
#include "localdb/db_schema.h"
#include "localdb/line_grams.h"
#include "localdb/line_word_index.h"
#include "localdb/sqlite_db.h"

namespace {

constexpr int kRooms = 200;
constexpr int kBatch = 1000;
constexpr int kInserts = 100000;
const char kKeyword[] = "결재";
const char kRareWord[] = "감사패";  // in one line of kRareEvery
const char kAbsentWord[] = "없는말";
constexpr int kRareEvery = 20000;  // line 7 of every 20,000 (never a hidden one)
// Words only older lines hold: none of the newest 20,000 lines (nor the 80,000 before them).
const char kOlderWord[] = "분기실적";      // in 90,000 lines: every tenth of the first 900,000
const char kOlderRareWord[] = "연말정산";  // in 5,625 lines: every 160th of the first 900,000
constexpr int kOlderEnd = 900000;
// Keywords of one character: one most lines hold, one that no line holds.
const char kOneChar[] = "회";
const char kOneCharAbsent[] = "뷁";

int stored_lines() {
    const char* n = std::getenv("NY_BENCH_LINES");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 1000000;
}

// The room of a stored line: one room in five lines (200,000 of 1,000,000: the large room),
// the others shared by the other rooms.
QString room_of(int i) {
    return QString("room%1").arg(i % 5 == 0 ? 0 : 1 + i % (kRooms - 1));
}

// A line number of the full file scaled to the file's size.
int scaled(int line) {
    return int(qint64(line) * stored_lines() / 1000000);
}

// How many lines hold the older words (for the page sizes the benchmarks check).
int older_lines(int every, int at) {
    int n = 0;
    for (int i = 0; i < scaled(kOlderEnd); ++i) n += i % every == at && i % 50 != 0;
    return n;
}

// A chat line of a few words drawn from office chat in both languages.
class LineMaker {
public:
    QString next() {
        static const char* words[] = {"안녕하세요", "회의",   "자료",    "확인",     "부탁드립니다",
                                      "결재",       "오늘",   "내일",    "오후",     "보고서",
                                      "감사합니다", "일정",   "meeting", "report",   "please",
                                      "check",      "the",    "budget",  "tomorrow", "deadline",
                                      "ok",         "thanks", "draft",   "review",   "프로젝트",
                                      "고객",       "메일",   "전화",    "점심",     "update"};
        std::uniform_int_distribution<int> count(3, 12), pick(0, int(std::size(words)) - 1);
        QString line;
        for (int i = count(rng_); i > 0; --i) {
            line += QString::fromUtf8(words[pick(rng_)]);
            if (i > 1) line += u' ';
        }
        return line;
    }

private:
    std::mt19937 rng_{20240101};
};

QString stamp(int i) {
    // One line every 20 seconds from 2023-01-01, as "yyyymmddhhnnss".
    const QDateTime t = QDateTime(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(i) * 20);
    return t.toString("yyyyMMddhhmmss");
}

const char kSearchSql[] =
    "SELECT s.room_key, s.line_key, s.line_num_date, s.chat_type, s.chat_contents, "
    "l.room_type, l.room_title, l.list_etc1, l.list_etc2, l.list_etc3, l.room_gubun, "
    "l.room_users, l.open_desc, l.room_title_chg "
    "FROM tbl_chat_line_srh s JOIN listdb.tbl_chat_list l ON l.room_key = s.room_key "
    "WHERE l.owner_id = :owner_id AND l.room_type = '2' "
    "AND IFNULL(l.room_gubun, '') IN ('chat', '') AND l.room_state = 'E' "
    "AND IFNULL(s.line_key, '') <> '' AND IFNULL(s.chat_type, '') NOT IN ('D', 'I', 'O') "
    "AND s.line_num_date > :start_stamp AND s.line_num_date <= :end_stamp "
    "AND s.chat_contents LIKE :keyword ESCAPE '\\' "
    "ORDER BY s.line_key DESC LIMIT 50 OFFSET 0";

// The per-user files of one bench user, filled once, with plain copies beside them.
struct SearchFiles {
    TBenchHome home;
    QString plain_lines, plain_list;
    bool ok = false;
    const char* failed = "";
    qint64 fill_ms = 0;
    int segments = 0;

    SearchFiles() {
        set_own_user_id("bench01");
        update_config([](TNY_dadi_config& c) { c.Env_db_encrypt = true; });
        db_create_components();
        if (!db_create_all_tables()) {
            failed = "per-user files";
            return;
        }
        for (int r = 0; r < kRooms; ++r) {
            TNY_info_chat_record room;
            room.room_key = QString("room%1").arg(r);
            room.room_type = 2;
            room.room_title = QString("팀 채팅 %1").arg(r);
            room.room_state = "E";
            room.chat_gubun = "chat";
            room.last_date = stamp(stored_lines());
            QString error;
            if (!db_insert_chat_list(false, room, error)) {
                failed = "room list";
                return;
            }
        }
        QElapsedTimer fill;
        fill.start();
        if (!fill_lines()) {
            failed = "chat lines";
            return;
        }
        fill_ms = fill.elapsed();
        {
            TNY_db_session s(chat_search_connection());
            segments =
                s ? s.db().scalar("SELECT count(*) FROM tbl_chat_line_words_segdir").toInt() : 0;
        }
        const TNY_db_file_paths p = db_file_paths();
        plain_lines = home.path() + "/plain_lines.db";
        plain_list = home.path() + "/plain_list.db";
        ok = export_plain(p.chat_search, plain_lines) && export_plain(p.chat_list, plain_list);
        if (!ok) failed = "plain copies";
    }

    static bool fill_lines() {
        LineMaker maker;
        const int n = stored_lines();
        TNY_db_session s(chat_search_connection());
        if (!s) return false;
        for (int i = 0; i < n;) {
            if (!s.exec("BEGIN")) return false;
            for (int end = std::min(n, i + 10000); i < end; ++i) {
                TNY_sqlite_statement* st = s.kept(
                    "INSERT INTO tbl_chat_line_srh (room_key, line_key, line_num_date, "
                    "chat_type, chat_send_id, chat_contents) VALUES (:r, :k, :d, :t, 'lee02', :c)");
                if (!st || !st->bind("r", room_of(i)) ||
                    !st->bind("k", QString("%1").arg(i, 10, 10, QChar('0'))) ||
                    !st->bind("d", stamp(i)) || !st->bind("t", i % 50 == 0 ? "D" : "T") ||
                    !st->bind("c", maker.next() + extra_words(i)) || !st->exec())
                    return false;
            }
            if (!s.exec("COMMIT")) return false;
        }
        return true;
    }

    static QString extra_words(int i) {
        QString extra;
        if (i % kRareEvery == 7) extra += QString::fromUtf8(" 감사패 수여");
        if (i < scaled(kOlderEnd) && i % 10 == 3) extra += u' ' + QString::fromUtf8(kOlderWord);
        if (i < scaled(kOlderEnd) && i % 160 == 5)
            extra += u' ' + QString::fromUtf8(kOlderRareWord);
        return extra;
    }

    static bool export_plain(const QString& from, const QString& to) {
        TNY_sqlite_db db;
        // Opened with create: the attached copy inherits the open flags.
        if (!db.open(from, db_session_key(), true)) return false;
        TNY_sqlite_statement attach = db.prepare("ATTACH DATABASE :file AS plain KEY :key");
        return attach.bind("file", to) && attach.bind("key", QByteArray()) && attach.exec() &&
               db.exec("SELECT sqlcipher_export('plain')") && db.exec("DETACH DATABASE plain");
    }
};

SearchFiles& files() {
    static SearchFiles f;
    return f;
}

// The search query for the word either over every line in one pass (whole_file) or walking
// the lines newest first by their key until the page is full (the best plain statement for a
// word the newest lines hold).
QString search_sql(bool whole_file) {
    QString sql = QString::fromUtf8(kSearchSql);
    sql.replace("FROM tbl_chat_line_srh s JOIN",
                whole_file ? "FROM tbl_chat_line_srh s NOT INDEXED JOIN"
                           : "FROM tbl_chat_line_srh s INDEXED BY tbl_chat_line_srh_idx2 "
                             "CROSS JOIN");
    return sql;
}

bool bind_search(TNY_sqlite_statement& st, const char* word) {
    return st.bind("owner_id", QString("bench01")) && st.bind("start_stamp", QString("0")) &&
           st.bind("end_stamp", QString("9")) &&
           st.bind("keyword", QString("%") + QString::fromUtf8(word) + "%");
}

// The search query on its own connection, the list file attached for the run.
struct DirectSearch {
    TNY_sqlite_db db;
    bool ok = false;
    // The walk by key's text, kept with the connection as the store keeps its page's.
    const QByteArray by_key = search_sql(false).toUtf8();
    DirectSearch(const QString& lines, const QString& list, const QByteArray& key) {
        if (!db.open(lines, key, false)) return;
        TNY_sqlite_statement attach = db.prepare("ATTACH DATABASE :file AS listdb KEY :key");
        ok = attach.bind("file", list) && attach.bind("key", key) && attach.exec();
    }
    // The page's rows for the word, prepared afresh and only stepped (no column read).
    int page(const char* word = kKeyword, bool whole_file = false) {
        TNY_sqlite_statement st = db.prepare(search_sql(whole_file));
        bind_search(st, word);
        int n = 0;
        while (st.next()) ++n;
        return n;
    }
    // The page as the store hands it to its caller: the walk by key, its statement kept, each
    // column the store reads made a text of the room's record, the rooms' ids listed. Empty
    // when the read failed.
    std::vector<TNY_local_chat_room> records(QString& ids) {
        TNY_sqlite_statement* st = db.kept(by_key.constData());
        std::vector<TNY_local_chat_room> rooms;
        if (!st || !bind_search(*st, kKeyword)) return rooms;
        rooms.reserve(50);
        ids.clear();
        while (st->next()) {
            TNY_local_chat_room& r = rooms.emplace_back();
            r.room_key = st->text(0);
            r.last_line_key = st->text(1);
            r.last_date_time = st->text(2);
            r.last_chat_type = st->text(3);
            r.last_chat_data = chat_line_display_data(r.last_chat_type, st->text(4));
            r.room_type = st->text(5);
            r.room_title = st->text(6);
            r.list_etc1 = st->text(7);
            r.list_etc2 = st->text(8);
            r.list_etc3 = st->text(9);
            r.room_gubun = st->text(10);
            r.room_users = st->text(11);
            r.room_title_chg = st->text(13);
            ids += r.list_etc2;
            ids += u'|';
        }
        if (!st->error().isEmpty()) rooms.clear();
        st->reset();
        return rooms;
    }
};

void BM_LineSearchStoreEnciphered(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError(files().failed);
    for (auto _ : state) {
        QString ids;
        const auto page = db_select_chat_line_room_type(2, "0", "9", ids, "chat", false,
                                                        QString::fromUtf8(kKeyword), 0, 50);
        if (!page || page->size() != 50) state.SkipWithError("no full page");
    }
}
BENCHMARK(BM_LineSearchStoreEnciphered)->Unit(benchmark::kMillisecond);

// A keyword that no line holds: the whole file is walked for an empty page.
void BM_LineSearchStoreEncipheredNoMatch(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError(files().failed);
    for (auto _ : state) {
        QString ids;
        const auto page = db_select_chat_line_room_type(2, "0", "9", ids, "chat", false,
                                                        QString::fromUtf8(kAbsentWord), 0, 50);
        if (!page || !page->empty()) state.SkipWithError("lines found");
    }
}
BENCHMARK(BM_LineSearchStoreEncipheredNoMatch)->Unit(benchmark::kMillisecond);

// The first page for a rare and an absent word, through the store (newest lines, then the
// word index) and by the same query over the whole enciphered file (the baseline).
int rare_lines() {
    int n = 0;
    for (int i = 0; i < stored_lines(); ++i) n += i % kRareEvery == 7;
    return std::min(n, 50);
}

void store_page(benchmark::State& state, const char* word, int want) {
    if (!files().ok) return state.SkipWithError(files().failed);
    for (auto _ : state) {
        QString ids;
        const auto page = db_select_chat_line_room_type(2, "0", "9", ids, "chat", false,
                                                        QString::fromUtf8(word), 0, 50);
        if (!page || int(page->size()) != want) state.SkipWithError("wrong page");
    }
}

void whole_file_page(benchmark::State& state, const char* word, int want) {
    if (!files().ok) return state.SkipWithError(files().failed);
    const TNY_db_file_paths p = db_file_paths();
    DirectSearch search(p.chat_search, p.chat_list, db_session_key());
    if (!search.ok) return state.SkipWithError("attach failed");
    for (auto _ : state)
        if (search.page(word, true) != want) state.SkipWithError("wrong page");
}

void BM_LineSearchStoreRare(benchmark::State& state) {
    store_page(state, kRareWord, rare_lines());
}
BENCHMARK(BM_LineSearchStoreRare)->Unit(benchmark::kMillisecond);
void BM_LineSearchStoreOlder(benchmark::State& state) {
    store_page(state, kOlderWord, std::min(50, older_lines(10, 3)));
}
BENCHMARK(BM_LineSearchStoreOlder)->Unit(benchmark::kMillisecond);
void BM_LineSearchStoreOlderRare(benchmark::State& state) {
    store_page(state, kOlderRareWord, std::min(50, older_lines(160, 5)));
}
BENCHMARK(BM_LineSearchStoreOlderRare)->Unit(benchmark::kMillisecond);
void BM_LineSearchStoreOneChar(benchmark::State& state) {
    store_page(state, kOneChar, 50);
}
BENCHMARK(BM_LineSearchStoreOneChar)->Unit(benchmark::kMillisecond);
void BM_LineSearchStoreOneCharAbsent(benchmark::State& state) {
    store_page(state, kOneCharAbsent, 0);
}
BENCHMARK(BM_LineSearchStoreOneCharAbsent)->Unit(benchmark::kMillisecond);
void BM_LineSearchWholeFileOlder(benchmark::State& state) {
    whole_file_page(state, kOlderWord, std::min(50, older_lines(10, 3)));
}
BENCHMARK(BM_LineSearchWholeFileOlder)->Unit(benchmark::kMillisecond);
void BM_LineSearchWholeFileRare(benchmark::State& state) {
    whole_file_page(state, kRareWord, rare_lines());
}
BENCHMARK(BM_LineSearchWholeFileRare)->Unit(benchmark::kMillisecond);
void BM_LineSearchWholeFileAbsent(benchmark::State& state) {
    whole_file_page(state, kAbsentWord, 0);
}
BENCHMARK(BM_LineSearchWholeFileAbsent)->Unit(benchmark::kMillisecond);

// A room's keyword search (the room's every line holding the word, read on the pool for the
// search window's find): through the store, and by the statement that reads the room's lines by
// its key (what the store did before for every room). The large room (200,000 lines) with the
// older word of 5,625 lines (all of them in it) and with an absent word; a room of 4,000 lines
// with the common word. The store's connections keep the pages they read between searches; the
// cold form empties their caches before each search (clock stopped), as a first find finds them.
struct RoomCase {
    const char *room, *word;
};
const RoomCase kRoomCases[] = {
    {"room0", kOlderRareWord}, {"room0", kAbsentWord}, {"room7", kKeyword}};

void BM_RoomKeywordStore(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError(files().failed);
    const RoomCase c = kRoomCases[state.range(0)];
    int rows = 0;
    for (auto _ : state) {
        const auto found = db_select_chat_line_keyword(c.room, QString::fromUtf8(c.word));
        if (!found) state.SkipWithError("failed");
        rows = found ? found->Count() : 0;
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_RoomKeywordStore)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void empty_search_caches() {
    const auto empty = [](TNY_db_connection& c) {
        TNY_db_session s(c);
        if (s) s.exec("PRAGMA shrink_memory");
    };
    empty(chat_line_search_connection());
    for (int i = 0; i < kChatLinePartConnections; ++i) empty(chat_line_part_connection(i));
}

void BM_RoomKeywordStoreCold(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError(files().failed);
    const RoomCase c = kRoomCases[state.range(0)];
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        empty_search_caches();
        state.ResumeTiming();
        const auto found = db_select_chat_line_keyword(c.room, QString::fromUtf8(c.word));
        if (!found) state.SkipWithError("failed");
        rows = found ? found->Count() : 0;
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_RoomKeywordStoreCold)->DenseRange(0, 0)->Unit(benchmark::kMillisecond);

void BM_RoomKeywordByRoomKey(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError(files().failed);
    const RoomCase c = kRoomCases[state.range(0)];
    TNY_sqlite_db db;
    if (!db.open(db_file_paths().chat_search, db_session_key(), false))
        return state.SkipWithError("open failed");
    int rows = 0;
    for (auto _ : state) {
        TNY_sqlite_statement st = db.prepare(
            "SELECT line_key, chat_type, chat_contents FROM tbl_chat_line_srh WHERE "
            "room_key = :room_key AND chat_contents LIKE :keyword ESCAPE '\\' AND "
            "IFNULL(chat_type, '') <> 'D' ORDER BY line_key DESC");
        st.bind("room_key", QString(c.room));
        st.bind("keyword", "%" + QString::fromUtf8(c.word) + "%");
        rows = 0;
        while (st.next()) ++rows;
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_RoomKeywordByRoomKey)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The fetch client's local look-ups over the lines: the search window's content search (every
// line holding the word in its text or its sender's name, 25867) and a keyword page of 20
// below the newest key (33055), for the word in 50 lines, the older word and an absent one.
const char* const kFetchWords[] = {kRareWord, kOlderWord, kAbsentWord};

void fetch_lookup(benchmark::State& state, int command) {
    if (!files().ok) return state.SkipWithError(files().failed);
    static const bool installed =
        (install_local_chat_requests(), install_chat_content_requests(), true);
    (void)installed;
    const QString word = QString::fromUtf8(kFetchWords[state.range(0)]);
    for (auto _ : state) {
        TNY_fetch_packet_object f;
        f.command = command;
        f.set_user_id("bench01");
        f.sqlParams = command == 33055 ? QStringList{"9999999999", word, ""} : QStringList{word};
        f.Query_select = &chat_search_connection();
        f.Execute();
        if (!f.error().isEmpty()) state.SkipWithError("failed");
    }
}
void BM_FetchContentSearch(benchmark::State& state) {
    fetch_lookup(state, 25867);
}
BENCHMARK(BM_FetchContentSearch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
// The content search's statement alone on a connection of its own, its six columns read as
// text: the best plain read of every line holding the word (the fetch side makes a row of each).
void BM_FetchContentSearchPlain(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError(files().failed);
    TNY_sqlite_db db;
    if (!db.open(db_file_paths().chat_search, db_session_key(), false))
        return state.SkipWithError("open failed");
    const QString word = QString::fromUtf8(kFetchWords[state.range(0)]);
    for (auto _ : state) {
        TNY_sqlite_statement st = db.prepare(
            "SELECT s.room_key, s.line_key, s.line_num_date, s.chat_type, s.chat_send_id, "
            "s.chat_contents FROM " NY_CHAT_LINE_WORDS_FROM
            " WHERE w.tbl_chat_line_words MATCH :words AND (s.chat_contents LIKE :k ESCAPE '\\' "
            "OR s.chat_send_name LIKE :k ESCAPE '\\') ORDER BY s.line_num_date DESC");
        st.bind("words", line_word_query(word));
        st.bind("k", "%" + word + "%");
        qsizetype chars = 0;
        while (st.next())
            for (int c = 0; c < 6; ++c) chars += st.text(c).size();
        benchmark::DoNotOptimize(chars);
        if (!st.error().isEmpty()) state.SkipWithError("failed");
    }
}
BENCHMARK(BM_FetchContentSearchPlain)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
void BM_FetchKeywordPage(benchmark::State& state) {
    fetch_lookup(state, 33055);
}
BENCHMARK(BM_FetchKeywordPage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The word index made over the stored lines, as an older file gets it at its first open after
// the upgrade (the index is dropped first, outside the timing): the open's own step (on the
// window thread at a login: counter "open_ms") and the fill in the background to its end, a
// search page asked for meanwhile (counter "search_meanwhile_ms", read without the index).
void BM_LineIndexBuildInPlace(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError(files().failed);
    double open_ms = 0, meanwhile_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            TNY_db_session s(chat_search_connection());
            QString message;
            if (!s || !drop_line_word_index(s.db(), &message))
                return state.SkipWithError("drop failed");
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!db_create_table_or_index_of_chat_search(chat_search_connection()))
            state.SkipWithError("build failed");
        open_ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        QString ids;
        const auto before = std::chrono::steady_clock::now();
        const auto page = db_select_chat_line_room_type(2, "0", "9", ids, "chat", false,
                                                        QString::fromUtf8(kKeyword), 0, 50);
        meanwhile_ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before)
                .count();
        if (!page || page->size() != 50) state.SkipWithError("no page meanwhile");
        if (!wait_line_word_index_fill(600000)) state.SkipWithError("fill did not end");
    }
    state.counters["open_ms"] = open_ms;
    state.counters["search_meanwhile_ms"] = meanwhile_ms;
    state.SetItemsProcessed(state.iterations() * stored_lines());
}
BENCHMARK(BM_LineIndexBuildInPlace)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LineSearchDirectEnciphered(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError(files().failed);
    const TNY_db_file_paths p = db_file_paths();
    DirectSearch search(p.chat_search, p.chat_list, db_session_key());
    if (!search.ok) return state.SkipWithError("attach failed");
    for (auto _ : state)
        if (search.page() != 50) state.SkipWithError("no full page");
}
BENCHMARK(BM_LineSearchDirectEnciphered)->Unit(benchmark::kMillisecond);

// The same walk handing back the page the store hands back (the ratio's baseline).
void BM_LineSearchDirectEncipheredPage(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError(files().failed);
    const TNY_db_file_paths p = db_file_paths();
    DirectSearch search(p.chat_search, p.chat_list, db_session_key());
    if (!search.ok) return state.SkipWithError("attach failed");
    // The same rows as the store's page, in its order.
    QString ids, store_ids;
    const auto line_keys = [](const auto& rooms) {
        QStringList keys;
        for (const TNY_local_chat_room& r : rooms) keys << r.last_line_key;
        return keys;
    };
    const auto page = db_select_chat_line_room_type(2, "0", "9", store_ids, "chat", false,
                                                    QString::fromUtf8(kKeyword), 0, 50);
    if (!page || line_keys(*page) != line_keys(search.records(ids)) || ids != store_ids)
        return state.SkipWithError("not the store's page");
    for (auto _ : state)
        if (search.records(ids).size() != 50) state.SkipWithError("no full page");
}
BENCHMARK(BM_LineSearchDirectEncipheredPage)->Unit(benchmark::kMillisecond);

void BM_LineSearchDirectPlain(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError(files().failed);
    DirectSearch search(files().plain_lines, files().plain_list, {});
    if (!search.ok) return state.SkipWithError("attach failed");
    for (auto _ : state)
        if (search.page() != 50) state.SkipWithError("no full page");
}
BENCHMARK(BM_LineSearchDirectPlain)->Unit(benchmark::kMillisecond);

// 100,000 inserts into a new file, 1,000 per transaction, WAL and synchronous NORMAL.
void insert_lines(benchmark::State& state, const QByteArray& key) {
    LineMaker maker;
    for (auto _ : state) {
        QTemporaryDir dir;
        TNY_sqlite_db db;
        if (!db.open(dir.filePath("lines.db"), key, true) || !db.exec("PRAGMA journal_mode=WAL") ||
            !db.exec("PRAGMA synchronous=NORMAL") ||
            !db.exec("CREATE TABLE tbl_chat_line_srh (room_key nvarchar(70), line_key "
                     "nvarchar(70), line_num_date nvarchar(18), chat_type nvarchar(2), "
                     "chat_contents text)") ||
            !db.exec("CREATE UNIQUE INDEX tbl_chat_line_srh_idx1 ON tbl_chat_line_srh "
                     "(room_key, line_key)"))
            return state.SkipWithError("file not made");
        for (int i = 0; i < kInserts;) {
            db.exec("BEGIN");
            for (int end = i + kBatch; i < end; ++i) {
                TNY_sqlite_statement* st = db.kept(
                    "INSERT INTO tbl_chat_line_srh (room_key, line_key, line_num_date, "
                    "chat_type, chat_contents) VALUES (:r, :k, :d, 'T', :c)");
                if (!st || !st->bind("r", QString("room%1").arg(i % kRooms)) ||
                    !st->bind("k", QString::number(i)) || !st->bind("d", stamp(i)) ||
                    !st->bind("c", maker.next()) || !st->exec())
                    return state.SkipWithError("insert failed");
            }
            db.exec("COMMIT");
        }
    }
    state.SetItemsProcessed(state.iterations() * kInserts);
}

void BM_Insert100kBatchedEnciphered(benchmark::State& state) {
    insert_lines(state, db_session_key());
}
BENCHMARK(BM_Insert100kBatchedEnciphered)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Insert100kBatchedPlain(benchmark::State& state) {
    insert_lines(state, {});
}
BENCHMARK(BM_Insert100kBatchedPlain)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    // Nine repetitions in random order: the median of each side is compared.
    TRatioReporter reporter;
    run_repeated_benchmarks(argc, argv, 9, &reporter);
    const double store = reporter.median("BM_LineSearchStoreEnciphered"),
                 direct = reporter.median("BM_LineSearchDirectEnciphered"),
                 plain = reporter.median("BM_LineSearchDirectPlain"),
                 ins_enc = reporter.median("BM_Insert100kBatchedEnciphered"),
                 ins_plain = reporter.median("BM_Insert100kBatchedPlain");
    std::printf(
        "lines stored: %d in %lld ms (through the word index's triggers, 10,000 to a "
        "transaction); the word index's segments: %d\n",
        stored_lines(), static_cast<long long>(files().fill_ms), files().segments);
    for (const auto& [what, name] :
         {std::pair{"common among the newest lines", "BM_LineSearchStoreEnciphered"},
          {"in 1 line of 20,000", "BM_LineSearchStoreRare"},
          {"absent", "BM_LineSearchStoreEncipheredNoMatch"},
          {"in 90,000 older lines only", "BM_LineSearchStoreOlder"},
          {"in 5,625 older lines only", "BM_LineSearchStoreOlderRare"},
          {"one character most lines hold", "BM_LineSearchStoreOneChar"},
          {"one character no line holds", "BM_LineSearchStoreOneCharAbsent"}}) {
        const auto [lo, hi] = reporter.range(name);
        if (reporter.median(name) > 0)
            std::printf("first page, a word %s: %.2f ms (%.2f-%.2f) (goal under 50 ms)\n", what,
                        reporter.median(name), lo, hi);
    }
    for (const auto& [word, store_name] : {std::pair{"Rare", "BM_LineSearchStoreRare"},
                                           {"Absent", "BM_LineSearchStoreEncipheredNoMatch"},
                                           {"Older", "BM_LineSearchStoreOlder"}}) {
        const double indexed = reporter.median(store_name),
                     whole = reporter.median(std::string("BM_LineSearchWholeFile") + word);
        if (indexed > 0 && whole > 0)
            std::printf("%s word, first page: store %.2f ms, whole file read %.2f ms\n", word,
                        indexed, whole);
    }
    for (int i = 0; i < 3; ++i) {
        const std::string arg = "/" + std::to_string(i);
        const double ours = reporter.median("BM_RoomKeywordStore" + arg),
                     before = reporter.median("BM_RoomKeywordByRoomKey" + arg);
        const auto [lo, hi] = reporter.range("BM_RoomKeywordStore" + arg);
        if (ours > 0)
            std::printf(
                "room keyword search, %s, %s: %.2f ms (%.2f-%.2f) (goal under 50 ms), "
                "by the room's key %.2f ms\n",
                kRoomCases[i].room, kRoomCases[i].word, ours, lo, hi, before);
        const double cold = reporter.median("BM_RoomKeywordStoreCold" + arg);
        const auto [cold_lo, cold_hi] = reporter.range("BM_RoomKeywordStoreCold" + arg);
        if (cold > 0)
            std::printf(
                "  the same, the connections' caches emptied first: %.2f ms (%.2f-%.2f) "
                "(goal under 50 ms)\n",
                cold, cold_lo, cold_hi);
    }
    for (const char* name : {"BM_FetchContentSearch", "BM_FetchKeywordPage"})
        for (int i = 0; i < 3; ++i) {
            const std::string full = name + ("/" + std::to_string(i));
            const auto [lo, hi] = reporter.range(full);
            if (reporter.median(full) > 0)
                std::printf("%s, %s: %.2f ms (%.2f-%.2f) (goal under 50 ms)\n", name + 3,
                            kFetchWords[i], reporter.median(full), lo, hi);
        }
    for (int i = 0; i < 3; ++i) {
        const std::string arg = "/" + std::to_string(i);
        const double fetch = reporter.median("BM_FetchContentSearch" + arg),
                     bare = reporter.median("BM_FetchContentSearchPlain" + arg);
        if (fetch > 0 && bare > 0)
            std::printf(
                "FetchContentSearch, %s: fetch / its statement alone = %.2f (%.2f / %.2f ms)\n",
                kFetchWords[i], fetch / bare, fetch, bare);
    }
    if (plain > 0 && direct > 0) std::printf("search: enciphered / plain = %.2f\n", direct / plain);
    if (plain > 0 && store > 0)
        std::printf("search: store (attach per search) / plain = %.2f\n", store / plain);
    if (direct > 0 && store > 0)
        std::printf(
            "search, a word common among the newest lines: store / the same page's rows walked "
            "by key, only stepped = %.2f (no goal)\n",
            store / direct);
    reporter.print_median_spread(
        "BM_LineSearchStoreEnciphered", "BM_LineSearchDirectEncipheredPage",
        "search, a word common among the newest lines: store / the same page walked by key, "
        "its records made as the store makes them (ms)",
        "1.3");
    if (ins_plain > 0 && ins_enc > 0)
        std::printf("100k batched inserts: enciphered / plain = %.2f\n", ins_enc / ins_plain);
    db_free_components();
    benchmark::Shutdown();
    return 0;
}
