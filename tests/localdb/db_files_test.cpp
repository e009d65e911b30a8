// Per-user and per-room files, sessions, the cipher switch, recovery and the connections'
// locks, on real files in a temporary folder.
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "localdb/chat_room_db.h"
#include "localdb/db_schema.h"
#include "localdb/sqlite_log_writes.h"
#include "localdb_fixture.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"

namespace {

const QByteArray kPlainHeader("SQLite format 3\0", 16);

QStringList all_paths(const TNY_db_file_paths& p) {
    return {p.msg, p.msg_usr, p.link, p.chat_search, p.chat_list, p.collection, p.addr};
}

QStringList files_under(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next();
    out.sort();
    return out;
}

// A plain file in WAL mode with rows.
void make_plain_file(const QString& path, int rows) {
    TNY_sqlite_db db;
    ASSERT_TRUE(db.open(path, {}, true));
    ASSERT_TRUE(db.exec("PRAGMA journal_mode=WAL"));
    ASSERT_TRUE(db.exec("CREATE TABLE t (k text)"));
    for (int i = 0; i < rows; ++i) {
        TNY_sqlite_statement st = db.prepare("INSERT INTO t VALUES (:k)");
        ASSERT_TRUE(st.bind("k", QString::number(i)) && st.exec());
    }
}

TEST_F(LocalDb, FirstLoginMakesSevenEncipheredWalFilesAndASecondChangesNothing) {
    ASSERT_TRUE(db_create_all_tables());
    const TNY_db_file_paths p = db_file_paths();
    EXPECT_EQ(p.msg, root + "data/msg/msg_data_kim01.db");
    EXPECT_EQ(p.msg_usr, root + "data/msg/msg_data_usr_kim01.db");
    EXPECT_EQ(p.link, root + "data/link/link_data_kim01.db");
    EXPECT_EQ(p.chat_search, root + "data/chat/chat_data_kim01.db");
    EXPECT_EQ(p.chat_list, root + "data/chat/chat_list_kim01.db");
    EXPECT_EQ(p.collection, root + "data/collection/collection_data_kim01.db");
    EXPECT_EQ(p.addr, root + "data/addr/addr_data_kim01.db");

    // The schema session keeps synchronous NORMAL.
    {
        TNY_db_session s(msg_connection());
        ASSERT_TRUE(s);
        EXPECT_EQ(s.db().scalar("PRAGMA synchronous"), "1");
    }
    db_close_all();
    for (const QString& path : all_paths(p)) {
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        EXPECT_EQ(head(path).size(), 16);
        EXPECT_NE(head(path), kPlainHeader) << path.toStdString();
        EXPECT_EQ(column(path, "PRAGMA journal_mode", key()), QStringList{"wal"});
        EXPECT_EQ(column(path, "SELECT count(*) FROM sqlite_master", {}).value(0),
                  "open failed: file is encrypted or is not a database");
    }

    const auto snapshot = [&] {
        QStringList s = files_under(root + "data");
        for (const QString& path : all_paths(p))
            s << column(path, "SELECT type || ' ' || name FROM sqlite_master ORDER BY name", key());
        s << column(p.addr, "SELECT count(*) FROM tbl_group", key());
        return s;
    };
    const QStringList first = snapshot();
    const int creates = log_lines().filter("[db_create_database] ").size();
    EXPECT_EQ(creates, 7);

    ASSERT_TRUE(db_create_all_tables());
    db_close_all();
    EXPECT_EQ(snapshot(), first);
    EXPECT_EQ(log_lines().filter("[db_create_database] ").size(), creates);
}

TEST_F(LocalDb, RoomFilesLieInTheRoomFolderAndRefuseUnsafeKeys) {
    TNY_room_db_files f;
    ASSERT_TRUE(db_room_files("R_2024_01", &f));
    EXPECT_EQ(f.room_db, root + "cache/chat/R_2024_01/db_file/chat_room_kim01.db");
    EXPECT_EQ(f.collect_db, root + "cache/chat/R_2024_01/db_file/chat_collect_kim01.db");
    EXPECT_TRUE(QFileInfo(root + "cache/chat/R_2024_01/clip").isDir());

    TNY_db_connection room("room"), collect("collect");
    ASSERT_TRUE(db_create_database(f.room_db, room));
    ASSERT_TRUE(db_connect_session(room, false));
    EXPECT_TRUE(db_create_table_or_index_of_chat_room(room));
    ASSERT_TRUE(db_create_database(f.collect_db, collect));
    ASSERT_TRUE(db_connect_session(collect, false));
    EXPECT_TRUE(db_create_table_or_index_of_chat_collect(collect));
    db_close_connection(room);
    db_close_connection(collect);
    EXPECT_NE(head(f.room_db), kPlainHeader);
    EXPECT_EQ(column(f.room_db, "PRAGMA journal_mode", key()), QStringList{"wal"});
    EXPECT_EQ(column(f.collect_db, "SELECT name FROM sqlite_master WHERE type='table'", key()),
              QStringList{"tbl_collect"});

    for (const char* bad : {"", "..", "../kim", "a/b", "a\\b", "x\ny"})
        EXPECT_FALSE(db_room_files(bad, &f)) << bad;
    EXPECT_FALSE(QFileInfo::exists(root + "cache/kim"));
}

TEST_F(LocalDb, CipherSwitchEnciphersAndDeciphersInPlaceKeepingRows) {
    const QString path = root + "plain.db";
    make_plain_file(path, 50);
    TNY_db_connection c("t");

    ASSERT_TRUE(db_create_database(path, c));  // setting on: enciphered
    EXPECT_NE(head(path), kPlainHeader);
    EXPECT_EQ(db_file_status(path), "<encrypted>");
    EXPECT_EQ(column(path, "SELECT count(*) FROM t", key()), QStringList{"50"});
    EXPECT_EQ(column(path, "PRAGMA journal_mode", key()), QStringList{"wal"});
    {
        TNY_db_session s(c);
        ASSERT_TRUE(s) << s.error().toStdString();
        EXPECT_EQ(s.db().scalar("SELECT max(CAST(k AS integer)) FROM t"), "49");
    }
    // Already enciphered: left alone.
    const QByteArray enciphered = bytes(path);
    ASSERT_TRUE(db_create_database(path, c));
    EXPECT_EQ(bytes(path), enciphered);

    set_encrypt(false);
    ASSERT_TRUE(db_create_database(path, c));
    EXPECT_EQ(head(path), kPlainHeader);
    EXPECT_EQ(column(path, "SELECT count(*) FROM t", {}), QStringList{"50"});
    EXPECT_EQ(column(path, "PRAGMA journal_mode", {}), QStringList{"wal"});
    EXPECT_FALSE(QFileInfo::exists(path + ".cipher-tmp"));
    EXPECT_FALSE(logged("[db_set_password"));
}

TEST_F(LocalDb, AFileKeyedWithThePassPhraseOpensKeepsItsRowsAndIsRekeyedInPlace) {
    const QString path = root + "older.db";
    const QByteArray phrase = builtin_keys()->db_password.toUtf8();
    {
        TNY_sqlite_db db;
        ASSERT_TRUE(db.open(path, phrase, true));
        ASSERT_TRUE(db.exec("PRAGMA journal_mode=WAL") && db.exec("CREATE TABLE t (k text)"));
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(db.exec(QString("INSERT INTO t VALUES ('%1')").arg(i)));
    }
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);

    TNY_db_connection c("older");
    ASSERT_TRUE(db_create_database(path, c));
    {
        TNY_db_session s(c, false);
        ASSERT_TRUE(s) << s.error().toStdString();
        EXPECT_EQ(s.db().scalar("SELECT count(*) FROM t"), "20");
        ASSERT_TRUE(s.exec("INSERT INTO t VALUES ('after')"));
    }
    db_close_connection(c);

    EXPECT_TRUE(key().startsWith("x'")) << key().size();
    EXPECT_EQ(column(path, "SELECT count(*) FROM t", key()), QStringList{"21"});
    EXPECT_TRUE(column(path, "SELECT count(*) FROM t", phrase).value(0).startsWith("open failed"));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, not a copy
    EXPECT_EQ(QDir(root).entryList({"older.db*"}, QDir::Files), QStringList{"older.db"});
    EXPECT_TRUE(logged("[db_connect_session] rekeyed " + path));

    // Reopening takes the raw key at once: nothing more to rekey.
    ASSERT_TRUE(db_connect_session(c, true));
    db_close_connection(c);
    EXPECT_EQ(log_lines().filter("rekeyed").size(), 1);
}

TEST_F(LocalDb, TheSessionKeyIsRawPerUserWithAnOwnerOnlySalt) {
    const QByteArray kim = key();
    EXPECT_EQ(kim.size(), 67);  // x'<64 hex digits>'
    EXPECT_EQ(key(), kim);
    const QFileInfo salt(root + "data/key_salt_kim01");
    EXPECT_EQ(salt.size(), 16);
    EXPECT_EQ(salt.permissions() &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    set_own_user_id("lee02");
    EXPECT_NE(key(), kim);
    set_own_user_id("kim01");
    EXPECT_EQ(key(), kim);
    // Without a user whose salt can be kept, the pass phrase itself.
    set_own_user_id("");
    EXPECT_EQ(key(), builtin_keys()->db_password.toUtf8());
}

TEST_F(LocalDb, SwitchClosesOtherConnectionsOfTheFileFirst) {
    const QString path = root + "shared.db";
    make_plain_file(path, 3);
    TNY_db_connection a("a"), b("b");
    set_encrypt(false);
    ASSERT_TRUE(db_create_database(path, a));
    ASSERT_TRUE(db_create_database(path, b));
    ASSERT_TRUE(db_connect_session(b, true));
    set_encrypt(true);
    ASSERT_TRUE(db_set_password(true, a));
    EXPECT_FALSE(b.is_connected());  // it would still see the replaced plain file
    TNY_db_session s(b);
    ASSERT_TRUE(s);
    TNY_sqlite_statement st = s.prepare("INSERT INTO t VALUES (:k)");
    ASSERT_TRUE(st.bind("k", "after") && st.exec());
    EXPECT_EQ(column(path, "SELECT count(*) FROM t", key()), QStringList{"4"});
}

TEST_F(LocalDb, AFailedSwitchLeavesTheOriginalUntouched) {
    // Enciphered under another password, then deciphering is asked for.
    const QString other = root + "other.db";
    {
        TNY_sqlite_db db;
        ASSERT_TRUE(db.open(other, "another password", true));
        ASSERT_TRUE(db.exec("CREATE TABLE t (k text)"));
    }
    // Too short to be a database, enciphering asked for.
    const QString shortfile = root + "short.db";
    {
        QFile f(shortfile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a db");
    }
    const struct {
        QString path;
        bool encrypt;
        const char* line;
    } cases[] = {{other, false, "[db_set_password-Aencrypt[0] "},
                 {shortfile, true, "[db_set_password-Aencrypt[-1] "}};
    for (const auto& k : cases) {
        const QByteArray before = bytes(k.path);
        TNY_db_connection c("t");
        set_encrypt(k.encrypt);
        EXPECT_TRUE(db_create_database(k.path, c));  // true whatever the switch reports
        EXPECT_FALSE(db_set_password(k.encrypt, c));
        EXPECT_EQ(bytes(k.path), before) << k.line;
        EXPECT_FALSE(QFileInfo::exists(k.path + ".cipher-tmp"));
        EXPECT_TRUE(logged(QString(k.line) + k.path)) << log_lines().join('\n').toStdString();
    }
    TNY_db_connection missing("m");
    EXPECT_FALSE(db_set_password(true, missing));
}

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path) : path_(path) {
        ::chmod(QFile::encodeName(path).constData(), 0444);
        // Mode bits do not stop root; the immutable attribute does.
        if (::geteuid() == 0)
            immutable_ = QProcess::execute("chattr", {"+i", path}) == 0;
        else
            immutable_ = true;
    }
    ~ReadOnlyFile() {
        if (::geteuid() == 0) QProcess::execute("chattr", {"-i", path_});
        ::chmod(QFile::encodeName(path_).constData(), 0644);
    }
    [[nodiscard]] bool works() const { return immutable_; }

private:
    QString path_;
    bool immutable_ = false;
};

TEST_F(LocalDb, AReadOnlyFileIsRefusedAndTheOthersStillWork) {
    ASSERT_TRUE(db_create_all_tables());
    db_close_all();
    const TNY_db_file_paths p = db_file_paths();
    ReadOnlyFile guard(p.link);
    if (!guard.works()) GTEST_SKIP() << "cannot make a file read-only here";

    EXPECT_TRUE(db_create_all_tables());
    EXPECT_TRUE(logged("[is_file_write_previliage-False] " + p.link));
    {
        TNY_db_session s(link_connection());
        const bool wrote = s && s.exec("INSERT INTO tbl_group_alram (owner_id) VALUES ('kim01')");
        EXPECT_FALSE(wrote);
    }
    TNY_db_session s(collection_connection());
    ASSERT_TRUE(s);
    EXPECT_TRUE(s.exec("INSERT INTO tbl_collection (owner_id, content) VALUES ('kim01', 'c')"));
}

TEST_F(LocalDb, AFileThatIsNoDatabaseIsMovedAsideAndReplaced) {
    ASSERT_TRUE(db_create_all_tables());
    db_close_all();
    const QString path = db_file_paths().chat_list;
    QByteArray junk(8192, '\0');
    for (int i = 0; i < junk.size(); ++i) junk[i] = char((i * 7919 + 13) & 0xFF);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(junk);
    }
    db_create_all_tables();
    EXPECT_TRUE(logged("[db_connect_session]file is encrypted or is not a database[" + path + "]"))
        << log_lines().join('\n').toStdString();
    EXPECT_TRUE(logged("not a database, moved aside to " + path + ".bad-"));
    const QStringList aside = QDir(QFileInfo(path).path()).entryList({"chat_list_kim01.db.bad-*"});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(bytes(QFileInfo(path).path() + "/" + aside[0]), junk);

    // The next login works on a new, empty chat list file.
    db_close_all();
    db_create_all_tables();
    TNY_db_session s(chat_list_connection());
    ASSERT_TRUE(s);
    EXPECT_EQ(s.db().scalar("SELECT count(*) FROM tbl_chat_list"), "0");
}

TEST_F(LocalDb, CloseAllKeepsItsOrderAndOpenOnceMarksBehave) {
    ASSERT_TRUE(db_create_all_tables());
    EXPECT_TRUE(db_connect_chat_search());
    EXPECT_TRUE(db_connect_collection());
    EXPECT_TRUE(db_connect_chat_list());
    db_connect_chat_list_search();
    db_connect_chat_line_search();
    EXPECT_TRUE(chat_line_search_connection().is_connected());
    for (TNY_db_connection* c : {&link_connection(), &msg_usr_connection(), &addr_connection()})
        EXPECT_TRUE(db_connect_session(*c, true));
    db_disconnect_session(&msg_connection());  // kept open
    db_disconnect_session(nullptr);
    EXPECT_TRUE(msg_connection().is_connected());

    db_close_all();
    QStringList closed;
    for (const QString& l : log_lines())
        if (l.contains("[db_close] ")) closed << l.section("[db_close] ", 1);
    EXPECT_EQ(closed, (QStringList{"link_connection", "msg_connection", "msg_usr_connection",
                                   "chat_search_connection", "addr_connection",
                                   "collection_connection", "chat_list_connection",
                                   "chat_list_search_connection", "chat_line_search_connection"}));

    // A set mark answers at once; statements still connect on demand.
    EXPECT_TRUE(collection_connection().open_once_mark());
    EXPECT_TRUE(db_connect_collection());
    EXPECT_FALSE(collection_connection().is_connected());
    {
        TNY_db_session s(collection_connection());
        EXPECT_TRUE(s);
    }
    // Logout clears the chat-search mark; the next login opens it again.
    db_disconnect_chat_search();
    EXPECT_FALSE(chat_search_connection().open_once_mark());
    EXPECT_FALSE(chat_search_connection().is_connected());
    ASSERT_TRUE(db_create_all_tables());
    EXPECT_TRUE(db_connect_chat_search());
    EXPECT_TRUE(chat_search_connection().open_once_mark());
    EXPECT_TRUE(chat_search_connection().is_connected());

    db_free_components();
    EXPECT_FALSE(collection_connection().open_once_mark());
    EXPECT_FALSE(chat_search_connection().is_connected());
}

TEST_F(LocalDb, FourWritersOnOneFileNeverShareAStatementAtOnce) {
    ASSERT_TRUE(db_create_all_tables());
    constexpr int kRows = 100;
    std::atomic<int> failures{0}, duplicates{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        // Two threads per connection, two connections on the chat list file.
        TNY_db_connection& c = t < 2 ? chat_list_connection() : chat_list_search_connection();
        writers.emplace_back([&, t] {
            for (int i = 0; i <= kRows; ++i) {
                TNY_db_session s(c);
                if (!s) {
                    ++failures;
                    continue;
                }
                TNY_sqlite_statement* st = s.kept(
                    "INSERT INTO tbl_chat_list (owner_id, room_type, room_key) "
                    "VALUES ('kim01', '1', :room_key)");
                // The last row of every thread has the same key.
                st->bind("room_key",
                         i == kRows ? QString("shared") : QString("r%1_%2").arg(t).arg(i));
                if (!st->exec()) ++(is_duplicate_key_error(st->error()) ? duplicates : failures);
            }
        });
    }
    for (auto& w : writers) w.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(duplicates.load(), 3);
    TNY_db_session s(chat_list_connection());
    EXPECT_EQ(s.db().scalar("SELECT count(*) FROM tbl_chat_list"), QString::number(4 * kRows + 1));
}

}  // namespace

// The sync level lives in the connection, not the file: a quick connection must still ask for
// NORMAL, and connecting again inside an open transaction must not fail on it.
TEST_F(LocalDb, AQuickConnectionSyncsNormallyAndReconnectsInsideATransaction) {
    const QString path = root + "quick.db";
    make_plain_file(path, 1);
    TNY_db_connection c("quick");
    set_encrypt(false);
    ASSERT_TRUE(db_create_database(path, c));
    ASSERT_TRUE(db_connect_session(c, true));
    {
        TNY_db_session s(c);
        ASSERT_TRUE(s);
        EXPECT_EQ(s.db().scalar("PRAGMA synchronous"), "1");
        ASSERT_TRUE(s.exec("BEGIN"));
    }
    ASSERT_TRUE(db_connect_session(c, true));
    TNY_db_session s(c);
    ASSERT_TRUE(s.exec("INSERT INTO t VALUES ('in the batch')") && s.exec("COMMIT"));
}

TEST_F(LocalDb, APageBatchCommitsWithoutCheckpointAndGivesTheCheckpointBack) {
    const QString path = root + "batch.db";
    TNY_db_connection c("batch");
    ASSERT_TRUE(db_create_database(path, c));
    ASSERT_TRUE(db_connect_session(c, false));
    TNY_db_session s(c);
    ASSERT_TRUE(s && s.exec("CREATE TABLE t (k text)"));
    // The connection's own setting: the engine's pragma knows only its built-in hook.
    auto checkpoint = [&] { return QString::number(s.db().wal_autocheckpoint()); };

    ASSERT_TRUE(db_page_batch(c, true));
    EXPECT_EQ(checkpoint(), "0");
    ASSERT_TRUE(s.exec("INSERT INTO t VALUES ('a')"));
    ASSERT_TRUE(db_page_batch(c, false));
    EXPECT_EQ(checkpoint(), "1000");
    EXPECT_EQ(column(path, "SELECT k FROM t", key()), QStringList{"a"});
    // Every page of a sync turns it off and back on again, not only the first.
    for (int page = 0; page < 3; ++page) {
        ASSERT_TRUE(db_page_batch(c, true));
        EXPECT_EQ(checkpoint(), "0") << "page " << page;
        ASSERT_TRUE(db_page_batch(c, false));
        EXPECT_EQ(checkpoint(), "1000") << "page " << page;
    }

    // A batch that cannot begin (one is open already) gives the checkpoint back at once.
    ASSERT_TRUE(s.exec("BEGIN"));
    EXPECT_FALSE(db_page_batch(c, true));
    EXPECT_EQ(checkpoint(), "1000");
    EXPECT_TRUE(s.exec("ROLLBACK"));
}

namespace {

std::atomic<int> g_window_thread_syncs{0}, g_worker_thread_syncs{0};

// While shut, a worker's sync waits (10 s at most) until the window thread opens it: a test
// orders the worker's steps after what the window thread does meanwhile, as a loaded machine
// may not.
struct TWorkerGate {
    std::mutex lock;
    std::condition_variable opened;
    bool open = true;
    void shut() {
        std::lock_guard guard(lock);
        open = false;
    }
    void let_through() {
        {
            std::lock_guard guard(lock);
            open = true;
        }
        opened.notify_all();
    }
    void pass() {
        std::unique_lock held(lock);
        opened.wait_for(held, std::chrono::seconds(10), [this] { return open; });
    }
};
TWorkerGate g_worker_gate;

void count_sync_by_thread(const char*, int) {
    const bool window = QThread::currentThread() == QCoreApplication::instance()->thread();
    (window ? g_window_thread_syncs : g_worker_thread_syncs)++;
    if (!window) g_worker_gate.pass();
}

// Counts the syncs of every local file by thread while it lives (after a first connection of
// the process has set up the watch it stands in for). The hand-off of checkpoints is installed
// again: the first connection installs it once per process, and an earlier test may have
// taken it away since.
struct TSyncCount {
    explicit TSyncCount(const QString& spare_file) {
        {
            TNY_db_connection first("first");
            db_create_database(spare_file, first);
            db_connect_session(first, true);
            db_close_connection(first);
        }
        db_install_sync_watch();
        g_window_thread_syncs = g_worker_thread_syncs = 0;
        set_slow_sync_observer(&count_sync_by_thread, 0);
    }
    ~TSyncCount() { db_install_sync_watch(); }
};

// Rows of 1,000 bytes in one transaction on the connection.
bool add_rows(TNY_db_session& s, int from, int to) {
    if (!s.exec("BEGIN")) return false;
    TNY_sqlite_statement st = s.prepare("INSERT INTO t VALUES (:k, :v)");
    for (int i = from; i < to; ++i) {
        st.reset();
        if (!st.bind("k", i) || !st.bind("v", QString(1000, QLatin1Char('a' + i % 26))) ||
            !st.exec())
            return false;
    }
    return s.exec("COMMIT");
}

// The frames in the log, and how many of them are in the file, on a connection of its own.
std::pair<qint64, qint64> log_frames(const QString& path, const QByteArray& key) {
    TNY_sqlite_db db;
    if (!db.open(path, key, false)) return {-1, -1};
    TNY_sqlite_statement st = db.prepare("PRAGMA wal_checkpoint(PASSIVE)");
    if (!st.next()) return {-1, -1};
    return {st.int64(1), st.int64(2)};
}

}  // namespace

// A commit on the window thread that leaves the log long hands its checkpoint to a worker; the
// first commit into a log copied whole starts it again, which waits for the disk to hold the
// new header. The worker starts it itself, on the committing connection or, while that one is
// in use, on its own: no sync on the window thread, every row and the file's user version
// kept, and the log short again.
TEST_F(LocalDb, TheCheckpointsWorkerStartsTheCopiedLogAgainSoTheWindowNeverSyncsIt) {
    struct TCase {
        bool held_while_copied;
    };
    int next = 0;
    for (const TCase c : {TCase{false}, TCase{true}}) {
        SCOPED_TRACE(c.held_while_copied ? "connection in use" : "connection idle");
        const QString path = root + (c.held_while_copied ? "held.db" : "idle.db");
        TNY_db_connection conn("restart");
        ASSERT_TRUE(db_create_database(path, conn));
        {
            TNY_db_session s(conn, false);
            ASSERT_TRUE(s && s.exec("CREATE TABLE t (k integer PRIMARY KEY, v text)") &&
                        s.exec("PRAGMA user_version = 7"));
            s.db().set_wal_autocheckpoint(20);
        }
        TSyncCount count(root + "spare.db");
        for (int round = 0; round < 4; ++round) {
            // The worker's checkpoint goes on only once the committing session has ended (the
            // worker gives a connection in use a few milliseconds, which a loaded machine may
            // not give the window thread to end its session).
            g_worker_gate.shut();
            {
                std::optional<TNY_db_session> held;
                if (c.held_while_copied) held.emplace(conn);
                // 200 KB: past the checkpoint size in one commit.
                TNY_db_session s(conn);
                const bool added = add_rows(s, next, next + 200);
                if (!added) g_worker_gate.let_through();
                ASSERT_TRUE(added) << s.error().toStdString();
                next += 200;
            }
            if (c.held_while_copied) {
                TNY_db_session held(conn);
                g_worker_gate.let_through();
                db_wait_checkpoints();
            } else {
                g_worker_gate.let_through();
                db_wait_checkpoints();
            }
            TNY_db_session s(conn);
            ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO t VALUES (%1, 'after')").arg(next++)));
        }
        EXPECT_EQ(g_window_thread_syncs, 0);
        EXPECT_GT(g_worker_thread_syncs, 0);
        // The log holds the last row only (and the worker's page).
        EXPECT_LT(log_frames(path, key()).first, 10);
        db_close_connection(conn);
        db_wait_checkpoints();
        EXPECT_EQ(
            column(path, "SELECT count(*) FROM t WHERE k >= " + QString::number(next - 804), key()),
            QStringList{"804"});
        EXPECT_EQ(column(path, "PRAGMA user_version", key()), QStringList{"7"});
        EXPECT_EQ(column(path, "PRAGMA integrity_check", key()), QStringList{"ok"});
    }
}

// The close of a file's last connection copies its log into the file: a room's or the logout's
// close on the window thread runs on the checkpoints' worker (the connection may open again at
// once), and in place while the program ends. Either way the rows are in the file afterwards.
TEST_F(LocalDb, ALaterCloseOnTheWindowThreadCopiesTheLogOnAWorkerUnlessTheProgramEnds) {
    for (const bool ending : {false, true}) {
        SCOPED_TRACE(ending ? "program ending" : "logout");
        const QString path = root + (ending ? "ending.db" : "logout.db");
        TNY_db_connection conn("closing");
        ASSERT_TRUE(db_create_database(path, conn));
        {
            TNY_db_session s(conn, false);
            ASSERT_TRUE(s && s.exec("CREATE TABLE t (k integer PRIMARY KEY, v text)"));
            ASSERT_TRUE(add_rows(s, 0, 200));
        }
        main_closing_flag = ending;
        {
            TSyncCount count(root + "spare.db");
            db_close_connection_later(conn);
            EXPECT_EQ(g_window_thread_syncs > 0, ending) << g_window_thread_syncs;
            if (ending) EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
            // Opened again and written while the old connection may still be closing.
            TNY_db_session s(conn);
            ASSERT_TRUE(s && add_rows(s, 200, 210)) << s.error().toStdString();
        }
        main_closing_flag = false;
        db_close_connection(conn);
        db_wait_checkpoints();
        // Two closes at once may each leave the log to the other: the next open reads it.
        if (ending) EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
        EXPECT_EQ(column(path, "SELECT count(*) FROM t", key()), QStringList{"210"});
        EXPECT_EQ(column(path, "PRAGMA integrity_check", key()), QStringList{"ok"});
    }
}

// A room a line opens gets a new cache file and its first line at once, on the window thread:
// the log its schema started stays in use, so that line starts no log of its own and waits for
// no disk. The lines are in the file after it closes, and the file is sound.
TEST_F(LocalDb, TheFirstLinesOfANewRoomFileWaitForNoDiskOnTheWindowThread) {
    install_chat_room_db();
    const auto provider = chat_room_db_provider();
    ASSERT_TRUE(provider);
    TNY_room_db_files files;
    ASSERT_TRUE(db_room_files("R_NEW_ROOM", &files));
    std::unique_ptr<TNY_chat_room_db> room = provider->make_room_db();
    TSyncCount count(root + "spare.db");
    bool table_ok = false;
    ASSERT_TRUE(room->open_cache(TNY_room_db_file::line, files.room_db, &table_ok) && table_ok);
    ASSERT_TRUE(room->connected(TNY_room_db_file::line) ||
                room->connect_quick(TNY_room_db_file::line));
    for (int i = 0; i < 3; ++i) {
        TNY_chat_db_data line;
        line.dml = uddk_insert;
        line.chat_info.room_key = "R_NEW_ROOM";
        line.chat_info.line_key = QStringLiteral("10000000000000%1").arg(i, 2, 10, QChar('0'));
        line.chat_info.chat_data_desc = QStringLiteral("line %1").arg(i);
        QString error;
        ASSERT_TRUE(room->write_line(line, 0, false, &error)) << error.toStdString();
    }
    EXPECT_EQ(g_window_thread_syncs, 0);
    room->disconnect(TNY_room_db_file::line);
    room.reset();
    db_wait_checkpoints();
    EXPECT_EQ(column(files.room_db,
                     "SELECT chat_contents FROM tbl_chat_line_recv ORDER BY line_key", key()),
              QStringList({"line 0", "line 1", "line 2"}));
    EXPECT_EQ(column(files.room_db, "PRAGMA integrity_check", key()), QStringList{"ok"});
}
