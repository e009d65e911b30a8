// Local database files, connections, sessions and the cipher switch.
#include "localdb/db_files.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <vector>

#include "config/dadi_config.h"
#include "core/builtin_keys.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/process_state.h"
#include "localdb/db_schema.h"
#include "localdb/line_word_index.h"
#include "localdb/sqlite_log_writes.h"
#include "model/chat_search_writer.h"
#include "platform/context_post.h"

namespace {

// Every connection object, for the cipher switch, which must close all of a file's
// connections before it replaces the file.
std::mutex g_registry_lock;
std::vector<TNY_db_connection*>& registry() {
    static std::vector<TNY_db_connection*> all;
    return all;
}

// Held by db_create_database and db_set_password (before any connection lock), so that two
// file changes never wait for each other's connections.
std::mutex g_setup_lock;

std::mutex g_paths_lock;
TNY_db_file_paths g_paths;

const QByteArray kPlainHeader("SQLite format 3\0", 16);

QString same_file_key(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString with_slash(QString dir) {
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

// ---- the session key ----
// Every file used to be keyed with the pass phrase itself, which the page cipher derives
// again (some 100 ms) at every open: 4,000 room files made a login of minutes. The pass
// phrase is now derived once per user session, at the page cipher's own cost, with a salt
// kept beside the user's files, and files are opened with the raw form of that key.

constexpr int kKeyIterations = 256000;
constexpr int kKeyBytes = 32;
constexpr int kSaltBytes = 16;

// The derivation's rounds. The sanitizer builds (the test builds) take a lower count from
// NYX_TEST_KEY_ROUNDS: their programs log in thousands of times, and under the sanitizers'
// allocator each derivation costs half a second. The files stay enciphered; the shipped
// build has no such setting.
int key_iterations() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    bool ok = false;
    const int rounds = qEnvironmentVariableIntValue("NYX_TEST_KEY_ROUNDS", &ok);
    if (ok && rounds > 0) return rounds;
#endif
    return kKeyIterations;
}

struct TSessionKey {
    QString user, password;
    QByteArray raw;
    // Set at program start, login and program end: the folders may have moved since.
    bool stale = true;
};
std::mutex g_key_lock;
TSessionKey g_key;

// A derivation started before the login (db_prepare_session_key) for the user, password and
// salt file it names; taken by the next derivation that asks for the same three.
struct TPendingKey {
    QString user, password, salt_path;
    std::shared_future<QByteArray> raw;
};
TPendingKey g_pending;  // guarded by g_key_lock
// How long the last derivation took.
std::atomic<int> g_derivation_ms{0};

// Its calls run one after the other.
struct TOneThreadPool : QThreadPool {
    TOneThreadPool() { setMaxThreadCount(1); }
};

QThreadPool& key_pool() {
    static TOneThreadPool pool;
    return pool;
}

QThreadPool& checkpoint_pool() {
    static TOneThreadPool pool;
    return pool;
}
std::mutex g_checkpoint_lock;
QSet<QString> g_checkpoints_due;  // guarded by g_checkpoint_lock

// A sync that held the window thread is written to the log, to be found beside a frozen
// moment.
void note_slow_sync(const char* path, int ms) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    add_log(QStringLiteral("[db_sync] %1 ms on the window thread: %2")
                .arg(ms)
                .arg(QString::fromUtf8(path)),
            3);
}

void install_checkpoint_handoff() {
    static const bool installed = [] {
        db_install_sync_watch();
        return true;
    }();
    (void)installed;
}

bool on_window_thread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The close of a file's last connection copies its log into the file and waits for the disk:
// on the window thread it goes to the checkpoints' worker, unless the program is ending.
void close_engine(TNY_sqlite_db& db) {
    if (!on_window_thread() || main_closing_flag.load()) {
        db.close();
        return;
    }
    if (std::function<void()> close = db.close_later())
        start_in_pool(&checkpoint_pool(), std::move(close));
}

void forget_session_key() {
    std::lock_guard guard(g_key_lock);
    g_key.stale = true;
}
// Held while a file of the older form is rekeyed, so that two connections on one file never
// rekey it at once.
std::mutex g_rekey_lock;

QString salt_path_of(const QString& user) {
    if (!is_safe_path_name(user)) return {};
    return with_slash(get_home_db_dir(false)) + "data/key_salt_" + user;
}

QString salt_path() {
    return salt_path_of(own_user_id());
}

// The user's salt, made on first use (owner-only, never replaced: the files depend on it);
// empty when it can neither be read nor made.
QByteArray read_or_make_salt(const QString& path) {
    QFile in(path);
    if (in.open(QIODevice::ReadOnly)) {
        const QByteArray salt = in.read(kSaltBytes + 1);
        return salt.size() == kSaltBytes ? salt : QByteArray();
    }
    force_dirs(QFileInfo(path).path());
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1) return {};
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return {};
    const bool ok = ::write(fd, salt.constData(), kSaltBytes) == kSaltBytes && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) ::unlink(name.constData());
    return ok ? salt : QByteArray();
}

QByteArray derive_raw_key(const QString& password, const QByteArray& salt) {
    QElapsedTimer clock;
    clock.start();
    const QByteArray pass = password.toUtf8();
    unsigned char key[kKeyBytes];
    if (PKCS5_PBKDF2_HMAC(pass.constData(), int(pass.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), key_iterations(), EVP_sha512(), kKeyBytes, key) != 1)
        return {};
    const QByteArray raw =
        "x'" + QByteArray(reinterpret_cast<const char*>(key), kKeyBytes).toHex() + "'";
    OPENSSL_cleanse(key, sizeof key);
    g_derivation_ms.store(int(clock.elapsed()));
    return raw;
}

// The key of the user's files whether or not they are enciphered now: the raw session key,
// or the pass phrase itself while no salt can be kept (no user yet, folder not writable).
QByteArray session_key() {
    const QString password = builtin_keys()->db_password;
    const QString user = own_user_id();
    std::lock_guard guard(g_key_lock);
    if (g_key.stale || g_key.raw.isEmpty() || g_key.user != user || g_key.password != password) {
        const QString path = salt_path();
        QByteArray raw;
        if (g_pending.raw.valid() && g_pending.user == user && g_pending.password == password &&
            g_pending.salt_path == path && !path.isEmpty()) {
            raw = g_pending.raw.get();  // the rest of a derivation already under way
        } else {
            // A derivation for another user may still be making its salt file.
            if (g_pending.raw.valid()) g_pending.raw.wait();
            const QByteArray salt = path.isEmpty() ? QByteArray() : read_or_make_salt(path);
            raw = salt.isEmpty() ? QByteArray() : derive_raw_key(password, salt);
        }
        g_pending = {};
        g_key = {user, password, raw, false};
    }
    return g_key.raw.isEmpty() ? password.toUtf8() : g_key.raw;
}

// Opens the file under the session key. A file of the older form opens with the pass phrase
// once and is rekeyed in place; it is never moved or copied for that. A file that opens with
// neither key keeps the error of the first open (not a database).
bool open_keyed(TNY_sqlite_db& db, const QString& path) {
    const QByteArray key = db_file_key();
    if (db.open(path, key, true)) return true;
    const QByteArray old = builtin_keys()->db_password.toUtf8();
    if (key.isEmpty() || key == old || db.error_code() != sqlite_not_a_database_code())
        return false;
    std::lock_guard guard(g_rekey_lock);
    // Another connection on the file may have rekeyed it meanwhile.
    if (db.open(path, key, true)) return true;
    TNY_sqlite_db older;
    if (!older.open(path, old, false)) return db.open(path, key, true);
    older.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const bool rekeyed = older.rekey(key);
    add_log("[db_connect_session] " + QString(rekeyed ? "rekeyed " : "rekey failed ") + path +
                (rekeyed ? QString() : " " + older.error()),
            3);
    older.close();
    // A file that could not be rekeyed stays in use under its old key.
    return db.open(path, rekeyed ? key : old, true);
}

void remove_side_files(const QString& path) {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) QFile::remove(path + suffix);
}

// Takes a file that is no database out of use without losing it: renamed aside with its
// write-ahead log, an empty file left in its place.
void move_aside(const QString& path) {
    // A connection of the file's may still be closing on the checkpoints' worker.
    db_wait_checkpoints();
    const QString aside = path + ".bad-" + get_now_stamp(true);
    if (!QFile::rename(path, aside)) {
        add_log("[db_connect_session] cannot move aside " + path, 3);
        return;
    }
    if (QFileInfo::exists(path + "-wal")) QFile::rename(path + "-wal", aside + "-wal");
    QFile::remove(path + "-shm");
    QFile empty(path);
    empty.open(QIODevice::WriteOnly);
    add_log("[db_connect_session] not a database, moved aside to " + aside, 3);
}

bool sync_file(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The copy numbers the lines' rowids afresh, so a word index that came with it is made again
// from its lines (on a connection of its own: the copy's catalogue was written behind the
// exporting connection's back). True when there is none.
bool rebuild_line_index(const QString& path, const QByteArray& key, QString* message) {
    TNY_sqlite_db db;
    bool ok = db.open(path, key, false);
    if (ok && !db.scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                        "name = 'tbl_chat_line_fts'"))
                   .isEmpty())
        ok = db.exec(
            QStringLiteral("INSERT INTO tbl_chat_line_fts (tbl_chat_line_fts) VALUES ('rebuild')"));
    if (!ok) {
        *message = db.error();
        return false;
    }
    // The word index numbers the lines by their rowids as well: the next open makes it again,
    // in the background.
    return line_word_index_state(db) == TNY_line_words::none || drop_line_word_index(db, message);
}

// Copies the whole database into a new file under the other key (sqlcipher_export), after a
// checkpoint, and renames it over the original; the source opens with the first key that fits. The
// original is touched only by the rename.
bool rewrite_file(const QString& path, const QList<QByteArray>& from_keys, const QByteArray& to_key,
                  QString* message) {
    const QString tmp = path + ".cipher-tmp";
    // The word index's fill writes on a connection of its own: it ends before the file is copied
    // and goes on at the file's next schema step.
    stop_line_word_index_fill(path);
    QFile::remove(tmp);
    remove_side_files(tmp);
    bool ok = false;
    {
        // The attached file inherits the open flags: it must be allowed to create.
        TNY_sqlite_db src;
        bool opened = false;
        for (const QByteArray& key : from_keys)
            if ((opened = src.open(path, key, true))) break;
        if (!opened) {
            *message = src.error();
            return false;
        }
        src.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const QString mode = src.scalar(QStringLiteral("PRAGMA journal_mode")).toLower();
        TNY_sqlite_statement attach =
            src.prepare(QStringLiteral("ATTACH DATABASE :file AS ny_export KEY :key"));
        // A zero-length blob key attaches the new file without a cipher.
        ok = attach.bind("file", tmp) && attach.bind("key", to_key) && attach.exec();
        if (!ok) *message = attach.error();
        if (ok && !(ok = src.exec(QStringLiteral("SELECT sqlcipher_export('ny_export')"))))
            *message = src.error();
        if (ok && mode == QLatin1String("wal") &&
            !(ok = src.exec(QStringLiteral("PRAGMA ny_export.journal_mode=WAL"))))
            *message = src.error();
        src.exec(QStringLiteral("DETACH DATABASE ny_export"));
    }
    if (ok) ok = rebuild_line_index(tmp, to_key, message);
    if (ok && !(ok = sync_file(tmp))) *message = QStringLiteral("cannot write ") + tmp;
    if (ok) {
        remove_side_files(path);
        ok = std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) ==
             0;
        if (!ok) *message = QStringLiteral("cannot rename ") + tmp;
    }
    if (!ok) {
        QFile::remove(tmp);
        remove_side_files(tmp);
    }
    return ok;
}

}  // namespace

// Internal steps that need the connection's members; callers hold the connection's lock.
struct TNY_db_connection_access {
    static bool connect(TNY_db_connection& c, bool skip_journal, QString* error);
    static void close(TNY_db_connection& c);
    static void close_later(TNY_db_connection& c);
    static void close_others_on(const QString& path, const TNY_db_connection& self);
    static bool cipher_switch(bool encrypt, TNY_db_connection& c);
    static bool restart_log(const TNY_sqlite_db* committed_on, const QString& path, int frames,
                            TNY_sqlite_db& reader);
    static std::recursive_mutex& lock(TNY_db_connection& c) { return c.lock_; }
    static bool& mark(TNY_db_connection& c) { return c.mark_; }
    static QString& database(TNY_db_connection& c) { return c.database_; }
};

bool TNY_db_connection_access::connect(TNY_db_connection& c, bool skip_journal, QString* error) {
    QString message;
    const bool opening = !c.db_.is_open();
    if (opening) install_checkpoint_handoff();
    if (opening) {
        if (c.database_.isEmpty()) {
            message = QStringLiteral("no database file set on ") + c.name_;
        } else if (!open_keyed(c.db_, c.database_)) {
            message = c.db_.error();
            add_log("[db_connect_session]" + message + "[" + c.database_ + "]", 3);
            if (c.db_.error_code() == sqlite_not_a_database_code()) move_aside(c.database_);
            if (error) *error = message;
            return false;
        }
    }
    // The log mode is stored in the file, the sync level is not: a quick connection still asks
    // for NORMAL when it opens (an open transaction refuses the change), or each commit of a WAL
    // file would wait for the disk. Both hold for as long as the file stays open, so a session
    // asks once per open, not once per page.
    if (opening) c.journal_set_ = false;
    const bool set_journal = !skip_journal && !c.journal_set_;
    const bool set_sync = set_journal || opening;
    if (message.isEmpty() && set_sync &&
        !((!set_journal || c.db_.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) &&
          c.db_.exec(QStringLiteral("PRAGMA synchronous=NORMAL")))) {
        message = c.db_.error();
        c.db_.close();
    } else if (message.isEmpty() && set_journal) {
        c.journal_set_ = true;
    }
    if (!message.isEmpty()) {
        add_log("[db_connect_session]" + message + "[" + c.database_ + "]", 3);
        if (error) *error = message;
        return false;
    }
    return true;
}

void TNY_db_connection_access::close(TNY_db_connection& c) {
    if (!c.db_.is_open()) return;
    c.db_.close();
    add_log("[db_close] " + c.name_, 0);
}

void TNY_db_connection_access::close_later(TNY_db_connection& c) {
    if (!c.db_.is_open()) return;
    close_engine(c.db_);
    add_log("[db_close] " + c.name_, 0);
}

// On the checkpoints' worker, after a checkpoint copied the log whole: the connection that
// committed starts it again while its users are held off. A connection in use is not waited
// for: false then (the reader still open). The reader's read keeps every other commit from
// starting the log until the connection is held.
bool TNY_db_connection_access::restart_log(const TNY_sqlite_db* committed_on, const QString& path,
                                           int frames, TNY_sqlite_db& reader) {
    for (int attempt = 0; attempt < 25; ++attempt) {
        if (attempt > 0) QThread::msleep(2);
        TNY_db_connection* found = nullptr;
        std::unique_lock<std::recursive_mutex> held;
        {
            // A connection leaves the registry before it is destroyed, and its destructor then
            // waits for the lock taken here.
            std::lock_guard guard(g_registry_lock);
            for (TNY_db_connection* c : registry())
                if (&c->db_ == committed_on) found = c;
            if (!found) return false;
            held = std::unique_lock(found->lock_, std::try_to_lock);
        }
        if (!held.owns_lock()) continue;
        if (found->db_.is_open() && found->db_.path() == path)
            found->db_.restart_log(frames, &reader);
        reader.close();
        return true;
    }
    return false;
}

void TNY_db_connection_access::close_others_on(const QString& path, const TNY_db_connection& self) {
    const QString key = same_file_key(path);
    std::lock_guard guard(g_registry_lock);
    for (TNY_db_connection* other : registry()) {
        if (other == &self) continue;
        std::lock_guard other_guard(other->lock_);
        // The line search keeps the chat list file attached as "listdb".
        const char* attached =
            other->db_.is_open() ? sqlite3_db_filename(other->db_.handle(), "listdb") : nullptr;
        if ((!other->database_.isEmpty() && same_file_key(other->database_) == key) ||
            (attached && *attached && same_file_key(QString::fromUtf8(attached)) == key))
            close(*other);
    }
}

bool TNY_db_connection_access::cipher_switch(bool encrypt, TNY_db_connection& c) {
    const QString path = c.database_;
    if (path.isEmpty() || !QFileInfo::exists(path)) return false;
    close(c);
    const QString status = db_file_status(path);
    const bool enciphered = status == QLatin1String("<encrypted>");
    // An empty file needs nothing: its first write under the session's key enciphers it.
    const bool change = encrypt ? !enciphered && QFileInfo(path).size() > 0 : enciphered;
    if (!change) return true;
    // Connections of the file that are still closing go first: the file is replaced below.
    db_wait_checkpoints();
    close_others_on(path, c);
    const QByteArray key = session_key();
    QString message;
    // A file still keyed the older way is deciphered with the pass phrase itself.
    const QList<QByteArray> from =
        encrypt ? QList<QByteArray>{QByteArray()}
                : QList<QByteArray>{key, builtin_keys()->db_password.toUtf8()};
    if (rewrite_file(path, from, encrypt ? key : QByteArray(), &message)) return true;
    add_log("[db_set_password-Aencrypt[" + QString(encrypt ? "-1" : "0") + "] " + path + " [" +
                status + "] " + message,
            3);
    return false;
}

// ---- connection and session -----------------------------------------------------------------

TNY_db_connection::TNY_db_connection(const QString& name) : name_(name) {
    std::lock_guard guard(g_registry_lock);
    registry().push_back(this);
}

TNY_db_connection::~TNY_db_connection() {
    {
        std::lock_guard guard(g_registry_lock);
        auto& all = registry();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    std::lock_guard guard(lock_);
    db_.close();
}

QString TNY_db_connection::database() const {
    std::lock_guard guard(lock_);
    return database_;
}

bool TNY_db_connection::is_connected() const {
    std::lock_guard guard(lock_);
    return db_.is_open();
}

bool TNY_db_connection::open_once_mark() const {
    std::lock_guard guard(lock_);
    return mark_;
}

TNY_db_session::TNY_db_session(TNY_db_connection& connection, bool skip_journal)
    : connection_(connection), lock_(connection.lock_) {
    connected_ = TNY_db_connection_access::connect(connection_, skip_journal, &connect_error_);
}

QString TNY_db_session::error() const {
    return connected_ ? connection_.db_.error() : connect_error_;
}

// ---- the engine objects ---------------------------------------------------------------------

namespace {

struct TNY_db_globals {
    TNY_db_connection link{QStringLiteral("link_connection")};
    TNY_db_connection msg{QStringLiteral("msg_connection")};
    TNY_db_connection msg_usr{QStringLiteral("msg_usr_connection")};
    TNY_db_connection chat_search{QStringLiteral("chat_search_connection")};
    TNY_db_connection addr{QStringLiteral("addr_connection")};
    TNY_db_connection collection{QStringLiteral("collection_connection")};
    TNY_db_connection chat_list{QStringLiteral("chat_list_connection")};
    TNY_db_connection chat_list_search{QStringLiteral("chat_list_search_connection")};
    TNY_db_connection chat_line_search{QStringLiteral("chat_line_search_connection")};
    TNY_db_connection chat_line_parts[kChatLinePartConnections] = {
        TNY_db_connection{QStringLiteral("chat_line_part_connection_1")},
        TNY_db_connection{QStringLiteral("chat_line_part_connection_2")},
        TNY_db_connection{QStringLiteral("chat_line_part_connection_3")}};

    // The order of db_close_all.
    TNY_db_connection* all[12] = {&link,
                                  &msg,
                                  &msg_usr,
                                  &chat_search,
                                  &addr,
                                  &collection,
                                  &chat_list,
                                  &chat_list_search,
                                  &chat_line_search,
                                  &chat_line_parts[0],
                                  &chat_line_parts[1],
                                  &chat_line_parts[2]};
};

TNY_db_globals& globals() {
    static TNY_db_globals g;
    return g;
}

bool open_once(TNY_db_connection& c) {
    std::lock_guard guard(TNY_db_connection_access::lock(c));
    bool& mark = TNY_db_connection_access::mark(c);
    if (mark) return true;
    mark = TNY_db_connection_access::connect(c, true, nullptr);
    return mark;
}

}  // namespace

TNY_db_connection& link_connection() {
    return globals().link;
}
TNY_db_connection& msg_connection() {
    return globals().msg;
}
TNY_db_connection& msg_usr_connection() {
    return globals().msg_usr;
}
TNY_db_connection& chat_search_connection() {
    return globals().chat_search;
}
TNY_db_connection& addr_connection() {
    return globals().addr;
}
TNY_db_connection& collection_connection() {
    return globals().collection;
}
TNY_db_connection& chat_list_connection() {
    return globals().chat_list;
}
TNY_db_connection& chat_list_search_connection() {
    return globals().chat_list_search;
}
TNY_db_connection& chat_line_search_connection() {
    return globals().chat_line_search;
}
TNY_db_connection& chat_line_part_connection(int part) {
    return globals().chat_line_parts[part];
}

void db_create_components() {
    globals();
    forget_session_key();
}

namespace {

// Starts the derivation for the three on the key thread unless one for them is pending; one
// pending for another user is dropped (its task still ends on the key thread, which runs one
// at a time, so its salt file is made before this one starts). False when nothing can be
// derived for the user (no salt file can be named). The pending derivation's state: ready or
// under way.
bool start_pending_key(const QString& user, const QString& password, const QString& path,
                       bool* ready) {
    if (path.isEmpty()) return false;
    std::shared_ptr<std::promise<QByteArray>> promise;
    {
        std::lock_guard guard(g_key_lock);
        if (g_pending.raw.valid() && g_pending.user == user && g_pending.password == password &&
            g_pending.salt_path == path) {
            if (ready)
                *ready =
                    g_pending.raw.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            return true;
        }
        promise = std::make_shared<std::promise<QByteArray>>();
        g_pending = {user, password, path, promise->get_future().share()};
    }
    if (ready) *ready = false;
    start_in_pool(&key_pool(), [promise, password, path] {
        const QByteArray salt = read_or_make_salt(path);
        promise->set_value(salt.isEmpty() ? QByteArray() : derive_raw_key(password, salt));
    });
    return true;
}

}  // namespace

void db_prepare_session_key(const QString& user) {
    if (!config()->Env_db_encrypt || user.isEmpty()) return;
    start_pending_key(user, builtin_keys()->db_password, salt_path_of(user), nullptr);
}

bool db_login_key_ready() {
    if (!config()->Env_db_encrypt) return true;
    bool ready = true;
    if (!start_pending_key(own_user_id(), builtin_keys()->db_password, salt_path(), &ready))
        return true;
    return ready;
}

int db_key_derivation_ms() {
    return g_derivation_ms.load();
}

void db_free_components() {
    stop_line_word_index_fill();
    wait_for_pool(key_pool());
    db_wait_checkpoints();
    {
        std::lock_guard guard(g_key_lock);
        g_pending = {};
    }
    forget_session_key();
    for (TNY_db_connection* c : globals().all) {
        std::lock_guard guard(TNY_db_connection_access::lock(*c));
        TNY_db_connection_access::mark(*c) = false;
        TNY_db_connection_access::close(*c);
    }
}

// ---- files ----------------------------------------------------------------------------------

QString db_file_status(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<unknown>");
    const QByteArray head = f.read(16);
    if (head.size() < 16) return QStringLiteral("<unknown>");
    return head == kPlainHeader ? QStringLiteral("<unencrypted>") : QStringLiteral("<encrypted>");
}

bool db_create_database(const QString& path, TNY_db_connection& connection) {
    std::lock_guard setup(g_setup_lock);
    std::lock_guard guard(TNY_db_connection_access::lock(connection));
    TNY_db_connection_access::close(connection);
    const QString file = path.trimmed();
    TNY_db_connection_access::database(connection) = file;
    if (!QFileInfo::exists(file)) {
        add_log("[db_create_database] " + file, 3);
        TNY_sqlite_db create;
        create.open(file, {}, true);
    }
    if (!is_file_writable(file)) {
        add_log("[is_file_write_previliage-False] " + file, 3);
        return false;
    }
    TNY_db_connection_access::cipher_switch(config()->Env_db_encrypt, connection);
    return true;
}

QByteArray db_file_key() {
    if (!config()->Env_db_encrypt) return {};
    return session_key();
}

QByteArray db_session_key() {
    return session_key();
}

bool db_set_password(bool encrypt, TNY_db_connection& connection) {
    // A checkpoint's connection holds the file under the key it had.
    db_wait_checkpoints();
    std::lock_guard setup(g_setup_lock);
    std::lock_guard guard(TNY_db_connection_access::lock(connection));
    return TNY_db_connection_access::cipher_switch(encrypt, connection);
}

bool db_connect_session(TNY_db_connection& connection, bool skip_journal) {
    std::lock_guard guard(TNY_db_connection_access::lock(connection));
    return TNY_db_connection_access::connect(connection, skip_journal, nullptr);
}

void db_disconnect_session(TNY_db_connection*) {}

void db_close_connection(TNY_db_connection& connection) {
    std::lock_guard guard(TNY_db_connection_access::lock(connection));
    TNY_db_connection_access::close(connection);
}

void db_close_connection_later(TNY_db_connection& connection) {
    std::lock_guard guard(TNY_db_connection_access::lock(connection));
    TNY_db_connection_access::close_later(connection);
}

void db_install_sync_watch() {
    set_checkpoint_handoff(&db_checkpoint_elsewhere);
    set_slow_sync_observer(&note_slow_sync, 50);
}

bool db_checkpoint_elsewhere(const QString& path, const QByteArray& key,
                             const TNY_sqlite_db* committed_on) {
    if (path.isEmpty()) return false;
    {
        std::lock_guard guard(g_checkpoint_lock);
        if (g_checkpoints_due.contains(path)) return true;  // one is on its way
        g_checkpoints_due.insert(path);
    }
    // A passive checkpoint on another connection waits for no reader or writer of the file;
    // the log keeps every commit until it has been copied, so nothing waits on it either.
    // A checkpoint that waits for the writer (RESTART, TRUNCATE) would hold the window's
    // commits for its two waits for the disk, and the next commit would still sync the new
    // log's header: the log is started again here instead, by the connection that committed.
    start_in_pool(&checkpoint_pool(), [path, key, committed_on] {
        {
            // A read of the log as it is now: no other commit can start the log again while it
            // lasts (only a log no reader uses starts again).
            TNY_sqlite_db reader, db;
            const bool reading =
                committed_on && reader.open(path, key, false) &&
                reader.exec(QStringLiteral("BEGIN")) &&
                !reader.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).isEmpty();
            int frames = 0;
            const bool whole = db.open(path, key, false) && db.checkpoint_passive(&frames);
            // With the committing connection in use, this connection starts the log: its
            // write lock, once held, keeps every other commit from coming first. A commit
            // already under way then goes first, into the log as it is (the reader keeps it
            // from starting the log), and the write here merely follows it.
            if (whole && reading &&
                !TNY_db_connection_access::restart_log(committed_on, path, frames, reader))
                db.restart_log(-1, &reader, 250);
            db.close();
        }
        std::lock_guard guard(g_checkpoint_lock);
        g_checkpoints_due.remove(path);
    });
    return true;
}

void db_wait_checkpoints() {
    wait_for_pool(checkpoint_pool());
}

void db_exec_quiet(TNY_db_connection& connection, const char* sql) {
    TNY_db_session session(connection);
    if (session) session.exec(QString::fromUtf8(sql));
}

TNY_db_file_paths db_file_paths() {
    std::lock_guard guard(g_paths_lock);
    return g_paths;
}

bool db_create_all_tables() {
    add_log("[db_create_all_tables]", 3);
    forget_session_key();
    const QString user = own_user_id();
    if (!is_safe_path_name(user)) {
        add_log("[db_create_all_tables] no usable user id", 3);
        return false;
    }
    const QString root = with_slash(get_home_db_dir(false));
    const auto file = [&](const char* folder, const char* prefix) {
        const QString dir = root + QLatin1String(folder);
        force_dirs(dir);
        return dir + QLatin1String(prefix) + user + ".db";
    };
    TNY_db_file_paths p;
    p.msg = file("data/msg/", "msg_data_");
    p.msg_usr = file("data/msg/", "msg_data_usr_");
    p.link = file("data/link/", "link_data_");
    p.chat_search = file("data/chat/", "chat_data_");
    p.chat_list = file("data/chat/", "chat_list_");
    p.collection = file("data/collection/", "collection_data_");
    p.addr = file("data/addr/", "addr_data_");
    {
        std::lock_guard guard(g_paths_lock);
        g_paths = p;
    }

    if (db_create_database(p.msg, msg_connection()))
        db_create_table_or_index_of_msg(msg_connection());
    if (db_create_database(p.msg_usr, msg_usr_connection()))
        db_create_table_or_index_of_msg(msg_usr_connection());
    if (db_create_database(p.link, link_connection()))
        db_create_table_or_index_of_link(link_connection());
    if (db_create_database(p.chat_search, chat_search_connection()))
        db_create_table_or_index_of_chat_search(chat_search_connection());
    if (db_create_database(p.chat_list, chat_list_connection()))
        db_create_table_or_index_of_chat_list(chat_list_connection());
    db_create_database(p.chat_search, chat_line_search_connection());
    for (int i = 0; i < kChatLinePartConnections; ++i)
        db_create_database(p.chat_search, chat_line_part_connection(i));
    db_create_database(p.chat_list, chat_list_search_connection());
    if (db_create_database(p.collection, collection_connection()))
        db_create_table_or_index_of_collection(collection_connection());
    bool addr_ok = false;
    if (db_create_database(p.addr, addr_connection()))
        addr_ok = db_create_table_or_index_of_addr(addr_connection());
    return addr_ok;
}

void db_close_all() {
    // The window thread's search rows still queued go into the file before it closes.
    stop_chat_search_writer(10000);
    stop_line_word_index_fill();
    db_wait_checkpoints();
    for (TNY_db_connection* c : globals().all) db_close_connection(*c);
}

bool db_connect_chat_search() {
    return open_once(chat_search_connection());
}

bool db_connect_collection() {
    return open_once(collection_connection());
}

bool db_connect_chat_list() {
    return open_once(chat_list_connection());
}

void db_connect_chat_list_search() {
    db_connect_session(chat_list_search_connection(), true);
}

void db_connect_chat_line_search() {
    db_connect_session(chat_line_search_connection(), true);
}

void db_disconnect_chat_search() {
    // Rows queued by the window thread belong to this user's file: they go in first.
    stop_chat_search_writer(10000);
    stop_line_word_index_fill();
    TNY_db_connection& c = chat_search_connection();
    std::lock_guard guard(TNY_db_connection_access::lock(c));
    TNY_db_connection_access::mark(c) = false;
    TNY_db_connection_access::close_later(c);
}

bool db_room_files(const QString& room_key, TNY_room_db_files* files) {
    const QString user = own_user_id();
    if (!is_safe_path_name(room_key) || !is_safe_path_name(user)) return false;
    const QString room = with_slash(get_home_db_dir(false)) + "cache/chat/" + room_key + "/";
    if (!force_dirs(room + "db_file") || !force_dir(room + "clip")) return false;
    if (files) {
        files->room_db = room + "db_file/chat_room_" + user + ".db";
        files->collect_db = room + "db_file/chat_collect_" + user + ".db";
    }
    return true;
}

bool is_duplicate_key_error(const QString& error_text) {
    const QString t = error_text.toLower();
    return t.contains(QLatin1String("duplicate")) || t.contains(QLatin1String("primary key")) ||
           t.contains(QLatin1String("unique constraint"));
}
