// The chat lines' word index: its tables, and the fill of a file's older lines.
#include "localdb/line_word_index.h"

#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <thread>

#include "core/log_thread.h"
#include "localdb/line_grams.h"
#include "localdb/sqlite_db.h"

namespace {

const char* const kCreate[] = {
    "CREATE TABLE tbl_chat_line_ord (docid INTEGER PRIMARY KEY, line_rowid INTEGER NOT NULL)",
    "CREATE UNIQUE INDEX tbl_chat_line_ord_idx1 ON tbl_chat_line_ord (line_rowid)",
    // The view the index reads a line's texts through, by its document number (a column
    // named rowid stands for the view's own).
    "CREATE VIEW tbl_chat_line_word_src AS SELECT o.docid AS rowid, s.chat_contents AS "
    "chat_contents, s.chat_send_name AS chat_send_name FROM tbl_chat_line_ord o JOIN "
    "tbl_chat_line_srh s ON s.rowid = o.line_rowid",
    "CREATE VIRTUAL TABLE tbl_chat_line_words USING fts4(content=\"tbl_chat_line_word_src\", "
    "chat_contents, chat_send_name, order=DESC, tokenize=ny_words)",
    "CREATE TABLE tbl_chat_line_words_state (filled_to INTEGER, fill_end INTEGER, ready INTEGER)",
    // A line leaves the index before its row goes (the index reads its old texts through the
    // view), and comes in after its row is written.
    "CREATE TRIGGER tbl_chat_line_words_bd BEFORE DELETE ON tbl_chat_line_srh BEGIN "
    "DELETE FROM tbl_chat_line_words WHERE docid = (SELECT docid FROM tbl_chat_line_ord WHERE "
    "line_rowid = old.rowid); DELETE FROM tbl_chat_line_ord WHERE line_rowid = old.rowid; END",
    "CREATE TRIGGER tbl_chat_line_words_bu BEFORE UPDATE OF chat_contents, chat_send_name, "
    "line_key ON tbl_chat_line_srh BEGIN "
    "DELETE FROM tbl_chat_line_words WHERE docid = (SELECT docid FROM tbl_chat_line_ord WHERE "
    "line_rowid = old.rowid); DELETE FROM tbl_chat_line_ord WHERE line_rowid = old.rowid; END",
    "CREATE TRIGGER tbl_chat_line_words_au AFTER UPDATE OF chat_contents, chat_send_name, "
    "line_key ON tbl_chat_line_srh BEGIN "
    "INSERT INTO tbl_chat_line_ord (docid, line_rowid) VALUES "
    "(ny_line_order(new.line_key, new.rowid), new.rowid); "
    "INSERT INTO tbl_chat_line_words (docid, chat_contents, chat_send_name) VALUES "
    "(ny_line_order(new.line_key, new.rowid), new.chat_contents, new.chat_send_name); END",
    "CREATE TRIGGER tbl_chat_line_words_ai AFTER INSERT ON tbl_chat_line_srh BEGIN "
    "INSERT INTO tbl_chat_line_ord (docid, line_rowid) VALUES "
    "(ny_line_order(new.line_key, new.rowid), new.rowid); "
    "INSERT INTO tbl_chat_line_words (docid, chat_contents, chat_send_name) VALUES "
    "(ny_line_order(new.line_key, new.rowid), new.chat_contents, new.chat_send_name); END"};

const char* const kDrop[] = {"DROP TRIGGER IF EXISTS tbl_chat_line_words_ai",
                             "DROP TRIGGER IF EXISTS tbl_chat_line_words_au",
                             "DROP TRIGGER IF EXISTS tbl_chat_line_words_bu",
                             "DROP TRIGGER IF EXISTS tbl_chat_line_words_bd",
                             "DROP TABLE IF EXISTS tbl_chat_line_words",
                             "DROP VIEW IF EXISTS tbl_chat_line_word_src",
                             "DROP TABLE IF EXISTS tbl_chat_line_ord",
                             "DROP TABLE IF EXISTS tbl_chat_line_words_state"};

// The index of the earlier version, which the finished fill replaces.
const char* const kDropEarlier[] = {
    "DROP TRIGGER IF EXISTS tbl_chat_line_fts_ai", "DROP TRIGGER IF EXISTS tbl_chat_line_fts_au",
    "DROP TRIGGER IF EXISTS tbl_chat_line_fts_bu", "DROP TRIGGER IF EXISTS tbl_chat_line_fts_bd",
    "DROP TABLE IF EXISTS tbl_chat_line_fts"};

// Lines to a transaction of the fill: short enough that a write of the window's lines waits
// for one no longer than a few tens of milliseconds.
constexpr int kFillStep = 2000;

bool run_all(TNY_sqlite_db& db, const char* const* sql, size_t n, QString* message) {
    for (size_t i = 0; i < n; ++i)
        if (!db.exec(QString::fromLatin1(sql[i]))) {
            *message = db.error();
            return false;
        }
    return true;
}

// The fill's thread, one at a time; stopped and joined at the program's end (the thread of an
// ended fill is joined only by the next start).
struct TFill {
    ~TFill() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
    std::mutex lock;
    std::condition_variable ended;
    std::thread thread;
    QString path;
    bool running = false;
    std::atomic<bool> stop{false};
};

TFill& fill() {
    static TFill f;
    return f;
}

// One transaction of the fill: the lines above filled_to up to its step, those the triggers
// numbered already left as they are. False on failure; done when the fill reached its end.
bool fill_step(TNY_sqlite_db& db, qint64* filled_to, qint64 fill_end, QString* message) {
    if (!db.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        *message = db.error();
        return false;
    }
    TNY_sqlite_statement* rows = db.kept(
        "SELECT rowid, line_key, chat_contents, chat_send_name FROM tbl_chat_line_srh WHERE "
        "rowid > :from AND rowid <= :to AND rowid NOT IN (SELECT line_rowid FROM "
        "tbl_chat_line_ord WHERE line_rowid > :from AND line_rowid <= :to) ORDER BY rowid");
    TNY_sqlite_statement* ord =
        db.kept("INSERT INTO tbl_chat_line_ord (docid, line_rowid) VALUES (:docid, :rowid)");
    TNY_sqlite_statement* words = db.kept(
        "INSERT INTO tbl_chat_line_words (docid, chat_contents, chat_send_name) VALUES (:docid, "
        ":contents, :name)");
    const qint64 to = std::min(fill_end, *filled_to + kFillStep);
    bool ok = rows && ord && words && rows->bind("from", *filled_to) && rows->bind("to", to);
    while (ok && rows->next()) {
        const qint64 rowid = rows->int64(0);
        const QByteArrayView key = rows->text_utf8(1);
        const qint64 docid = line_word_docid(
            line_key_order(reinterpret_cast<const unsigned char*>(key.data()), int(key.size())),
            rowid);
        ok = ord->bind("docid", docid) && ord->bind("rowid", rowid) && ord->exec() &&
             words->bind("docid", docid) && words->bind("contents", rows->text(2)) &&
             words->bind("name", rows->text(3)) && words->exec();
        ord->reset();
        words->reset();
    }
    if (ok && rows && !rows->error().isEmpty()) ok = false;
    if (rows) rows->reset();
    const bool last = to >= fill_end;
    if (ok) {
        TNY_sqlite_statement* state =
            db.kept("UPDATE tbl_chat_line_words_state SET filled_to = :to, ready = :ready");
        ok = state && state->bind("to", to) && state->bind("ready", last ? 1 : 0) && state->exec();
        if (state) state->reset();
    }
    // Once the fill is done the earlier index has no reader left.
    if (ok && last) ok = run_all(db, kDropEarlier, std::size(kDropEarlier), message);
    if (ok && db.exec(QStringLiteral("COMMIT"))) {
        *filled_to = to;
        return true;
    }
    if (message->isEmpty()) *message = db.error();
    db.exec(QStringLiteral("ROLLBACK"));
    return false;
}

void run_fill(const QString& path, const QByteArray& key) {
    TFill& f = fill();
    QElapsedTimer timer;
    timer.start();
    QString message;
    {
        TNY_sqlite_db db;
        bool ok = db.open(path, key, false);
        qint64 filled_to = 0, fill_end = 0;
        if (ok) {
            TNY_sqlite_statement st = db.prepare(
                QStringLiteral("SELECT filled_to, fill_end FROM tbl_chat_line_words_state"));
            ok = st.next();
            if (ok) {
                filled_to = st.int64(0);
                fill_end = st.int64(1);
            }
        }
        if (!ok) message = db.error();
        const qint64 start = filled_to;
        int logged = -1;
        while (ok && filled_to < fill_end && !f.stop) {
            ok = fill_step(db, &filled_to, fill_end, &message);
            const int share =
                int(100 * (filled_to - start) / std::max<qint64>(1, fill_end - start));
            if (share / 10 != logged) {
                logged = share / 10;
                add_log(QStringLiteral("[line_word_index] filled %1 of %2 lines")
                            .arg(filled_to)
                            .arg(fill_end),
                        0);
            }
        }
        if (ok && filled_to >= fill_end)
            add_log(QStringLiteral("[line_word_index] ready in %1 ms").arg(timer.elapsed()), 0);
        if (!ok) add_log("DB error[line_word_index] " + message, 1);
    }
    std::lock_guard guard(f.lock);
    f.running = false;
    f.ended.notify_all();
}

}  // namespace

TNY_line_words line_word_index_state(TNY_sqlite_db& db) {
    TNY_sqlite_statement* st = db.kept(
        "SELECT ready FROM tbl_chat_line_words_state WHERE EXISTS (SELECT 1 FROM sqlite_master "
        "WHERE name = 'tbl_chat_line_words')");
    // A file without the state table fails to prepare: it has no index.
    if (!st) return TNY_line_words::none;
    const bool row = st->next();
    const qint64 ready = row ? st->int64(0) : 0;
    st->reset();
    if (!row) return TNY_line_words::none;
    return ready ? TNY_line_words::ready : TNY_line_words::filling;
}

bool line_word_index_prepare(TNY_sqlite_db& db, QString* message) {
    message->clear();
    if (!db.scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE name = "
                                  "'tbl_chat_line_words_state'"))
             .isEmpty())
        return true;
    // A kept statement of the connection may have failed on the missing table before.
    bool ok = db.exec(QStringLiteral("BEGIN IMMEDIATE")) || (*message = db.error(), false);
    ok = ok && run_all(db, kCreate, std::size(kCreate), message);
    if (ok) {
        // The lines up to the greatest rowid are filled later; none in a file without lines.
        const QString end = db.scalar(QStringLiteral("SELECT max(rowid) FROM tbl_chat_line_srh"));
        const qint64 fill_end = end.toLongLong();
        TNY_sqlite_statement st = db.prepare(
            QStringLiteral("INSERT INTO tbl_chat_line_words_state (filled_to, fill_end, ready) "
                           "VALUES (0, :end, :ready)"));
        ok = st.bind("end", fill_end) && st.bind("ready", fill_end <= 0 ? 1 : 0) && st.exec();
        if (!ok) *message = st.error();
        if (ok && fill_end <= 0) ok = run_all(db, kDropEarlier, std::size(kDropEarlier), message);
    }
    if (ok && db.exec(QStringLiteral("COMMIT"))) return true;
    if (message->isEmpty()) *message = db.error();
    db.exec(QStringLiteral("ROLLBACK"));
    return false;
}

void start_line_word_index_fill(const QString& path, const QByteArray& key) {
    TFill& f = fill();
    std::unique_lock guard(f.lock);
    if (f.running && f.path == path) return;
    if (f.running) {
        guard.unlock();
        stop_line_word_index_fill();
        guard.lock();
    }
    if (f.thread.joinable()) f.thread.join();
    f.stop = false;
    f.running = true;
    f.path = path;
    f.thread = std::thread([path, key] { run_fill(path, key); });
}

void stop_line_word_index_fill(const QString& path) {
    TFill& f = fill();
    std::thread ending;
    {
        std::lock_guard guard(f.lock);
        if (!path.isEmpty() && f.path != path) return;
        f.stop = true;
        ending = std::move(f.thread);
    }
    if (ending.joinable()) ending.join();
}

bool wait_line_word_index_fill(int timeout_ms) {
    TFill& f = fill();
    std::unique_lock guard(f.lock);
    return f.ended.wait_for(guard, std::chrono::milliseconds(timeout_ms),
                            [&] { return !f.running; });
}

bool drop_line_word_index(TNY_sqlite_db& db, QString* message) {
    message->clear();
    return run_all(db, kDrop, std::size(kDrop), message);
}
