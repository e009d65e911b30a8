// The local database files and their connections: the seven per-user files under
// "<data folder>data/...", the two per-room cache files, the nine global connections, the
// sessions every database routine runs in, the cipher switch that brings a file in line with
// Env_db_encrypt, the recovery from a file that is no database and the duplicate-key test.
//
// Connections stay open. Files are opened with the session's raw key (db_session_key), so an
// open derives nothing, but it still reads and checks the first page; a connection is opened
// once and kept for the session: the open and
// close calls of the stores (db_connect_session, db_disconnect_session, the search openers)
// are cheap no-ops on an open connection. Files are really closed by db_create_database (the
// file may be about to change), db_close_all, db_disconnect_chat_search (on a worker, see
// db_close_connection_later) and db_free_components.
//
// Threads: every connection has its own lock. A TNY_db_session holds it for as long as it
// lives, so two threads never run statements on one connection at once; a second thread
// waits for the first one's session to end. Several connections on one file (the chat search
// and chat list files have two each) are separate engine connections and may be used at
// the same time. db_create_database and db_set_password close every connection of their
// file before they change it: never call them, nor make or destroy a TNY_db_connection,
// while holding a session.
#pragma once

#include <QString>
#include <mutex>

#include "localdb/sqlite_db.h"

// One named connection: the file it is set to, its engine connection and its open-once mark.
class TNY_db_connection {
public:
    explicit TNY_db_connection(const QString& name);
    ~TNY_db_connection();
    TNY_db_connection(const TNY_db_connection&) = delete;
    TNY_db_connection& operator=(const TNY_db_connection&) = delete;

    [[nodiscard]] QString name() const { return name_; }
    // The file set by db_create_database (any thread).
    [[nodiscard]] QString database() const;
    [[nodiscard]] bool is_connected() const;
    // The open-once mark of a kept connection (any thread).
    [[nodiscard]] bool open_once_mark() const;

private:
    friend class TNY_db_session;
    friend struct TNY_db_connection_access;
    mutable std::recursive_mutex lock_;
    const QString name_;
    QString database_;
    bool mark_ = false;
    // The log mode and sync level were set since the file was opened.
    bool journal_set_ = false;
    TNY_sqlite_db db_;
};

// A session on one connection: holds the connection's lock while it lives and connects on
// demand with the cipher parameters of the current settings, as db_connect_session does
// (the log mode is set only when skip_journal is off; the sync level on every open). Statements
// made from db() must not outlive the session.
class TNY_db_session {
public:
    explicit TNY_db_session(TNY_db_connection& connection, bool skip_journal = true);
    TNY_db_session(const TNY_db_session&) = delete;
    TNY_db_session& operator=(const TNY_db_session&) = delete;

    [[nodiscard]] bool connected() const { return connected_; }
    explicit operator bool() const { return connected_; }
    [[nodiscard]] TNY_sqlite_db& db() { return connection_.db_; }
    [[nodiscard]] TNY_sqlite_statement prepare(const QString& sql) { return db().prepare(sql); }
    [[nodiscard]] TNY_sqlite_statement* kept(const char* sql) { return db().kept(sql); }
    bool exec(const QString& sql) { return db().exec(sql); }
    // The connect failure, or the connection's last engine error.
    [[nodiscard]] QString error() const;
    [[nodiscard]] QString path() const { return connection_.database_; }

private:
    TNY_db_connection& connection_;
    std::unique_lock<std::recursive_mutex> lock_;
    bool connected_ = false;
    QString connect_error_;
};

// ---- the engine objects ---------------------------------------------------------------------

// The nine global connections. They exist for the whole process; db_create_components and
// db_free_components start and end their use.
TNY_db_connection& link_connection();
TNY_db_connection& msg_connection();
TNY_db_connection& msg_usr_connection();
TNY_db_connection& chat_search_connection();
TNY_db_connection& addr_connection();
TNY_db_connection& collection_connection();
TNY_db_connection& chat_list_connection();
TNY_db_connection& chat_list_search_connection();
TNY_db_connection& chat_line_search_connection();
// Readers of the chat-line file beside chat_line_search_connection, for a search that reads
// its rows in parts at once (opened on their first use).
inline constexpr int kChatLinePartConnections = 3;
TNY_db_connection& chat_line_part_connection(int part);

// Program start (main window creation): nothing is open afterwards.
void db_create_components();
// Program end: closes every connection and clears every mark.
void db_free_components();

// ---- files ----------------------------------------------------------------------------------

// Sets the connection to the file (path trimmed), closing it first; creates an empty file
// when absent ("[db_create_database] <path>", type 3); refuses a file that is not writable
// ("[is_file_write_previliage-False] <path>", type 3, false); otherwise applies the cipher
// switch with the current Env_db_encrypt and answers true whatever the switch reports. The
// connection is left closed. Main thread at login, or the room cache's thread.
bool db_create_database(const QString& path, TNY_db_connection& connection);

// The cipher switch for the connection's file: with encryption on a plain file is
// enciphered in place, with it off an enciphered file is deciphered; rows are kept either
// way. The new file is written beside the old one and renamed over it, so a failure leaves
// the original untouched; it is logged ("[db_set_password-Aencrypt[-1|0] <path> [<status>]
// <message>", type 3) and answers false. False as well when the file does not exist. The
// flag is the current encryption setting; it only names the direction in the log line.
bool db_set_password(bool encrypt, TNY_db_connection& connection);

// The key every file is enciphered with while Env_db_encrypt is on: the raw form ("x'<hex>'") of
// a key derived once per user session from the password setting (PBKDF2-HMAC-SHA512, the page
// cipher's own cost) with a per-user salt kept in "<data folder>data/key_salt_<user id>"; the
// pass phrase itself while no usable salt can be kept. Files of the older form (keyed with the pass
// phrase) open once that way and are rekeyed in place. Any thread; the first call of a session
// takes the derivation's time.
[[nodiscard]] QByteArray db_session_key();
// The key the per-user files open with now: db_session_key while Env_db_encrypt is on, else
// empty. Any thread.
[[nodiscard]] QByteArray db_file_key();
// Starts deriving that key for a user about to log in (the saved id, at program start) on a
// thread of its own, so that the login's first open waits only for what is left of it. The
// login takes the result only when its user, password setting and salt file are the ones
// prepared; otherwise it derives its own. Nothing while encryption is off. Main thread;
// db_free_components waits for the derivation.
void db_prepare_session_key(const QString& user);
// The same for the user logging in now (own_user_id), and whether that key is ready: once it
// is, db_create_all_tables opens the files without deriving, so the login waits for this with
// its event loop running instead of inside the first open. True at once while encryption is
// off or no salt file can be named for the user (nothing to derive then). Main thread.
[[nodiscard]] bool db_login_key_ready();
// How long the last derivation took, in ms (0 before the first).
[[nodiscard]] int db_key_derivation_ms();

// What the cipher switch sees in a file: "<unencrypted>" (a plain database), "<encrypted>"
// (anything else with a full header) or "<unknown>" (missing, empty or shorter than a header).
[[nodiscard]] QString db_file_status(const QString& path);

// Opens a session: connects when closed and, unless skip_journal, runs "PRAGMA
// journal_mode=WAL" and "PRAGMA synchronous=NORMAL". True when connected. On failure logs
// "[db_connect_session]<message>[<path>]" (type 3); a file that is no database (or was
// enciphered under another password) is never deleted: it is renamed aside to
// "<file>.bad-<yyyymmddhhnnsszzz>" with one log line and an empty file takes its place.
bool db_connect_session(TNY_db_connection& connection, bool skip_journal);
// The close of a session: the connection is kept open (see the head comment). An absent
// connection is ignored. Never reports anything.
void db_disconnect_session(TNY_db_connection* connection);
// Really closes the connection (a trace line "[db_close] <name>" when it was open).
void db_close_connection(TNY_db_connection& connection);
// The same for a connection the window thread lets go of (a room's, the logout's): the
// engine's close, a checkpoint when it is the file's last connection, runs on the checkpoints'
// worker (see below), unless the program is ending; the connection may open again at once.
void db_close_connection_later(TNY_db_connection& connection);
// The checkpoint of a file's log, on a worker with a connection of its own (a commit on the
// window thread hands it here, so the window never waits for the disk); true when it is
// under way. When it copied the log whole, the committing connection (when it is one of
// these connections and not in use) starts the log again on the worker: that write waits for
// the disk to hold the new log's header, which the window's next commit would do otherwise.
// db_wait_checkpoints waits until those under way, and the closes of
// db_close_connection_later, have ended.
bool db_checkpoint_elsewhere(const QString& path, const QByteArray& key,
                             const TNY_sqlite_db* committed_on = nullptr);
void db_wait_checkpoints();
// Hands window-thread checkpoints to db_checkpoint_elsewhere and logs a sync of a local file
// that held the window thread for 50 ms or more ("[db_sync] <ms> ms on the window thread:
// <file>", type 3). Done by the first connect; again after a test changed either.
void db_install_sync_watch();
// Runs one statement without parameters and ignores any error.
void db_exec_quiet(TNY_db_connection& connection, const char* sql);

// The per-user files of the logged-in user (own_user_id), set by db_create_all_tables.
struct TNY_db_file_paths {
    QString msg, msg_usr, link, chat_search, chat_list, collection, addr;
};
[[nodiscard]] TNY_db_file_paths db_file_paths();

// Opens or creates the seven per-user files of the logged-in user in a fixed order and runs
// each file's schema step; a refused file or a failed step does not stop the others. True
// when the address file was set up. Refused (false, logged) when the user id is not a safe
// file-name part. Main thread, once after each login.
bool db_create_all_tables();

// Closes the nine connections in the order link, msg, msg_usr, chat search, addr,
// collection, chat list, chat list search, chat line search. Program end.
void db_close_all();

// Open-once openers: true at once while the mark is set; else a session with the
// skip-journal flag, the mark set when it succeeded.
bool db_connect_chat_search();
bool db_connect_collection();
bool db_connect_chat_list();
// The openers of the two search connections (kept open between searches).
void db_connect_chat_list_search();
void db_connect_chat_line_search();
// Logout: clears the chat-search mark and closes chat_search_connection (later, as above).
void db_disconnect_chat_search();

// The two cache files of a chat room: "<data folder>cache/chat/<room key>/db_file/" +
// "chat_room_<user id>.db" and "chat_collect_<user id>.db". Makes the "db_file" and "clip"
// folders of the room. False (nothing made) for a room key or user id that is not a safe
// file-name part, or when a folder cannot be made.
struct TNY_room_db_files {
    QString room_db, collect_db;
};
bool db_room_files(const QString& room_key, TNY_room_db_files* files);

// True when the lower-cased error text contains "duplicate", "primary key" or
// "unique constraint": the row is already stored, which no writer counts as a failure.
[[nodiscard]] bool is_duplicate_key_error(const QString& error_text);
