// Gathered log writes: commits reach the file whole and in few write calls, other connections
// see them at once, and large or rolled-back transactions leave the file sound.
#include "localdb/sqlite_log_writes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

#include "localdb/db_files.h"
#include "localdb/sqlite_db.h"

namespace {

class GatheredLogWrites : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath("log.db");
        ASSERT_TRUE(writer_.open(path_, {}, true)) << writer_.error().toStdString();
        ASSERT_TRUE(install_gathered_log_writes());
        ASSERT_TRUE(writer_.exec("PRAGMA journal_mode=WAL"));
        ASSERT_TRUE(writer_.exec("PRAGMA synchronous=NORMAL"));
        ASSERT_TRUE(writer_.exec("CREATE TABLE t (k text PRIMARY KEY, v text)"));
        ASSERT_TRUE(writer_.exec("CREATE INDEX t_v ON t (v)"));
        ASSERT_TRUE(reader_.open(path_, {}, false)) << reader_.error().toStdString();
    }
    // Rows from..to-1 in one transaction; a value of fill characters.
    bool insert(int from, int to, int fill = 40, bool commit = true) {
        if (!writer_.exec("BEGIN")) return false;
        TNY_sqlite_statement st = writer_.prepare("INSERT INTO t VALUES (:k, :v)");
        for (int i = from; i < to; ++i) {
            st.reset();
            if (!st.bind("k", QStringLiteral("key%1").arg(i, 8, 10, QLatin1Char('0'))) ||
                !st.bind("v", QString(fill, QLatin1Char('a' + i % 26))) || !st.exec())
                return false;
        }
        return writer_.exec(commit ? "COMMIT" : "ROLLBACK");
    }
    QString count(TNY_sqlite_db& db) { return db.scalar("SELECT count(*) FROM t"); }

    QTemporaryDir dir_;
    QString path_;
    TNY_sqlite_db writer_, reader_;
};

TEST_F(GatheredLogWrites, PageCommitsAreSeenAtOnceAndWrittenInFewCalls) {
    ASSERT_TRUE(insert(0, 50));
    // Fifty rows touch several pages (two write calls each without gathering).
    for (int page = 1; page <= 20; ++page) {
        const std::uint64_t before = gathered_log_write_calls();
        ASSERT_TRUE(insert(page * 50, page * 50 + 50));
        const std::uint64_t calls = gathered_log_write_calls() - before;
        EXPECT_TRUE(calls >= 1 && calls <= 2) << "page " << page << ": " << calls;
        // The other connection sees each commit as soon as it returns.
        EXPECT_EQ(count(reader_), QString::number(page * 50 + 50));
    }
    EXPECT_EQ(reader_.scalar("PRAGMA integrity_check"), "ok");
}

TEST_F(GatheredLogWrites, LargeAndRolledBackTransactionsLeaveTheFileSound) {
    // One commit far beyond the gather limit and the file layer's largest single write.
    ASSERT_TRUE(insert(0, 3000, 400)) << writer_.error().toStdString();
    EXPECT_EQ(count(reader_), "3000");
    // Past a small page cache, frames of an open transaction reach the log before it ends.
    ASSERT_TRUE(writer_.exec("PRAGMA cache_size=20"));
    ASSERT_TRUE(insert(3000, 6000, 400, false));
    EXPECT_EQ(count(reader_), "3000");
    ASSERT_TRUE(insert(3000, 3100));
    EXPECT_EQ(count(writer_), "3100");
    EXPECT_EQ(reader_.scalar("SELECT v FROM t WHERE k = 'key00003099'"),
              QString(40, QLatin1Char('a' + 3099 % 26)));

    // Through a checkpoint and a fresh open the rows stay.
    reader_.close();
    writer_.close();
    TNY_sqlite_db again;
    ASSERT_TRUE(again.open(path_, {}, false));
    EXPECT_EQ(count(again), "3100");
    EXPECT_EQ(again.scalar("PRAGMA integrity_check"), "ok");
}

}  // namespace

namespace {

std::atomic<int> g_window_syncs{0}, g_other_syncs{0};

void count_sync(const char*, int) {
    (QThread::currentThread() == QCoreApplication::instance()->thread() ? g_window_syncs
                                                                        : g_other_syncs)++;
}

}  // namespace

// Commits on the window thread that leave the log past the checkpoint size hand the checkpoint
// (and its waits for the disk) to a worker: no sync on the window thread, the log copied into
// the file all the same, and every row there after a fresh open. Without a hand-off the same
// commits sync on the window thread.
TEST_F(GatheredLogWrites, CheckpointsOfWindowThreadCommitsWaitForTheDiskOnAWorker) {
    struct TCase {
        bool handed_off;
        bool window_syncs;
    };
    int next = 0;
    for (const TCase c : {TCase{true, false}, TCase{false, true}}) {
        SCOPED_TRACE(c.handed_off ? "handed off" : "in place");
        set_checkpoint_handoff(c.handed_off ? &db_checkpoint_elsewhere : nullptr);
        g_window_syncs = g_other_syncs = 0;
        set_slow_sync_observer(&count_sync, 0);
        ASSERT_TRUE(writer_.set_wal_autocheckpoint(100));
        const qint64 before = QFileInfo(path_).size();
        for (int i = 0; i < 20; ++i, next += 100) ASSERT_TRUE(insert(next, next + 100, 400));
        db_wait_checkpoints();
        set_slow_sync_observer(nullptr, 0);
        set_checkpoint_handoff(nullptr);
        EXPECT_EQ(g_window_syncs > 0, c.window_syncs) << g_window_syncs;
        if (c.handed_off) EXPECT_GT(g_other_syncs, 0);
        // Most of 2,000 rows of 400 bytes reached the file itself (the newest may still be in
        // the log only).
        EXPECT_GT(QFileInfo(path_).size() - before, 256 * 1024);
    }
    reader_.close();
    writer_.close();
    TNY_sqlite_db again;
    ASSERT_TRUE(again.open(path_, {}, false));
    EXPECT_EQ(count(again), "4000");
    EXPECT_EQ(again.scalar("PRAGMA integrity_check"), "ok");
}
