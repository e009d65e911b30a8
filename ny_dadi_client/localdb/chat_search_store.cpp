// The chat-line copy: per-room reads and deletes, and the cross-file line search.
#include "localdb/chat_search_store.h"

#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>

#include <QFile>
#include <algorithm>
#include <array>
#include <future>
#include <iterator>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "config/dadi_config.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/token_strings.h"
#include "localdb/chat_list_store.h"
#include "localdb/db_files.h"
#include "localdb/line_grams.h"
#include "localdb/line_word_index.h"
#include "localdb/store_support.h"

namespace {

// How many of the newest lines a search page looks through before it reads the whole file.
constexpr int kNewestLines = 20000;
// A word the index names in fewer lines than this is read through the index at once: its
// lines cost less to fetch than the newest lines cost to walk. In a file of fewer lines than
// kNewestLines the walk covers the whole file, so fewer matches make it worth the index.
constexpr int kFewIndexed = 5000;
constexpr int kFewIndexedSmallFile = 300;
// A page the word index would serve is first looked for among this many of the newest lines,
// walked by key: a word they hold often fills its page there for less than the index's look-up
// over all its segments costs.
constexpr int kWalkFirstLines = 512;

// The columns every line page reads, in the order read_room takes them.
#define NY_LINE_PAGE_COLUMNS                                                               \
    "s.room_key, s.line_key, s.line_num_date, s.chat_type, s.chat_contents, l.room_type, " \
    "l.room_title, l.list_etc1, l.list_etc2, l.list_etc3, l.room_gubun, l.room_users, "    \
    "l.open_desc, l.room_title_chg"
// The terms every line page shares after its room conditions: a stored line with a key, not of
// the kinds the search leaves out, in the period, holding the keyword.
#define NY_LINE_PAGE_TERMS                                                                  \
    " AND IFNULL(s.line_key, '') <> '' AND IFNULL(s.chat_type, '') NOT IN ('D', 'I', 'O') " \
    "AND s.line_num_date > :start_stamp AND s.line_num_date <= :end_stamp "                 \
    "AND s.chat_contents LIKE :keyword" NY_LIKE_ESCAPE

// A statement's text for each room kind, in the order of TNY_room_kind_filter: made once, the
// kept statement is then found by the text's address.
template <class Make>
std::array<QByteArray, 4> per_room_kind(Make make) {
    return {make(TNY_room_kind_filter::open), make(TNY_room_kind_filter::agile),
            make(TNY_room_kind_filter::chat), make(TNY_room_kind_filter::chat_with_left)};
}

// The newest line the servers know by its key: a line of the user's whose key answer never came
// (the link or the program died first) keeps its "NO_LINE_KEY_..." key, which no server line
// comes after.
const char kLastKey[] =
    "SELECT line_key AS key_date FROM tbl_chat_line_srh WHERE room_key = :room_key "
    "AND NOT (line_key >= 'NO_LINE_KEY_' AND line_key < 'NO_LINE_KEY`') "
    "ORDER BY line_num_date DESC LIMIT 1";
const char kDeleteRoom[] = "DELETE FROM tbl_chat_line_srh WHERE room_key = :room_key";
const char kKeyword[] =
    "SELECT line_key, chat_type, chat_contents FROM tbl_chat_line_srh "
    "WHERE room_key = :room_key AND chat_contents LIKE :keyword" NY_LIKE_ESCAPE
    " AND IFNULL(chat_type, '') <> 'D' ORDER BY line_key DESC";

// The same lines through the word index: worth it when the word is in fewer lines of the
// whole file than the room holds (sorted at the end, since they come by the index's order).
#define NY_KEYWORD_BY_WORDS                                                                  \
    "SELECT s.line_key, s.chat_type, s.chat_contents, w.docid FROM " NY_CHAT_LINE_WORDS_FROM \
    " WHERE w.chat_contents MATCH :words AND s.room_key = :room_key AND "                    \
    "s.chat_contents LIKE :keyword" NY_LIKE_ESCAPE " AND IFNULL(s.chat_type, '') <> 'D'"
const char kKeywordByWords[] = NY_KEYWORD_BY_WORDS " ORDER BY s.line_key DESC";
// One part of those lines by document number, [lo, hi).
const char kKeywordByWordsPart[] =
    NY_KEYWORD_BY_WORDS " AND w.docid >= :lo AND w.docid < :hi ORDER BY s.line_key DESC";
// Each line read through the index is a page deciphered: a word in this many lines or more has
// them read in parts at once, one on each part connection beside the search's own.
constexpr size_t kPartedLines = 1000;
// A room of fewer lines than this is read by its key at once.
constexpr int kSmallRoom = 5000;
constexpr int kRoomCountCap = 40000;
// The room's lines, counted by its key up to a cap, and the lines of the whole file the word
// index names, counted up to the room's.
const char kRoomLines[] =
    "SELECT count(*) FROM (SELECT 1 FROM tbl_chat_line_srh WHERE room_key = :room_key LIMIT "
    ":cap)";
const char kWordLines[] =
    "SELECT docid FROM tbl_chat_line_words WHERE chat_contents MATCH :words LIMIT :cap";

#define NY_HISTORY_COLUMNS                                                                     \
    "SELECT line_key, chat_type, chat_send_id, chat_send_name, line_num_date, chat_contents, " \
    "target_id, chat_font_name, send_device FROM tbl_chat_line_srh "
#define NY_HISTORY_SELECT \
    NY_HISTORY_COLUMNS "WHERE room_key = :room_key AND line_key < :before_key "
const char kHistoryPage[] = NY_HISTORY_SELECT "ORDER BY line_key DESC LIMIT 30";
const char kHistoryGoto[] = NY_HISTORY_SELECT "AND line_key >= :goto_key ORDER BY line_key DESC";
// The first lines from a key up, read by the key index and handed back newest first.
const char kHistoryFrom[] =
    "SELECT * FROM (" NY_HISTORY_COLUMNS
    "WHERE room_key = :room_key AND line_key >= :from_key ORDER BY line_key LIMIT :limit) "
    "ORDER BY line_key DESC";
const char kHistoryAfter[] = NY_HISTORY_COLUMNS
    "WHERE room_key = :room_key AND line_key > :from_key ORDER BY line_key LIMIT :limit";

// The chat list file stays attached to the line search connection as "listdb" between
// searches: attaching opens and keys the file and reads its catalogue again, which cost more
// than a page of results.
const char kAttachKeyed[] = "ATTACH DATABASE :file AS listdb KEY :key";
const char kAttachPlain[] = "ATTACH DATABASE :file AS listdb";
const char kDetach[] = "DETACH DATABASE listdb";

// The rows of a statement over the word index, which come by document number, newest first
// (column docid_column): read until the first want rows by line key are certain. Rows whose
// keys share a step of the key order (line_key_order) come in any order among themselves, so
// the step of the last row wanted is read to its end; a want of 0 or less reads every row.
// read(st) answers the row's value, key(row) its line key; the rows are handed back sorted
// newest key first. False when a step failed (the statement's error tells).
template <class Row, class Read, class Key>
bool read_word_page(TNY_sqlite_statement& st, int docid_column, int want, Read&& read, Key&& key,
                    std::vector<Row>& rows) {
    // A step rarely holds more than a few rows past the page.
    if (want > 0) rows.reserve(size_t(std::min(want, 1000)) + 8);
    qint64 last_order = -1;
    while (st.next()) {
        const qint64 order = st.int64(docid_column) >> 32;
        if (want > 0 && int(rows.size()) >= want && order != last_order) break;
        last_order = order;
        rows.push_back(read(st));
    }
    if (!st.error().isEmpty()) return false;
    // Most pages come in key order already: the sort (moving every row) only when needed.
    const auto newer = [&](const Row& a, const Row& b) { return key(a) > key(b); };
    if (!std::is_sorted(rows.begin(), rows.end(), newer))
        std::stable_sort(rows.begin(), rows.end(), newer);
    return true;
}

bool words_ready(TNY_db_session& s);

struct TKeywordRow {
    QString key, type, text;
};
struct TKeywordPart {
    std::vector<TKeywordRow> rows;
    bool ok = false;
    QString error;
};

// The rows of a room's keyword statement on one session; lo and hi bound a part's document
// numbers.
TKeywordPart keyword_rows(TNY_db_session& s, const char* sql, const QString& room_key,
                          const QString& keyword, qint64 lo = 0, qint64 hi = 0) {
    TKeywordPart part;
    TNY_sqlite_statement* st = s ? s.kept(sql) : nullptr;
    TNY_kept_rewind rewind(st);
    bool ok = st && st->bind("room_key", room_key) && st->bind("keyword", like_contains(keyword)) &&
              (st->column_count() < 4 || st->bind("words", line_word_query(keyword)));
    if (ok && sql == kKeywordByWordsPart) ok = st->bind("lo", lo) && st->bind("hi", hi);
    while (ok && st->next()) part.rows.push_back({st->text(0), st->text(1), st->text(2)});
    part.ok = ok && st->error().isEmpty();
    if (!part.ok) part.error = store_failure(s, st);
    return part;
}

// The word's lines in the room read in parts at once, split by the word's document numbers
// (ascending): every part but the first on a part connection of its own, started at once; the
// first on the search's session at finish(). Parts whose rows are not wanted still end before
// this is gone.
class TKeywordParts {
public:
    static constexpr int kParts = 1 + kChatLinePartConnections;

    TKeywordParts(const QString& room_key, const QString& keyword,
                  const std::vector<qint64>& docids)
        : room_key_(room_key), keyword_(keyword) {
        for (int i = 0; i < kParts; ++i) bounds_[i] = docids[docids.size() * size_t(i) / kParts];
        bounds_[kParts] = docids.back() + 1;
        for (int i = 1; i < kParts; ++i) {
            try {
                others_[i - 1] = std::async(std::launch::async, [this, i] {
                    TNY_db_session on(chat_line_part_connection(i - 1));
                    return read(on, i);
                });
            } catch (const std::system_error&) {
                // No thread: finish() reads the part on the search's session.
            }
        }
    }
    TKeywordParts(const TKeywordParts&) = delete;
    TKeywordParts& operator=(const TKeywordParts&) = delete;

    // Every part's rows, newest key first; a part whose connection failed is read on s.
    TKeywordPart finish(TNY_db_session& s) {
        TKeywordPart read_parts[kParts];
        read_parts[0] = read(s, 0);
        for (int i = 1; i < kParts; ++i) {
            if (others_[i - 1].valid()) read_parts[i] = others_[i - 1].get();
            if (!read_parts[i].ok) read_parts[i] = read(s, i);
        }
        TKeywordPart all;
        all.ok = true;
        // The numbers follow the keys: the newest part first.
        for (int i = kParts - 1; i >= 0; --i) {
            if (!read_parts[i].ok) return std::move(read_parts[i]);
            std::move(read_parts[i].rows.begin(), read_parts[i].rows.end(),
                      std::back_inserter(all.rows));
        }
        const auto newer = [](const TKeywordRow& a, const TKeywordRow& b) { return a.key > b.key; };
        if (!std::is_sorted(all.rows.begin(), all.rows.end(), newer))
            std::stable_sort(all.rows.begin(), all.rows.end(), newer);
        return all;
    }

private:
    TKeywordPart read(TNY_db_session& on, int i) const {
        return keyword_rows(on, kKeywordByWordsPart, room_key_, keyword_, bounds_[i],
                            bounds_[i + 1]);
    }

    const QString room_key_, keyword_;
    qint64 bounds_[kParts + 1] = {};
    std::future<TKeywordPart> others_[kParts - 1];
};

// A room's keyword search: through the word index when it names the word in fewer lines than
// the room holds, else by the room's key.
TKeywordPart room_keyword_rows(TNY_db_session& s, const QString& room_key, const QString& keyword) {
    const auto by_key = [&] { return keyword_rows(s, kKeyword, room_key, keyword); };
    const QString words = line_word_query(keyword);
    if (!s || words.isEmpty() || !words_ready(s)) return by_key();
    const auto count = [&](qint64 cap) {
        TNY_sqlite_statement* st = s.kept(kRoomLines);
        TNY_kept_rewind rewind(st);
        return st && st->bind("room_key", room_key) && st->bind("cap", cap) && st->next()
                   ? st->int64(0)
                   : cap;
    };
    // The word's document numbers, read as far as the cap (they split a parted read).
    std::vector<qint64> docids;
    const auto word_lines = [&](qint64 cap) {
        TNY_sqlite_statement* st = s.kept(kWordLines);
        TNY_kept_rewind rewind(st);
        if (!st || !st->bind("words", words) || !st->bind("cap", cap)) return cap;
        while (st->next()) docids.push_back(st->int64(0));
        if (!st->error().isEmpty()) return cap;
        std::sort(docids.begin(), docids.end());
        return qint64(docids.size());
    };
    // A line read through the index costs about four read by the room's key: the index serves
    // a room of kSmallRoom lines or more whose lines (counted up to a cap) are over four times
    // the word's in the whole file. Each count reads only index entries and only as far as the
    // choice needs: the room up to kSmallRoom, the word's lines up to a quarter of the cap, the
    // room again up to four times those.
    if (count(kSmallRoom) < kSmallRoom) return by_key();
    const qint64 word = word_lines(kRoomCountCap / 4);
    if (word >= kRoomCountCap / 4) return by_key();
    // The parts start reading while the room is counted; their rows are dropped when the
    // room's key serves.
    std::optional<TKeywordParts> parts;
    if (docids.size() >= kPartedLines) parts.emplace(room_key, keyword, docids);
    const qint64 need = 4 * word + 4;
    const qint64 room = need <= kSmallRoom ? need : count(need);
    if (word >= room / 4) return by_key();
    if (!parts) return keyword_rows(s, kKeywordByWords, room_key, keyword);
    TKeywordPart found = parts->finish(s);
    if (found.ok && log_wanted(0))
        add_log(QStringLiteral("[db_select_chat_line_keyword] %1 lines read in %2 parts")
                    .arg(found.rows.size())
                    .arg(TKeywordParts::kParts),
                0);
    return found;
}

void log_line_error(const QString& message) {
    add_log("DB error[db_select_chat_line_room_type] " + message, 1);
}

struct TFileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool valid = false;
    bool operator==(const TFileId&) const = default;
};
TFileId file_id(const QString& file) {
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) return {};
    return {st.st_dev, st.st_ino, true};
}

// What the line search connection has attached: the list file by its name, its key and the
// file it named then (a file renamed over it, as the cipher switch does, is another file).
// Guarded by the connection's lock.
struct TListAttachment {
    sqlite3* handle = nullptr;
    QString file;
    QByteArray key;
    TFileId id;
};
TListAttachment& list_attachment() {
    static TListAttachment a;
    return a;
}

void detach_list_file(TNY_db_session& s) {
    list_attachment() = {};
    if (!s.exec(QString::fromLatin1(kDetach)))
        add_log("DB error[db_select_chat_line_room_type] detach: " + s.error(), 1);
}

// Attaches the current list file unless the connection holds it already. False, with the
// message, when the file could not be attached.
bool attach_list_file(TNY_db_session& s, QString* message) {
    const QString file = db_file_paths().chat_list;
    const bool keyed = config()->Env_db_encrypt;
    const QByteArray key = keyed ? db_session_key() : QByteArray();
    const TFileId id = file_id(file);
    TListAttachment& a = list_attachment();
    sqlite3* const handle = s.db().handle();
    // A connection opened again holds nothing attached, whatever the record says.
    const char* attached = sqlite3_db_filename(handle, "listdb");
    if (attached) {
        if (a.handle == handle && a.file == file && a.key == key && a.id == id && id.valid)
            return true;
        detach_list_file(s);
    }
    TNY_sqlite_statement st = s.prepare(QString::fromLatin1(keyed ? kAttachKeyed : kAttachPlain));
    bool ok = st.bind("file", file);
    if (ok && keyed) ok = st.bind("key", key);
    if (ok && st.exec()) {
        a = {handle, file, key, id};
        return true;
    }
    *message = store_failure(s, &st);
    return false;
}

// Whether the word index of the connection's file is ready, read again only when the file's
// catalogue changed (the index is made, filled or dropped): the state is asked at every page.
// Guarded by the connection's lock.
bool words_ready(TNY_db_session& s) {
    struct TKnown {
        sqlite3* handle = nullptr;
        QString path;
        qint64 schema = -1;
    };
    // The connections that found it ready, each with its file and catalogue version then.
    static std::mutex lock;
    static std::vector<TKnown> ready;
    TNY_sqlite_statement* st = s.kept("PRAGMA main.schema_version");
    TNY_kept_rewind rewind(st);
    const qint64 schema = st && st->next() ? st->int64(0) : -1;
    sqlite3* const handle = s.db().handle();
    std::lock_guard guard(lock);
    const auto at = std::find_if(ready.begin(), ready.end(),
                                 [&](const TKnown& k) { return k.handle == handle; });
    // A fill that ends writes only its state row: a file not ready yet is asked again.
    if (at != ready.end() && schema >= 0 && at->schema == schema && at->path == s.db().path())
        return true;
    if (at != ready.end()) ready.erase(at);
    if (line_word_index_state(s.db()) != TNY_line_words::ready) return false;
    // Connections closed since leave their entries: a few a session.
    if (ready.size() >= 16) ready.clear();
    if (schema >= 0) ready.push_back({handle, s.db().path(), schema});
    return true;
}

}  // namespace

QString chat_line_display_data(const QString& chat_type, const QString& contents) {
    if (chat_type == QLatin1String("RP")) {
        // Without the marker the text from the tenth character on, as stored lines of the
        // older form expect.
        const int at = contents.indexOf(QLatin1String("|CONTENTS="));
        return contents.mid(at < 0 ? 9 : at + 10);
    }
    if (chat_type == QLatin1String("R")) return get_token(1, contents, u'|');
    return contents;
}

QString chat_line_words_match(TNY_db_connection& connection, const QString& keyword) {
    TNY_db_session s(connection);
    return s && words_ready(s) ? line_word_query(keyword) : QString();
}

qint64 chat_line_words_below(const QString& line_key) {
    return line_word_docid(line_key_order(line_key) + 1, 0);
}

void db_get_chat_line_srh_last_key(const QString& room_key, bool already_open, QString& key) {
    key.clear();
    if (!already_open) db_connect_chat_search();
    TNY_db_session s(chat_search_connection());
    TNY_sqlite_statement* st = s ? s.kept(kLastKey) : nullptr;
    TNY_kept_rewind rewind(st);
    if (st && st->bind("room_key", room_key)) {
        if (st->next()) key = st->text(0);
        if (st->error().isEmpty()) return;
    }
    add_log("DB error[db_get_chat_line_srh_last_key] " + store_failure(s, st), 1);
}

bool db_delete_chat_line_srh(const QString& room_key, bool already_open) {
    if (!already_open) db_connect_chat_search();
    TNY_db_session s(chat_search_connection());
    TNY_sqlite_statement* st = s ? s.kept(kDeleteRoom) : nullptr;
    if (st && st->bind("room_key", room_key) && st->exec()) return true;
    add_log("DB error[db_delete_chat_line_srh] " + store_failure(s, st), 1);
    return false;
}

std::unique_ptr<TNY_dadi_fetch_result> db_select_chat_line_keyword(const QString& room_key,
                                                                   const QString& keyword) {
    TNY_db_session s(chat_line_search_connection());
    TKeywordPart found = room_keyword_rows(s, room_key, keyword);
    if (!found.ok) {
        log_line_error(found.error);
        return nullptr;
    }
    auto rows = std::make_unique<TNY_dadi_fetch_result>();
    for (TKeywordRow& r : found.rows) {
        auto* row = new TNY_dadi_fetch_fields;
        row->AddString(QStringLiteral("line_key"), r.key);
        row->AddString(QStringLiteral("chat_type"), r.type);
        row->AddString(QStringLiteral("chat_srh_contents"), r.text);
        rows->Push(row);
    }
    return rows;
}

namespace {

// The transcript rows of a history statement whose values bind has set.
template <class Bind>
std::unique_ptr<TNY_dadi_fetch_result> history_rows(const char* sql, Bind&& bind) {
    add_log(QString::fromLatin1(sql), 0);
    const QString default_font = config()->Env_font_name;
    auto rows = std::make_unique<TNY_dadi_fetch_result>();
    TNY_db_session s(chat_line_search_connection());
    TNY_sqlite_statement* st = s ? s.kept(sql) : nullptr;
    TNY_kept_rewind rewind(st);
    const bool ok = st && bind(*st);
    while (ok && st->next()) {
        const QString date_text = st->text(4);
        const TDateTime date = stamp_to_datetime(true, date_text, false);
        const QString font = st->text(7);
        auto* row = new TNY_dadi_fetch_fields;
        row->AddString(QStringLiteral("is_server"), QStringLiteral("FALSE"));
        row->AddString(QStringLiteral("line_key"), st->text(0));
        row->AddString(QStringLiteral("chat_type"), st->text(1));
        row->AddString(QStringLiteral("chat_send_id"), st->text(2));
        row->AddString(QStringLiteral("chat_send_name"), st->text(3));
        row->AddInteger(QStringLiteral("unread_count"), 0);
        row->AddInteger(QStringLiteral("read_count"), 0);
        row->AddDate(QStringLiteral("chat_send_date"), date);
        row->AddString(QStringLiteral("chat_send_date_str"), date_text);
        row->AddDate(QStringLiteral("line_num_date"), date);
        row->AddString(QStringLiteral("line_num_rdate"), QString());
        row->AddString(QStringLiteral("line_num_date_db"), date_text);
        row->AddString(QStringLiteral("chat_data"), st->text(5));
        row->AddString(QStringLiteral("target_id"), st->text(6));
        row->AddString(QStringLiteral("chat_font_name"), font.isEmpty() ? default_font : font);
        row->AddInteger(QStringLiteral("chat_font_size"), 9);
        row->AddString(QStringLiteral("chat_font_color"), QString());
        row->AddString(QStringLiteral("chat_font_style"), QString());
        // Lines stored before the device was kept read as not sent from a mobile device.
        row->AddString(QStringLiteral("send_device"), st->text(8));
        rows->Push(row);
    }
    if (ok && st->error().isEmpty()) return rows;
    log_line_error(store_failure(s, st));
    return nullptr;
}

}  // namespace

std::unique_ptr<TNY_dadi_fetch_result> db_select_chat_line_history(const QString& room_key,
                                                                   const QString& before_key,
                                                                   const QString& goto_key,
                                                                   QString& out_text) {
    out_text.clear();
    const bool to_goto = !goto_key.isEmpty();
    return history_rows(to_goto ? kHistoryGoto : kHistoryPage, [&](TNY_sqlite_statement& st) {
        return st.bind("room_key", room_key) && st.bind("before_key", before_key) &&
               (!to_goto || st.bind("goto_key", goto_key));
    });
}

std::unique_ptr<TNY_dadi_fetch_result> db_select_chat_line_from(const QString& room_key,
                                                                const QString& from_key,
                                                                bool with_key, int limit) {
    return history_rows(with_key ? kHistoryFrom : kHistoryAfter, [&](TNY_sqlite_statement& st) {
        return st.bind("room_key", room_key) && st.bind("from_key", from_key) &&
               st.bind("limit", limit);
    });
}

std::optional<std::vector<TNY_local_chat_room>> db_select_chat_line_room_type(
    int room_type, const QString& start_stamp, const QString& end_stamp, QString& ids,
    const QString& room_kind, bool include_left, const QString& keyword, int offset, int limit) {
    const TNY_room_kind_filter filter = room_kind_filter(room_kind, include_left);
    const bool chat =
        filter == TNY_room_kind_filter::chat || filter == TNY_room_kind_filter::chat_with_left;
    const auto sql_from = [filter](const char* from, const char* newest) {
        return "SELECT " NY_LINE_PAGE_COLUMNS " FROM " + QString::fromLatin1(from) +
               " ON l.room_key = s.room_key "
               "WHERE l.owner_id = :owner_id AND l.room_type = :room_type AND " +
               room_kind_condition(filter, "l") + QString::fromLatin1(newest) +
               NY_LINE_PAGE_TERMS " ORDER BY s.line_key DESC LIMIT :limit OFFSET :offset";
    };
    const QString ids_before = ids;

    const auto read_room = [&](TNY_sqlite_statement& st) {
        TNY_local_chat_room r;
        r.room_key = st.text(0);
        r.last_line_key = st.text(1);
        r.last_date_time = st.text(2);
        r.last_chat_type = st.text(3);
        r.last_chat_data = chat_line_display_data(r.last_chat_type, st.text(4));
        r.room_type = st.text(5);
        r.room_title = st.text(6);
        r.list_etc1 = st.text(7);
        r.list_etc2 = st.text(8);
        r.list_etc3 = st.text(9);
        r.room_gubun = st.text(10);
        r.room_users = st.text(11);
        r.room_title_chg = st.text(13);
        return r;
    };
    // The word index hands the matches newest first: the page is read from its head. Its text
    // is made once per room kind: the kept statement is then found by the text's address.
    const auto by_words_text = [](TNY_room_kind_filter kind) {
        return (QStringLiteral(
                    "SELECT " NY_LINE_PAGE_COLUMNS ", w.docid FROM " NY_CHAT_LINE_WORDS_FROM
                    " CROSS JOIN listdb.tbl_chat_list l ON l.room_key = s.room_key WHERE "
                    "w.chat_contents MATCH :words AND l.owner_id = :owner_id AND "
                    "l.room_type = :room_type AND ") +
                room_kind_condition(kind, "l") +
                QStringLiteral(NY_LINE_PAGE_TERMS " ORDER BY w.docid DESC"))
            .toUtf8();
    };
    static const auto by_words = per_room_kind(by_words_text);
    const QByteArray& by_words_sql = by_words[size_t(filter)];
    // The walk among the newest lines: the lines from the key of the kWalkFirstLines-th newest
    // on (the whole file when it holds fewer), newest first, up to the page's end.
    const auto walk_text = [](TNY_room_kind_filter kind) {
        return (QStringLiteral(
                    "SELECT " NY_LINE_PAGE_COLUMNS
                    " FROM tbl_chat_line_srh s INDEXED BY tbl_chat_line_srh_idx2 CROSS JOIN "
                    "listdb.tbl_chat_list l ON l.room_key = s.room_key WHERE "
                    "s.line_key >= IFNULL((SELECT line_key FROM tbl_chat_line_srh INDEXED BY "
                    "tbl_chat_line_srh_idx2 ORDER BY line_key DESC LIMIT 1 OFFSET %1), '') AND "
                    "l.owner_id = :owner_id AND l.room_type = :room_type AND ")
                    .arg(kWalkFirstLines - 1) +
                room_kind_condition(kind, "l") +
                QStringLiteral(NY_LINE_PAGE_TERMS " ORDER BY s.line_key DESC LIMIT :want"))
            .toUtf8();
    };
    static const auto walks = per_room_kind(walk_text);
    const QByteArray& walk_sql = walks[size_t(filter)];

    std::vector<TNY_local_chat_room> rooms;
    QString message;
    {
        TNY_db_session s(chat_line_search_connection());
        if (!s) {
            log_line_error(s.error());
            return std::nullopt;
        }
        if (!attach_list_file(s, &message)) {
            log_line_error(message);
            return std::nullopt;
        }
        message.clear();
        const QString words = line_word_query(keyword);
        const bool by_index = limit > 0 && !words.isEmpty() && words_ready(s);
        const int want = std::max(0, offset) + limit;
        std::vector<TNY_local_chat_room> found;
        // A page full among the newest lines is the whole file's page: every line left out is
        // older than those walked.
        bool walked = false;
        if (by_index && want <= kWalkFirstLines) {
            TNY_sqlite_statement* st = s.kept(walk_sql.constData());
            TNY_kept_rewind rewind(st);
            bool ok = st && st->bind("owner_id", own_user_id()) &&
                      st->bind("room_type", QString::number(room_type)) &&
                      st->bind("start_stamp", start_stamp) && st->bind("end_stamp", end_stamp) &&
                      st->bind("keyword", like_contains(keyword)) && st->bind("want", want);
            if (ok) found.reserve(size_t(std::min(want, 1000)));
            while (ok && st->next()) found.push_back(read_room(*st));
            ok = ok && st->error().isEmpty();
            if (!ok) log_line_error(store_failure(s, st));
            walked = ok && int(found.size()) >= want;
            if (!walked) found.clear();
        }
        if (by_index && !walked) {
            if (log_wanted(0)) add_log(QString::fromUtf8(by_words_sql), 0);
            // Kept with the connection (one text per room kind): a page costs less than its
            // statement's preparation.
            TNY_sqlite_statement* st = s.kept(by_words_sql.constData());
            TNY_kept_rewind rewind(st);
            const bool ok =
                st && st->bind("words", words) && st->bind("owner_id", own_user_id()) &&
                st->bind("room_type", QString::number(room_type)) &&
                st->bind("start_stamp", start_stamp) && st->bind("end_stamp", end_stamp) &&
                st->bind("keyword", like_contains(keyword)) &&
                read_word_page(
                    *st, 14, want, read_room,
                    [](const TNY_local_chat_room& r) -> const QString& { return r.last_line_key; },
                    found);
            if (!ok) message = store_failure(s, st);
        }
        if (by_index && message.isEmpty()) {
            // The page is the rows from the offset on, up to the limit.
            found.erase(found.begin(),
                        found.begin() + std::min(found.size(), size_t(std::max(0, offset))));
            if (found.size() > size_t(limit)) found.resize(size_t(limit));
            if (chat)
                for (const TNY_local_chat_room& r : found) append_token(ids, r.list_etc2, u'|');
            rooms = std::move(found);
        }
        // First the newest lines, walked by their key until the page is full: a page found among
        // them is the page of the whole file, since every line left out is older. With fewer
        // matches there the whole file is read in one pass (a walk by key over all of it costs
        // far more). Made only when the word index does not serve the page.
        const QString probe =
            by_index ? QString()
                     : sql_from("tbl_chat_line_srh s CROSS JOIN listdb.tbl_chat_list l",
                                " AND s.line_key >= :newest");
        const QString whole =
            by_index ? QString()
                     : sql_from("tbl_chat_line_srh s NOT INDEXED CROSS JOIN listdb.tbl_chat_list l",
                                "");
        // The lines the word index names, fetched by rowid and tested with LIKE as every path is.
        const QString gram_query = by_index ? QString() : line_gram_query(keyword);
        const QString indexed =
            by_index
                ? QString()
                : sql_from("tbl_chat_line_srh s NOT INDEXED CROSS JOIN listdb.tbl_chat_list l",
                           " AND s.rowid IN (SELECT docid FROM tbl_chat_line_fts WHERE "
                           "tbl_chat_line_fts MATCH :grams)");
        // The key of the oldest line of the newest ones; none in a small file (the walk then
        // starts at the lowest key).
        QString newest;
        if (limit > 0 && !by_index) {
            TNY_sqlite_statement st =
                s.prepare(QStringLiteral("SELECT line_key FROM tbl_chat_line_srh ORDER BY line_key "
                                         "DESC LIMIT 1 OFFSET %1")
                              .arg(kNewestLines - 1));
            if (st.next()) newest = st.text(0);
        }
        const bool has_index =
            !by_index && !gram_query.isEmpty() &&
            !s.db()
                 .scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                        "name = 'tbl_chat_line_fts'"))
                 .isEmpty();
        // A word in few lines is read through the index at once. One in many is looked for
        // among the newest lines first; the index serves it beyond them only in a large file:
        // a small one is read whole in less time than its many matches are fetched one by one.
        // In a small file the walk by key covers every line: its page is the file's page.
        const bool small = newest.isEmpty();
        bool few = false;
        if (has_index) {
            const int threshold = small ? kFewIndexedSmallFile : kFewIndexed;
            TNY_sqlite_statement st = s.prepare(
                QStringLiteral("SELECT count(*) FROM (SELECT docid FROM tbl_chat_line_fts WHERE "
                               "tbl_chat_line_fts MATCH :grams LIMIT %1)")
                    .arg(threshold));
            few = st.bind("grams", gram_query) && st.next() && st.int64(0) < threshold;
        }
        for (const QString* sql : {&probe, &indexed, &whole}) {
            if (by_index) break;
            if (sql == &probe && few) continue;
            if (sql == &indexed && (!has_index || (!few && small))) continue;
            rooms.clear();
            ids = ids_before;
            add_log(*sql, 0);
            TNY_sqlite_statement st = s.prepare(*sql);
            const bool ok =
                bind_room_page(st, room_type, start_stamp, end_stamp, keyword, limit, offset) &&
                (sql != &probe || (small ? st.bind("newest", "") : st.bind("newest", newest))) &&
                (sql != &indexed || st.bind("grams", gram_query));
            while (ok && st.next()) {
                TNY_local_chat_room r = read_room(st);
                if (chat) append_token(ids, r.list_etc2, u'|');
                rooms.push_back(std::move(r));
            }
            message = ok ? st.error() : store_failure(s, &st);
            // A failed read through the index is tried again over the whole file.
            if (!message.isEmpty() && sql == &indexed) {
                log_line_error(message);
                message.clear();
                continue;
            }
            if (!message.isEmpty() || (sql == &probe && !small && int(rooms.size()) < limit))
                continue;
            break;
        }
        // A failed search starts the next from a fresh attachment (the statements are
        // finalized above: a detach fails while one still reads listdb).
        if (!message.isEmpty()) detach_list_file(s);
    }
    if (!message.isEmpty()) {
        log_line_error(message);
        return std::nullopt;
    }
    return rooms;
}
