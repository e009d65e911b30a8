// The sqlite3 wrapper over SQLCipher. The codec entry points (sqlite3_key) are declared only
// with SQLITE_HAS_CODEC, which the library was built with.
#define SQLITE_HAS_CODEC 1
#include "localdb/sqlite_db.h"

#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QStringEncoder>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "localdb/line_grams.h"
#include "localdb/sqlite_log_writes.h"

namespace {

// Kept statements remembered by the address of their text.
constexpr size_t kKeptAddresses = 16;

QString engine_error(sqlite3* db, int rc) {
    if (db) return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}

}  // namespace

// ---- statement ------------------------------------------------------------------------------

TNY_sqlite_statement::~TNY_sqlite_statement() {
    finalize();
}

TNY_sqlite_statement::TNY_sqlite_statement(TNY_sqlite_statement&& other) noexcept {
    *this = std::move(other);
}

TNY_sqlite_statement& TNY_sqlite_statement::operator=(TNY_sqlite_statement&& other) noexcept {
    if (this != &other) {
        finalize();
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
        done_ = std::exchange(other.done_, false);
        stepped_ = std::exchange(other.stepped_, false);
        sql_ = std::exchange(other.sql_, nullptr);
        next_parameter_ = std::exchange(other.next_parameter_, 1);
        params_ = std::move(other.params_);
        clear_pending_ = std::exchange(other.clear_pending_, false);
        spare_text_ = std::move(other.spare_text_);
        error_ = std::move(other.error_);
        error_code_ = std::exchange(other.error_code_, 0);
    }
    return *this;
}

void TNY_sqlite_statement::finalize() {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
}

void TNY_sqlite_statement::fail(int rc) {
    error_code_ = rc;
    error_ = engine_error(db_, rc);
}

int TNY_sqlite_statement::parameter(const char* name) {
    if (!stmt_) return 0;
    // Rows mostly bind their values in the statement's order: the parameter after the last
    // one bound is tried first (one name compare instead of the engine's search).
    if (name) {
        const char* next = sqlite3_bind_parameter_name(stmt_, next_parameter_);
        if (next && next[0] == ':' && std::strcmp(next + (name[0] == ':' ? 0 : 1), name) == 0)
            return next_parameter_++;
    }
    int index = 0;
    if (name && name[0] == ':') {
        index = sqlite3_bind_parameter_index(stmt_, name);
    } else if (name) {
        // Bound once per column per row: the prefixed name is built on the stack.
        char prefixed[64];
        const size_t n = std::strlen(name);
        if (n + 2 <= sizeof prefixed) {
            prefixed[0] = ':';
            std::memcpy(prefixed + 1, name, n + 1);
            index = sqlite3_bind_parameter_index(stmt_, prefixed);
        } else {
            index = sqlite3_bind_parameter_index(stmt_, (QByteArray(":") + name).constData());
        }
    }
    if (index == 0) {
        error_code_ = SQLITE_RANGE;
        error_ = QStringLiteral("no parameter named ") + QString::fromUtf8(name ? name : "");
    } else {
        next_parameter_ = index + 1;
    }
    return index;
}

bool TNY_sqlite_statement::bound(int rc) {
    if (rc == SQLITE_OK) return true;
    fail(rc);
    return false;
}

bool TNY_sqlite_statement::bind(const char* name, const QString& value) {
    const int i = parameter(name);
    if (!i) return false;
    // The text stays in a buffer of the parameter's own, kept with the statement: the engine
    // reads it in place until the parameter is bound again (no copy of its own), and the next
    // row reuses the room. It is written to the spare buffer and swapped in once the engine
    // took it: until then the engine may still read the text bound before.
    TParam& param = param_state(i);
    const QChar* chars = value.constData();
    const qsizetype n = value.size();
    // The same ASCII text as the one the engine holds there (a rewind keeps the bindings): rows
    // of one room repeat most of their values. Not after a step without a rewind, where the
    // engine refuses any binding.
    const bool rebind = param.text_live && !stepped_;
    if (rebind && param.text.size() == n) {
        const char* kept = param.text.constData();
        qsizetype same = 0;
        while (same < n && chars[same].unicode() < 0x80 &&
               chars[same].unicode() == uchar(kept[same]))
            ++same;
        if (same == n) return true;
    }
    QByteArray& utf8 = spare_text_;
    // Keys, dates and ids are ASCII: copied as they are, without setting up an encoder.
    qsizetype ascii = 0;
    utf8.resize(n);
    for (char* out = utf8.data(); ascii < n && chars[ascii].unicode() < 0x80; ++ascii)
        out[ascii] = char(chars[ascii].unicode());
    if (ascii == n) {
        // ASCII: the copy is the text.
    } else if (std::any_of(value.cbegin(), value.cend(), [](QChar c) { return c.isSurrogate(); })) {
        // Surrogates go through toUtf8, which writes a broken one as '?' (the encoder would not).
        utf8 = value.toUtf8();
    } else {
        utf8.resize(n * 3);
        QStringEncoder encoder(QStringEncoder::Utf8);
        const char* end = encoder.appendToBuffer(utf8.data(), value);
        utf8.resize(end - utf8.constData());
    }
    if (rebind && param.text == utf8) return true;  // the same text beyond ASCII
    param.text_live = false;
    const int rc = sqlite3_bind_text(stmt_, i, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK) {
        std::swap(param.text, spare_text_);
        param.text_live = true;
    }
    return bound(rc);
}

bool TNY_sqlite_statement::bind(const char* name, const char* utf8_text) {
    const int i = parameter(name);
    if (!i) return false;
    param_state(i).text_live = false;
    return bound(sqlite3_bind_text(stmt_, i, utf8_text ? utf8_text : "", -1, SQLITE_TRANSIENT));
}

bool TNY_sqlite_statement::bind(const char* name, qint64 value) {
    const int i = parameter(name);
    if (i) param_state(i).text_live = false;
    return i && bound(sqlite3_bind_int64(stmt_, i, value));
}

bool TNY_sqlite_statement::bind(const char* name, double value) {
    const int i = parameter(name);
    if (i) param_state(i).text_live = false;
    return i && bound(sqlite3_bind_double(stmt_, i, value));
}

bool TNY_sqlite_statement::bind(const char* name, const QByteArray& blob) {
    const int i = parameter(name);
    if (!i) return false;
    param_state(i).text_live = false;
    return bound(sqlite3_bind_blob(stmt_, i, blob.constData(), int(blob.size()), SQLITE_TRANSIENT));
}

bool TNY_sqlite_statement::bind_null(const char* name) {
    const int i = parameter(name);
    if (i) param_state(i).text_live = false;
    return i && bound(sqlite3_bind_null(stmt_, i));
}

bool TNY_sqlite_statement::exec() {
    if (!stmt_) return false;
    while (next()) {
    }
    return error_code_ == 0;
}

bool TNY_sqlite_statement::next() {
    if (!stmt_) return false;
    if (done_) return false;
    if (clear_pending_) apply_pending_clear();
    stepped_ = true;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    done_ = true;
    if (rc == SQLITE_DONE) {
        error_.clear();
        error_code_ = 0;
    } else {
        fail(rc);
    }
    return false;
}

void TNY_sqlite_statement::reset() {
    if (!stmt_) return;
    // Not stepped since the last rewind: already at its start.
    if (std::exchange(stepped_, false)) sqlite3_reset(stmt_);
    done_ = false;
    next_parameter_ = 1;
    error_.clear();
    error_code_ = 0;
}

void TNY_sqlite_statement::clear_bindings() {
    if (!stmt_) return;
    for (TParam& p : params_) p.set = false;
    if (!stepped_) {
        clear_pending_ = true;
        return;
    }
    sqlite3_clear_bindings(stmt_);
    for (TParam& p : params_) p.text_live = false;
    clear_pending_ = false;
}

TNY_sqlite_statement::TParam& TNY_sqlite_statement::param_state(int index) {
    // Every value is bound through here, so the list covers all parameters from the first.
    if (params_.empty()) params_.resize(size_t(sqlite3_bind_parameter_count(stmt_)));
    TParam& p = params_[size_t(index - 1)];
    p.set = true;
    return p;
}

void TNY_sqlite_statement::apply_pending_clear() {
    clear_pending_ = false;
    for (size_t i = 0; i < params_.size(); ++i) {
        if (params_[i].set) continue;
        sqlite3_bind_null(stmt_, int(i + 1));
        params_[i].text_live = false;
    }
}

int TNY_sqlite_statement::column_count() const {
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

QString TNY_sqlite_statement::column_name(int column) const {
    if (column < 0 || column >= column_count()) return {};
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

const char* TNY_sqlite_statement::column_name_utf8(int column) const {
    if (column < 0 || column >= column_count()) return "";
    const char* name = sqlite3_column_name(stmt_, column);
    return name ? name : "";
}

int TNY_sqlite_statement::column_index(const char* name) const {
    const int n = column_count();
    for (int i = 0; i < n; ++i) {
        if (qstricmp(sqlite3_column_name(stmt_, i), name) == 0) return i;
    }
    return -1;
}

bool TNY_sqlite_statement::is_null(int column) const {
    if (column < 0 || column >= column_count()) return true;
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

QString TNY_sqlite_statement::text(int column) const {
    // A null (no text from the engine) reads as a null string.
    return QString::fromUtf8(text_utf8(column));
}

QByteArrayView TNY_sqlite_statement::text_utf8(int column) const {
    if (column < 0 || column >= column_count()) return {};
    // The engine gives no text for a null: no type asked first (a page reads many columns).
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!p) return {};
    return QByteArrayView(p, sqlite3_column_bytes(stmt_, column));
}

qint64 TNY_sqlite_statement::int64(int column) const {
    if (is_null(column)) return 0;
    return sqlite3_column_int64(stmt_, column);
}

double TNY_sqlite_statement::real(int column) const {
    if (is_null(column)) return 0;
    return sqlite3_column_double(stmt_, column);
}

QByteArray TNY_sqlite_statement::blob(int column) const {
    if (is_null(column)) return {};
    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return QByteArray(p, sqlite3_column_bytes(stmt_, column));
}

// ---- connection -----------------------------------------------------------------------------

namespace {

std::atomic<TNY_checkpoint_handoff> g_checkpoint_handoff{nullptr};

bool on_window_thread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

void set_checkpoint_handoff(TNY_checkpoint_handoff handoff) {
    g_checkpoint_handoff = handoff;
}

// In place of the engine's automatic checkpoint, which runs in the committing thread and waits
// for the disk twice: on the window thread the checkpoint goes to the hand-off. The commit is
// in the log already, so a crash before the checkpoint loses nothing: the next open reads it.
int TNY_sqlite_db::wal_committed(void* self, sqlite3* db, const char* name, int pages) {
    auto* me = static_cast<TNY_sqlite_db*>(self);
    me->log_pages_ = pages;
    if (me->checkpoint_pages_ <= 0 || pages < me->checkpoint_pages_) return SQLITE_OK;
    const TNY_checkpoint_handoff handoff = g_checkpoint_handoff.load();
    if (handoff && std::strcmp(name, "main") == 0 && on_window_thread() &&
        handoff(me->path_, me->key_, me))
        return SQLITE_OK;
    sqlite3_wal_checkpoint(db, name);
    return SQLITE_OK;
}

TNY_sqlite_db::~TNY_sqlite_db() {
    close();
}

bool TNY_sqlite_db::open(const QString& path, const QByteArray& key, bool create, int busy_ms) {
    // The engine's memory counters are never read, and keeping them takes a process-wide lock on
    // every allocation of every connection. Set before the engine starts (the first open).
    static const bool counters_off = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)counters_off;
    // After the setting above: looking up the file layer starts the engine.
    static const bool gathered = install_gathered_log_writes();
    (void)gathered;
    close();
    error_.clear();
    error_code_ = 0;
    const QByteArray file = path.toUtf8();
    // A new database file is made here first, readable by its owner only: the engine would
    // create it 0644, and its journals copy the database file's mode.
    if (create && !file.isEmpty() && !file.startsWith(':') && !file.startsWith("file:")) {
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    sqlite3* db = nullptr;
    // No lock of the engine's own per connection: one thread at a time uses a connection (the
    // sessions' lock sees to it), and the engine's lock would be taken on every call.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(file.constData(), &db, flags, nullptr);
    if (rc == SQLITE_OK && !key.isEmpty()) rc = sqlite3_key(db, key.constData(), int(key.size()));
    if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(db, busy_ms);
    if (rc == SQLITE_OK) {
        // The key is only tried when the first page is read.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK && !register_line_gram_tokenizer(db)) rc = SQLITE_ERROR;
    if (rc != SQLITE_OK) {
        error_code_ = rc;
        error_ = engine_error(db, rc);
        sqlite3_close_v2(db);
        return false;
    }
    db_ = db;
    path_ = path;
    key_ = key;
    checkpoint_pages_ = 1000;
    busy_ms_ = busy_ms;
    sqlite3_wal_hook(db_, &TNY_sqlite_db::wal_committed, this);
    return true;
}

bool TNY_sqlite_db::rekey(const QByteArray& key) {
    const int rc = db_ ? sqlite3_rekey(db_, key.constData(), int(key.size())) : SQLITE_MISUSE;
    error_code_ = rc;
    error_ = rc == SQLITE_OK ? QString() : engine_error(db_, rc);
    return rc == SQLITE_OK;
}

void TNY_sqlite_db::close() {
    kept_at_.clear();
    kept_.clear();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

TNY_sqlite_statement TNY_sqlite_db::prepare(const QString& sql) {
    TNY_sqlite_statement st(db_, nullptr);
    if (!db_) {
        st.error_code_ = SQLITE_MISUSE;
        st.error_ = QStringLiteral("connection is closed");
        error_code_ = st.error_code_;
        error_ = st.error_;
        return st;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        st.fail(rc);
        error_code_ = rc;
        error_ = st.error_;
        if (stmt) sqlite3_finalize(stmt);
        return st;
    }
    st.stmt_ = stmt;
    return st;
}

TNY_sqlite_statement* TNY_sqlite_db::kept(const char* sql) {
    TNY_sqlite_statement* st = nullptr;
    for (const auto& [text, kept] : kept_at_) {
        // The address may have held another text since: the text decides.
        if (text == sql && std::strcmp(kept->sql_, sql) == 0) {
            st = kept;
            break;
        }
    }
    if (!st) {
        // Looked up over the caller's text (no copy: a kept statement runs once per row); the
        // key is copied only when the statement is first kept.
        const QByteArray probe = QByteArray::fromRawData(sql, qsizetype(std::strlen(sql)));
        auto it = kept_.find(probe);
        if (it == kept_.end()) {
            auto made = std::make_shared<TNY_sqlite_statement>(prepare(QString::fromUtf8(sql)));
            if (!made->valid()) return nullptr;
            it = kept_.insert(QByteArray(sql), std::move(made));
            it.value()->sql_ = it.key().constData();
        }
        st = it.value().get();
        if (kept_at_.size() >= kKeptAddresses) kept_at_.erase(kept_at_.begin());
        kept_at_.emplace_back(sql, st);
    }
    st->reset();
    st->clear_bindings();
    return st;
}

bool TNY_sqlite_db::exec(const QString& sql) {
    TNY_sqlite_statement st = prepare(sql);
    if (!st.valid()) return false;
    const bool ok = st.exec();
    error_ = st.error();
    error_code_ = st.error_code();
    return ok;
}

QString TNY_sqlite_db::scalar(const QString& sql) {
    TNY_sqlite_statement st = prepare(sql);
    QString value;
    if (st.next()) value = st.text(0);
    error_ = st.error();
    error_code_ = st.error_code();
    return value;
}

bool TNY_sqlite_db::set_wal_autocheckpoint(int pages) {
    // The engine's own setting would replace the hook: the hook reads the size.
    checkpoint_pages_ = pages;
    return db_ != nullptr;
}

bool TNY_sqlite_db::checkpoint_passive(int* log_frames) {
    int log = 0, copied = 0;
    const int rc = db_ ? sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &log,
                                                   &copied)
                       : SQLITE_MISUSE;
    if (log_frames) *log_frames = log;
    return rc == SQLITE_OK && log > 0 && copied == log;
}

// The engine starts a log again at the first commit after a checkpoint copied it whole, and
// waits for the disk to hold the new header before the frames go in (so that a power loss
// never pairs the old header with new frames). The write here is that first commit.
bool TNY_sqlite_db::restart_log(int log_frames, TNY_sqlite_db* reader, int attempts) {
    if (!db_ || !sqlite3_get_autocommit(db_) || (log_frames >= 0 && log_pages_ != log_frames))
        return false;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db_, nullptr); st; st = sqlite3_next_stmt(db_, st))
        if (sqlite3_stmt_busy(st)) return false;
    // A writer of another connection is never waited for long: the caller holds this one's
    // users, or the reader keeps that writer's commit from starting the log itself meanwhile.
    sqlite3_busy_timeout(db_, 0);
    bool begun = false;
    for (int attempt = 0; attempt < attempts && !begun; ++attempt) {
        if (attempt > 0) QThread::msleep(2);
        begun = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_busy_timeout(db_, busy_ms_);
    // With the write lock held, no other commit comes before this one's.
    if (reader) reader->close();
    if (!begun) return false;
    bool ok = false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        const QByteArray same =
            "PRAGMA user_version = " + QByteArray::number(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
        st = nullptr;
        ok = sqlite3_exec(db_, same.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_finalize(st);
    // Should the log not start again after all, its checkpoint is not made here, where the
    // connection's users wait.
    const int pages = std::exchange(checkpoint_pages_, 0);
    if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    checkpoint_pages_ = pages;
    if (!ok && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

std::function<void()> TNY_sqlite_db::close_later() {
    kept_at_.clear();
    kept_.clear();
    if (!db_) return {};
    sqlite3* db = db_;
    db_ = nullptr;
    // The hook points at this object, which may be gone by then.
    sqlite3_wal_hook(db, nullptr, nullptr);
    // A statement still running belongs to a caller on this thread. Statements that merely
    // stay prepared (the word index keeps its own) are finalized by the close.
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st)) {
        if (sqlite3_stmt_busy(st)) {
            sqlite3_close_v2(db);
            return {};
        }
    }
    // The log is copied into the file first by a checkpoint that lets other connections read
    // and write meanwhile: the close's own checkpoint, which holds the file against any new
    // connection (the window thread opening the file again waited for it), then has little left.
    return [db] {
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        sqlite3_close_v2(db);
    };
}

qint64 TNY_sqlite_db::last_insert_rowid() const {
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

int TNY_sqlite_db::changes() const {
    return db_ ? sqlite3_changes(db_) : 0;
}

int sqlite_not_a_database_code() {
    return SQLITE_NOTADB;
}

QString sqlite_cipher_version() {
    sqlite3* db = nullptr;
    QString version;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            version = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return version;
}
