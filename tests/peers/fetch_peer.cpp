// The fetch peer: head parsing, named queries on its SQLite database (scratch or store), faults.
#include "peers/fetch_peer.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// serve tests for this command first, so an entry for it in record_answers or body_answers is not
// reached.
constexpr std::int32_t kVacationCheck = 25030;

// A survey short record: its key field and, for 25102, the choice number; the answer head's
// size, where its length sits and whether the length counts the head. False for another
// command.
struct TSurveyShape {
    int key_at = 0, head = 0, length_at = 0;
    bool counts_head = false, choice = false;
};
// Fills s only when it returns true. The fields go in declaration order: key_at, head, length_at,
// counts_head, choice.
bool survey_shape(std::int32_t command, TSurveyShape& s) {
    switch (command) {
        case 25100:
            s = {72, 152, 8, false, false};
            return true;
        case 25101:
        case 25104:
            s = {8, 12, 8, false, false};
            return true;
        // The choice number sits at 8, just before the key at 12. The length at 4 counts the
        // 8-byte head, so a text of "{}" is announced as 10; the other commands announce 2 for it.
        case 25102:
            s = {12, 8, 4, true, true};
            return true;
        default:
            return false;
    }
}

std::int32_t le32(const char* p) {
    quint32 v = 0;
    // The cast to quint8 matters where char is signed. 25030 arrives as C6 61 00 00, and a
    // sign-extended C6 would set all the higher bits of v.
    for (int i = 0; i < 4; ++i) v |= quint32(quint8(p[i])) << (8 * i);
    return std::int32_t(v);
}

void put32(QByteArray& out, std::int32_t v) {
    for (int i = 0; i < 4; ++i) out.append(char((quint32(v) >> (8 * i)) & 0xFF));
}

// Reads a fixed-width text up to its first NUL; a field filled to the last byte has none and is
// returned whole. The caller must have width bytes available at p.
QByteArray field(const char* p, int width) {
    const QByteArray raw(p, width);
    const int nul = raw.indexOf('\0');
    return nul < 0 ? raw : raw.left(nul);
}

// Enough for element text, which is its one use here. Quotes stay as they are, so the result does
// not fit an attribute value.
QByteArray xml_escape(const QByteArray& s) {
    QByteArray out;
    for (char ch : s) {
        if (ch == '&')
            out += "&amp;";
        else if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else
            out += ch;
    }
    return out;
}

// Builds the answer to a long request: code, total size, 200 zero bytes, body. The size counts the
// 208-byte head, so a body of "<rows></rows>" (13 bytes) gives 221.
QByteArray reply(std::int32_t code, const QByteArray& body) {
    QByteArray out;
    put32(out, code);
    put32(out, std::int32_t(208 + body.size()));
    out += QByteArray(200, '\0');
    out += body;
    return out;
}

}  // namespace

// The order matters: the database is opened, then the setup runs, and the server is made last
// because serve uses both. A store that cannot be opened throws from here, before there is a
// server.
TFetchPeer::TFetchPeer(TFetchPeerOptions options) : options_(std::move(options)) {
    open_database();
    // NY_PEER_SLOW_SQL_MS=<ms> / NY_PEER_SLOW_SQL_STEPS=<steps>: statements that run longer, or
    // take more engine steps, go to the error output with both, to find what makes a long run
    // of the servers slow.
    static const int slow_ms = qEnvironmentVariableIntValue("NY_PEER_SLOW_SQL_MS");
    // Static, so the environment is read once per process, when the first peer is made; a later
    // change has no effect.
    static const int slow_steps = qEnvironmentVariableIntValue("NY_PEER_SLOW_SQL_STEPS");
    if (slow_ms > 0 || slow_steps > 0)
        sqlite3_trace_v2(
            db_, SQLITE_TRACE_PROFILE,
            [](unsigned, void*, void* statement, void* ns) {
                auto* st = static_cast<sqlite3_stmt*>(statement);
                // The profile event hands over the run time in nanoseconds, hence the factor of
                // 1000000 against slow_ms: a limit of 5 ms is 5000000.
                const auto took = *static_cast<sqlite3_int64*>(ns);
                // The last argument 0 leaves the step counter alone. Resetting it here would take
                // these steps away from the sum that done and answer_named keep in steps_.
                const int steps = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 0);
                if ((slow_ms > 0 && took >= sqlite3_int64(slow_ms) * 1000000) ||
                    (slow_steps > 0 && steps >= slow_steps)) {
                    char* sql = sqlite3_expanded_sql(st);
                    std::fprintf(stderr, "[slow sql %.1f ms, %d steps] %s\n", double(took) / 1e6,
                                 steps, sql ? sql : "");
                    // The expanded text is allocated by SQLite and belongs to the caller. It can
                    // be null when memory runs out, which sqlite3_free accepts.
                    sqlite3_free(sql);
                }
                return 0;
            },
            nullptr);
    {
        // One transaction for the whole setup: a store's first content is on disk at once.
        const TTransaction transaction(*this);
        // A store that already had content runs only the texts that begin with exactly "CREATE ",
        // so its rows are not inserted a second time. Results are ignored: creating a table that
        // exists fails and leaves the table as it was.
        for (const QString& s : options_.setup)
            if (built_new_ || s.startsWith(QLatin1String("CREATE ")))
                sqlite3_exec(db_, s.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    server_ = std::make_unique<TPeerServer>([this](TPeerConnection& c) { serve(c); }, nullptr,
                                            options_.port);
}

// Opens either the lasting store named in the options, where failure throws, or a scratch
// database, where failure falls back to memory. Only the store path works out built_new_ from what
// it finds.
void TFetchPeer::open_database() {
    if (!options_.store_file.isEmpty()) {
        const QByteArray path = QFile::encodeName(options_.store_file);
        QDir().mkpath(QFileInfo(options_.store_file).absolutePath());
        // The message is built before the close because sqlite3_errmsg reads it from the handle.
        // The handle must be closed here: this runs inside the constructor, and a constructor that
        // throws gets no destructor call.
        const auto refuse = [this, &path](const char* what) {
            const std::string why = std::string(what) + " " + path.toStdString() + ": " +
                                    (db_ ? sqlite3_errmsg(db_) : "no memory");
            sqlite3_close(db_);
            db_ = nullptr;
            throw std::runtime_error(why);
        };
        if (sqlite3_open_v2(path.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            refuse("cannot open the store");
        // A commit is on disk before the answer that follows it goes out: the write-ahead log
        // synced at each commit, so a kill (or a lost machine) keeps every answered change.
        sqlite3_busy_timeout(db_, 5000);
        sqlite3_stmt* st = nullptr;
        int tables = -1;
        if (sqlite3_exec(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", nullptr,
                         nullptr, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM sqlite_master", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            tables = sqlite3_column_int(st, 0);
        // Must come before refuse, since sqlite3_close declines to close a connection that still
        // has an unfinalized statement.
        sqlite3_finalize(st);
        if (tables < 0) refuse("cannot read the store");
        built_new_ = tables == 0;
        return;
    }
    // A scratch file of its own, not an in-memory database: the engine walks every page of an
    // in-memory database at each commit (none is ever written out), so every write of a long
    // run cost more than the one before; a file's commit handles the pages it changed. Nothing
    // in it has to survive the peer, so its journal stays in memory, nothing is synced, and
    // its name goes as soon as the engine holds it open (a killed peer leaves no file behind).
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/ny_fetch_peer_XXXXXX.db"));
    // The object serves only to find a free name and create the file. Removal is done by hand
    // below, once the engine has opened it.
    file.setAutoRemove(false);
    const QString path = file.open() ? file.fileName() : QString();
    file.close();
    if (path.isEmpty() || sqlite3_open(QFile::encodeName(path).constData(), &db_) != SQLITE_OK) {
        // A failed sqlite3_open can still leave a handle that has to be closed before db_ is used
        // again.
        sqlite3_close(db_);
        sqlite3_open(":memory:", &db_);
    }
    if (!path.isEmpty()) QFile::remove(path);
    // A negative cache_size is counted in KiB, so -32768 allows a page cache of 32 MiB.
    sqlite3_exec(db_,
                 "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; PRAGMA cache_size ="
                 " -32768",
                 nullptr, nullptr, nullptr);
}

// The server stops first so that no request reaches the database while it is taken down. The kept
// statements go next, because the connection cannot be closed while they exist.
TFetchPeer::~TFetchPeer() {
    server_->stop();
    for (sqlite3_stmt* st : std::as_const(statements_)) sqlite3_finalize(st);
    sqlite3_close(db_);
}

// Where the transaction cannot begin, its statements run each in its own, as without one.
TFetchPeer::TTransaction::TTransaction(TFetchPeer& p)
    : peer(p),
      outer(p.transaction_depth_ == 0 &&
            sqlite3_exec(p.db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
    // Counted even when no BEGIN was made or it failed. With two nested objects the depth goes 0,
    // 1, 2, and only the first, which saw 0, can be outer and commit.
    ++peer.transaction_depth_;
}

TFetchPeer::TTransaction::~TTransaction() {
    --peer.transaction_depth_;
    // Inner objects only lower the depth. After a failed commit the rollback ends the transaction;
    // left open, it would make the next BEGIN fail.
    if (outer && sqlite3_exec(peer.db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "fetch peer: a commit failed: %s\n", sqlite3_errmsg(peer.db_));
        sqlite3_exec(peer.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

// Returns the kept statement for this exact SQL text, reset and with the values bound, or null
// when it does not prepare. The caller holds lock_ during the call and while it uses the
// statement, and ends the run with done. The cache owns the statement, so callers must not
// finalize it.
sqlite3_stmt* TFetchPeer::statement(const QString& sql, const QStringList& values) {
    // Callers' texts are a fixed set; a cap keeps a caller that writes values into its text
    // from growing the cache without end. No kept statement is running between two calls.
    if (statements_.size() >= 512 && !statements_.contains(sql)) {
        for (sqlite3_stmt* old : std::as_const(statements_)) sqlite3_finalize(old);
        statements_.clear();
    }
    // A reference to the cache slot, which is null for a new text, so the prepare below stores its
    // result straight into the cache.
    sqlite3_stmt*& st = statements_[sql];
    if (!st && sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        // Drops the empty slot, so no null statement stays in the cache and a later call with the
        // same text tries again, for example once its table exists.
        statements_.remove(sql);
        return nullptr;
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    // Parameters count from 1. Those beyond the given values stay NULL, because the bindings of
    // the previous run were cleared above.
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray value = values[i].toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the text, which is needed because value is gone
        // at the end of this pass.
        sqlite3_bind_text(st, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    return st;
}

namespace {

// Ends a kept statement's run (its locks and its bound copies go) and counts its steps.
void done(sqlite3_stmt* st, std::int64_t& steps) {
    // The last argument 1 sets the counter back to zero. Without it a kept statement would add its
    // earlier runs again: runs of 100 and 120 steps would add 100 and then 220.
    steps += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 1);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
}

}  // namespace

// Takes one step only, so it suits statements that yield no rows. A statement that does not
// prepare, fails, or returns a row gives -1; otherwise the result is the engine's count of changed
// rows.
int TFetchPeer::execute(const QString& sql, const QStringList& values) {
    std::lock_guard lock(lock_);
    sqlite3_stmt* st = statement(sql, values);
    if (!st) return -1;
    const int rc = sqlite3_step(st);
    done(st, steps_);
    return rc == SQLITE_DONE ? sqlite3_changes(db_) : -1;
}

int TFetchPeer::execute(const QString& sql, const QStringList& values, const QByteArray& bytes) {
    std::lock_guard lock(lock_);
    sqlite3_stmt* st = statement(sql, values);
    if (!st) return -1;
    // The bytes take the parameter after the texts: with two values they are bound to the third.
    sqlite3_bind_blob64(st, int(values.size()) + 1, bytes.constData(), sqlite3_uint64(bytes.size()),
                        SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    done(st, steps_);
    return rc == SQLITE_DONE ? sqlite3_changes(db_) : -1;
}

// No row, or a statement that does not prepare, gives nullopt. A row whose first column is NULL or
// an empty blob gives an empty array instead.
std::optional<QByteArray> TFetchPeer::bytes(const QString& sql, const QStringList& values) {
    std::lock_guard lock(lock_);
    sqlite3_stmt* st = statement(sql, values);
    if (!st) return std::nullopt;
    std::optional<QByteArray> out;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(st, 0));
        // Copied before done, since the reset there ends the life of the column's memory.
        out = QByteArray(data, data ? sqlite3_column_bytes(st, 0) : 0);
    }
    done(st, steps_);
    return out;
}

// Gives the first column of the first row. No row, a NULL and a failed statement all come back as
// a null string, so a caller that must tell them apart needs rows or bytes.
QString TFetchPeer::value(const QString& sql, const QStringList& values) {
    std::lock_guard lock(lock_);
    sqlite3_stmt* st = statement(sql, values);
    if (!st) return {};
    QString out;
    if (sqlite3_step(st) == SQLITE_ROW)
        if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
            out = QString::fromUtf8(text);
    done(st, steps_);
    return out;
}

std::vector<QStringList> TFetchPeer::rows(const QString& sql, const QStringList& values) {
    std::lock_guard lock(lock_);
    std::vector<QStringList> out;
    sqlite3_stmt* st = statement(sql, values);
    if (!st) return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            // A NULL column becomes a null QString and an empty text an empty one, so isNull still
            // tells them apart.
            row << (text ? QString::fromUtf8(text) : QString());
        }
        out.push_back(row);
    }
    done(st, steps_);
    return out;
}

// Sums the steps of the statements run through the methods here and of the named queries. The
// setup goes through sqlite3_exec and is not counted.
std::int64_t TFetchPeer::engine_steps() {
    std::lock_guard lock(lock_);
    return steps_;
}

std::vector<TFetchPeerRequest> TFetchPeer::requests() {
    std::lock_guard lock(lock_);
    return requests_;
}

// The three values change together under the lock, and serve copies them under the same lock, so a
// request never sees a new fault with an old code. Short records heed only stall and close.
void TFetchPeer::set_fault(TFetchPeerFault fault, int code, const QByteArray& body) {
    std::lock_guard lock(lock_);
    options_.fault = fault;
    options_.fail_code = code;
    options_.fail_body = body;
}

// The text is looked for inside the body and the query name of long requests; short records are
// not delayed. Zero or a negative ms removes the entry.
void TFetchPeer::set_body_delay(const QByteArray& text, int ms) {
    std::lock_guard lock(lock_);
    if (ms > 0)
        body_delays_.insert(text, ms);
    else
        body_delays_.remove(text);
}

// Runs with lock_ held by serve. code arrives as 25002 and is changed only on failure, where the
// returned body is the error text. A fixed text reply wins over a query of the same name.
QByteArray TFetchPeer::answer_named(const TFetchPeerRequest& r, int& code) {
    // Names are compared without the blanks some requests carry after them.
    const QString name = QString::fromLatin1(r.query_name).trimmed();
    if (options_.text_replies.contains(name)) {
        code = 25002;
        return options_.text_replies[name];
    }
    if (!options_.queries.contains(name)) {
        code = 25001;
        return "unknown query " + r.query_name;
    }
    sqlite3_stmt* st = nullptr;
    // Prepared afresh for each request and not kept in statements_, so it has to be finalized
    // below.
    if (sqlite3_prepare_v2(db_, options_.queries[name].toUtf8().constData(), -1, &st, nullptr) !=
        SQLITE_OK) {
        code = 25011;
        return sqlite3_errmsg(db_);
    }
    // "ROOM=7|NOTE=a=b" binds 7 to :ROOM and "a=b" to :NOTE, as only the first equals sign splits
    // a pair. A name the query lacks has index 0 and is ignored, and a parameter nobody supplies
    // stays NULL.
    for (const QByteArray& pair : r.params.split('|')) {
        const int eq = pair.indexOf('=');
        if (eq <= 0) continue;
        const QByteArray pname = ":" + pair.left(eq);
        const int index = sqlite3_bind_parameter_index(st, pname.constData());
        const QByteArray value = pair.mid(eq + 1);
        if (index > 0)
            sqlite3_bind_text(st, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    // The asking user, for queries that answer per user.
    if (const int index = sqlite3_bind_parameter_index(st, ":ASKING_USER"); index > 0)
        sqlite3_bind_text(st, index, r.user_id.constData(), int(r.user_id.size()),
                          SQLITE_TRANSIENT);
    // The room-kind marker the request carries as its body ("OPEN_CHAT", ..), for queries
    // that answer per kind of room.
    if (const int index = sqlite3_bind_parameter_index(st, ":MARKER"); index > 0) {
        const QByteArray marker = r.body.trimmed();
        sqlite3_bind_text(st, index, marker.constData(), int(marker.size()), SQLITE_TRANSIENT);
    }
    QByteArray body = "<rows>";
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        body += "<row>";
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // Column names become tags without escaping, so each query must give its columns names
            // that are valid as XML elements. A NULL value becomes an empty element.
            const QByteArray col = sqlite3_column_name(st, i);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            body += "<" + col + ">" + xml_escape(text ? QByteArray(text) : QByteArray()) + "</" +
                    col + ">";
        }
        body += "</row>";
    }
    body += "</rows>";
    // A failure part of the way discards the rows gathered so far. A SELECT that finds nothing
    // still has columns, so it keeps "<rows></rows>" and does not fall into the write case.
    if (rc != SQLITE_DONE) {
        code = 25011;
        body = sqlite3_errmsg(db_);
    } else if (sqlite3_column_count(st) == 0) {
        // A write answers the rows it changed, as the server's writes do.
        body = "ROWEFFECT=" + QByteArray::number(sqlite3_changes(db_));
    }
    steps_ += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 0);
    // Comes last, after the error text, the column count and the steps have been taken.
    sqlite3_finalize(st);
    return body;
}

// Serves one connection, request after request. The first 8 bytes choose the form: vacation check,
// registered answers, survey records, and otherwise the long request. Returning ends the service
// of the connection; continue waits for its next request.
void TFetchPeer::serve(TPeerConnection& c) {
    // Records a short-record request and takes its reply under the lock; false when a fault
    // ends the connection.
    const auto keep_short = [&](const TFetchPeerRequest& r, QByteArray& reply,
                                const std::function<QByteArray()>& pick) {
        TFetchPeerFault fault;
        {
            std::lock_guard lock(lock_);
            requests_.push_back(r);
            // pick runs with lock_ held, and the survey_answer callback runs inside it. The fault
            // is acted on only after the lock is released, so a stalled connection does not block
            // the others.
            reply = pick();
            fault = options_.fault;
        }
        if (fault == TFetchPeerFault::stall) {
            c.pause(-1);
            return false;
        }
        if (fault == TFetchPeerFault::close) {
            c.close();
            return false;
        }
        return true;
    };
    for (;;) {
        char head[876];
        // Only 8 bytes are read at first, because a short record can be smaller than the 876-byte
        // head; asking for all of it would wait for bytes that never come.
        if (!c.read_exact(head, 8)) return;
        // The vacation check is a short record: command, size, a 16-byte head and the ids.
        if (le32(head) == kVacationCheck) {
            const std::int32_t size = le32(head + 4);
            // Checked before the allocation. The lower bound also turns away negative sizes and
            // keeps size - 8 and mid(16) valid.
            if (size < 16 || size > 1024 * 1024) return;
            QByteArray record(size, '\0');
            std::memcpy(record.data(), head, 8);
            if (!c.read_exact(record.data() + 8, size - 8)) return;
            TFetchPeerRequest r;
            r.command = kVacationCheck;
            r.size = size;
            r.body = record.mid(16);
            QByteArray away;
            if (!keep_short(r, away, [this] { return options_.vacation_reply; })) return;
            // The answer repeats the ids of the request ahead of the configured text. With 20
            // bytes of ids and a 5-byte reply the size field is 16 + 25 = 41.
            const QByteArray text = r.body + away;
            QByteArray answer(head, 4);
            put32(answer, std::int32_t(16 + text.size()));
            answer.append(8, '\0');
            if (!c.write(answer + text)) return;
            continue;
        }
        // When a command is in both tables, the record answer is used.
        const auto record_answer = options_.record_answers.constFind(le32(head));
        const auto body_answer = options_.body_answers.constFind(le32(head));
        if (record_answer != options_.record_answers.constEnd() ||
            body_answer != options_.body_answers.constEnd()) {
            const std::int32_t size = le32(head + 4);
            if (size < 8 || size > 1024 * 1024) return;
            TFetchPeerRequest r;
            r.command = le32(head);
            r.size = size;
            r.body.resize(size - 8);
            if (size > 8 && !c.read_exact(r.body.data(), size - 8)) return;
            QByteArray unused;
            if (!keep_short(r, unused, [] { return QByteArray(); })) return;
            // A fixed record is answered as it is made; a text answer gets its head here.
            QByteArray out;
            if (record_answer != options_.record_answers.constEnd()) {
                // This callback gets the whole record, head included, and returns the full answer;
                // the body callback sees and returns only what follows the head. Both run after
                // lock_ is released.
                out = (*record_answer)(QByteArray(head, 8) + r.body);
            } else {
                const QByteArray text = (*body_answer)(r.body);
                out = QByteArray(head, 4);
                put32(out, std::int32_t(8 + text.size()));
                out += text;
            }
            if (!c.write(out)) return;
            continue;
        }
        if (TSurveyShape shape; survey_shape(le32(head), shape)) {
            const std::int32_t size = le32(head + 4);
            // The record must reach the end of its 80-byte key: at least 152 bytes for 25100, 88
            // for 25101 and 25104, 92 for 25102.
            if (size < shape.key_at + 80 || size > 4096) return;
            QByteArray record(size, '\0');
            // The 8 bytes already read are put back in front, so the offsets of the shape count
            // from the start of the record.
            std::memcpy(record.data(), head, 8);
            if (!c.read_exact(record.data() + 8, size - 8)) return;
            TFetchPeerRequest r;
            r.command = le32(head);
            r.size = size;
            r.key = field(record.constData() + shape.key_at, 80);
            if (r.command == 25100) r.user_id = field(record.constData() + 12, 60);
            if (shape.choice) r.params = QByteArray::number(le32(record.constData() + 8));
            QByteArray text;
            if (!keep_short(r, text, [&] {
                    if (options_.survey_answer)
                        if (QByteArray own = options_.survey_answer(r); !own.isEmpty()) return own;
                    // After survey_answer the most specific key wins: for 25102 with key K1 and
                    // choice 2, "25102:K1:2", then "25102:K1", then the reply for the command,
                    // then "{}".
                    const QString of_key =
                        QString::number(r.command) + u':' + QString::fromUtf8(r.key);
                    for (const QString& at : {of_key + u':' + QString::fromUtf8(r.params), of_key})
                        if (options_.survey_replies_of_key.contains(at))
                            return options_.survey_replies_of_key.value(at);
                    return options_.survey_replies.value(r.command, "{}");
                }))
                return;
            // Everything in the head but the command and the length stays zero.
            QByteArray answer(shape.head, '\0');
            std::memcpy(answer.data(), head, 4);
            const std::int32_t length =
                std::int32_t(text.size()) + (shape.counts_head ? shape.head : 0);
            for (int i = 0; i < 4; ++i)
                answer[shape.length_at + i] = char((quint32(length) >> (8 * i)) & 0xFF);
            if (!c.write(answer + text)) return;
            continue;
        }
        if (!c.read_exact(head + 8, sizeof head - 8)) return;
        TFetchPeerRequest r;
        r.command = le32(head);
        r.size = le32(head + 4);
        // The text fields lie back to back, 8 + 51 = 59, 59 + 129 = 188, 188 + 101 = 289, up to
        // 802. The five numbers start at 856 and end with the head at 876.
        r.user_id = field(head + 8, 51);
        r.key = field(head + 59, 129);
        r.query_name = field(head + 188, 101);
        r.params = field(head + 289, 513);
        r.db_kind = le32(head + 856);
        r.page_rows = le32(head + 860);
        r.paging = le32(head + 864);
        r.statement_kind = le32(head + 868);
        r.body_length = le32(head + 872);
        // The body is read by this length; the size field at 4 is only recorded.
        if (r.body_length < 0 || r.body_length > 16 * 1024 * 1024) return;
        r.body.resize(r.body_length);
        if (r.body_length > 0 && !c.read_exact(r.body.data(), r.body_length)) return;
        TFetchPeerFault fault;
        int fail_code, delay_ms;
        QByteArray fail_body;
        {
            std::lock_guard lock(lock_);
            requests_.push_back(r);
            fault = options_.fault;
            fail_code = options_.fail_code;
            fail_body = options_.fail_body;
            delay_ms = 0;
            // When several texts match, the longest delay counts, not the sum: 50 and 200 give
            // 200.
            for (auto d = body_delays_.cbegin(); d != body_delays_.cend(); ++d)
                if (r.body.contains(d.key()) || r.query_name.contains(d.key()))
                    delay_ms = std::max(delay_ms, d.value());
        }
        // Waits without the lock, so other connections go on being answered.
        if (delay_ms > 0) c.pause(delay_ms);
        switch (fault) {
            case TFetchPeerFault::stall:
                c.pause(-1);
                return;
            case TFetchPeerFault::close:
                c.close();
                return;
            case TFetchPeerFault::fail_code:
                if (!c.write(reply(fail_code, fail_body))) return;
                // Continues the outer loop, not the switch: the connection stays open after a
                // failure answer and takes the next request.
                continue;
            case TFetchPeerFault::fail_no_body:
                if (!c.write(reply(fail_code, {}))) return;
                continue;
            case TFetchPeerFault::empty_success:
                if (!c.write(reply(25002, {}))) return;
                continue;
            case TFetchPeerFault::none:
                break;
        }
        int code = 25002;
        QByteArray body;
        if (r.query_name.isEmpty()) {
            // Called without lock_, so a callback may use the peer's own execute, value or rows,
            // which take that lock.
            body = options_.sql_answer ? options_.sql_answer(r) : options_.sql_reply;
        } else {
            // Held for the whole query, as the connection, its error text and its change count are
            // shared by all requests. The write below happens after the release.
            std::lock_guard lock(lock_);
            body = answer_named(r, code);
        }
        if (!c.write(reply(code, body))) return;
    }
}
