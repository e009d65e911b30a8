// A small wrapper over the sqlite3 C API of SQLCipher: one connection (TNY_sqlite_db), its
// prepared statements with named parameters bound by value, and the row cursor of a statement.
//
// Every value reaches the engine through a bound parameter; SQL texts are the program's own
// literals. Statements run in auto-commit mode unless the caller opens a transaction itself.
// Texts are stored and read as UTF-8.
//
// Threads: nothing here locks, and connections are opened without the engine's own lock. A
// connection and its statements are used by one thread at a time; TNY_db_connection
// (localdb/db_files.h) adds the lock that makes that so.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement. Move-only; finalized when destroyed. An invalid statement (prepare
// failed) refuses every call and keeps the prepare error.
class TNY_sqlite_statement {
public:
    TNY_sqlite_statement() = default;
    ~TNY_sqlite_statement();
    TNY_sqlite_statement(TNY_sqlite_statement&& other) noexcept;
    TNY_sqlite_statement& operator=(TNY_sqlite_statement&& other) noexcept;
    TNY_sqlite_statement(const TNY_sqlite_statement&) = delete;
    TNY_sqlite_statement& operator=(const TNY_sqlite_statement&) = delete;

    [[nodiscard]] bool valid() const { return stmt_ != nullptr; }

    // Binds a named parameter (":name"; the colon may be left out). False, with the error
    // set, when the statement has no such parameter.
    bool bind(const char* name, const QString& value);
    bool bind(const char* name, const char* utf8_text);
    bool bind(const char* name, qint64 value);
    bool bind(const char* name, int value) { return bind(name, qint64(value)); }
    bool bind(const char* name, double value);
    bool bind(const char* name, const QByteArray& blob);
    bool bind_null(const char* name);

    // Runs the statement to its end, skipping any rows. True on success.
    bool exec();
    // The row cursor: steps to the next row. False at the end and on failure (error() is
    // empty at the end).
    bool next();
    // Rewinds for another run; the bindings stay (clear_bindings drops them).
    void reset();
    void clear_bindings();

    // The current row (after next() answered true). Column numbers count from 0; a name is
    // matched without regard to ASCII case; a missing column reads as null.
    [[nodiscard]] int column_count() const;
    [[nodiscard]] QString column_name(int column) const;
    // The name's own UTF-8 text, valid while the statement runs (until it is reset or freed).
    [[nodiscard]] const char* column_name_utf8(int column) const;
    [[nodiscard]] int column_index(const char* name) const;
    [[nodiscard]] bool is_null(int column) const;
    [[nodiscard]] QString text(int column) const;
    [[nodiscard]] QString text(const char* name) const { return text(column_index(name)); }
    // The column's text as the engine holds it (UTF-8), valid until the next step; empty, with
    // no address, for null.
    [[nodiscard]] QByteArrayView text_utf8(int column) const;
    [[nodiscard]] qint64 int64(int column) const;
    [[nodiscard]] qint64 int64(const char* name) const { return int64(column_index(name)); }
    [[nodiscard]] double real(int column) const;
    [[nodiscard]] QByteArray blob(int column) const;

    // The last failure's engine text (empty after success) and result code.
    [[nodiscard]] QString error() const { return error_; }
    [[nodiscard]] int error_code() const { return error_code_; }

private:
    friend class TNY_sqlite_db;
    TNY_sqlite_statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    int parameter(const char* name);
    bool bound(int rc);
    void fail(int rc);
    void finalize();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    const char* sql_ = nullptr;  // a kept statement's text (its key in the connection's list)
    bool done_ = false;
    bool stepped_ = false;    // stepped since the last rewind
    int next_parameter_ = 1;  // the index after the one bound last: rows bind in order
    // What the statement knows of one parameter (by index - 1).
    struct TParam {
        QByteArray text;         // the text bound through bind(name, QString)
        bool text_live = false;  // the engine still holds text there
        bool set = false;        // bound since the last clear_bindings
    };
    TParam& param_state(int index);
    void apply_pending_clear();
    std::vector<TParam> params_;
    QByteArray spare_text_;  // the next text to bind is written here
    // clear_bindings on a rewound statement: unbound parameters are cleared at the next step,
    // so a text bound again unchanged meanwhile stays in place.
    bool clear_pending_ = false;
    QString error_;
    int error_code_ = 0;
};

class TNY_sqlite_db;

// Takes the checkpoint of a log that a commit on the window thread left long (the file's path
// and key, to open a connection of its own elsewhere, and the connection that committed, to
// be told apart from others); false when it cannot, and the commit checkpoints itself. Any
// thread may set it; null removes it.
using TNY_checkpoint_handoff = bool (*)(const QString& path, const QByteArray& key,
                                        const TNY_sqlite_db* committed_on);
void set_checkpoint_handoff(TNY_checkpoint_handoff handoff);

// One database connection. Closed when destroyed.
class TNY_sqlite_db {
public:
    TNY_sqlite_db() = default;
    ~TNY_sqlite_db();
    TNY_sqlite_db(const TNY_sqlite_db&) = delete;
    TNY_sqlite_db& operator=(const TNY_sqlite_db&) = delete;

    // Opens the file for reading and writing (read only when the file is write-protected),
    // creating it when create is set. A non-empty key turns the page cipher on with that pass
    // phrase; the key is checked by reading the catalogue, so a wrong key or a file that is no
    // database fails here (error_code() SQLITE_NOTADB). Busy waits up to busy_ms. On failure
    // the connection stays closed and error() tells why.
    bool open(const QString& path, const QByteArray& key, bool create, int busy_ms = 5000);
    // Closes, finalizing the kept statements first. Errors are ignored.
    void close();
    // Re-enciphers every page of the open file under the new key (a pass phrase, or the raw
    // form "x'<64 hex digits>'"). False, with error() set, when it failed; the file then keeps
    // its old key.
    bool rekey(const QByteArray& key);
    [[nodiscard]] bool is_open() const { return db_ != nullptr; }
    [[nodiscard]] QString path() const { return path_; }

    // Prepares one statement (UTF-8). An invalid statement carries the error.
    [[nodiscard]] TNY_sqlite_statement prepare(const QString& sql);
    // A statement prepared once and kept with the connection until it closes, reset and with
    // its bindings cleared. Null when the prepare failed (error() tells). The pointer is valid
    // until close(); use one kept statement for one run at a time.
    [[nodiscard]] TNY_sqlite_statement* kept(const char* sql);
    // Runs one statement without parameters, skipping its rows.
    bool exec(const QString& sql);
    // The first column of the first row of a statement without parameters; empty when none.
    [[nodiscard]] QString scalar(const QString& sql);

    // Checkpoints the log after a commit that leaves it at least pages long; 0 turns them off.
    // A commit on the window thread hands the checkpoint to the hand-off below when one is set.
    bool set_wal_autocheckpoint(int pages);
    [[nodiscard]] int wal_autocheckpoint() const { return checkpoint_pages_; }
    // A checkpoint that waits for no reader or writer; true when it copied a log whole (the log
    // may then start again), with the log's size in frames.
    bool checkpoint_passive(int* log_frames);
    // Starts a log that a checkpoint copied whole again, with a write of one page (the file's
    // user version, unchanged): the wait for the disk that a new log's header takes falls on
    // the calling thread instead of on the next commit's. Nothing while a transaction or a
    // statement is open, nor when this connection committed since the log held log_frames
    // frames (the log is not wholly copied then; a negative count is not checked). The write
    // lock is tried attempts times, 2 ms apart; the reader, whose read keeps any other commit
    // from starting the log, is closed once the lock is held (or given up). True when it wrote.
    bool restart_log(int log_frames, TNY_sqlite_db* reader = nullptr, int attempts = 1);
    // Hands the open connection over to be closed by the answer, on another thread (the close
    // of a file's last connection checkpoints its log); the kept statements are finalized here.
    // Null, and the connection closed here, when a statement of it is still running (statements
    // must not outlive the connection's use otherwise).
    [[nodiscard]] std::function<void()> close_later();

    [[nodiscard]] qint64 last_insert_rowid() const;
    [[nodiscard]] int changes() const;
    [[nodiscard]] QString error() const { return error_; }
    [[nodiscard]] int error_code() const { return error_code_; }
    [[nodiscard]] sqlite3* handle() const { return db_; }

private:
    static int wal_committed(void* self, sqlite3* db, const char* name, int pages);
    sqlite3* db_ = nullptr;
    QString path_;
    QByteArray key_;  // for the connection a handed-off checkpoint opens
    int checkpoint_pages_ = 1000;
    int busy_ms_ = 5000;
    int log_pages_ = 0;  // the log's size after this connection's last commit
    QString error_;
    int error_code_ = 0;
    QHash<QByteArray, std::shared_ptr<TNY_sqlite_statement>> kept_;
    // The kept statements by the address of the text they were last asked with: a row's
    // statements come from the same literals every time, and an address is cheaper to match
    // than the text's hash (the text is still compared).
    std::vector<std::pair<const char*, TNY_sqlite_statement*>> kept_at_;
};

// The engine's result code for "file is not a database" (also a wrong key).
[[nodiscard]] int sqlite_not_a_database_code();
// The page cipher's version text ("PRAGMA cipher_version"); empty when the engine linked is
// not SQLCipher.
[[nodiscard]] QString sqlite_cipher_version();
