/*
 * Drives the log writer in a temporary directory, with a clock set by the tests and a pause that
 * is only recorded, so file names and time stamps can be compared exactly. Lines go in through
 * add_log, are written on the writer's own thread, and are read back from disk once that thread
 * has gone idle or ended. The current writer is shared by the whole process, so the fixture stops
 * it after each test.
 */
#include "core/log_thread.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <mutex>
#include <thread>

namespace {

// A settable clock shared by the test and the writer thread.
struct TestClock {
    std::mutex lock;
    // Two seconds before midnight. The 120 ms show up in a line's stamp (23:59:58:120) but not in
    // a file name (235958).
    QDateTime now{QDate(2024, 1, 5), QTime(23, 59, 58, 120)};
    QDateTime get() {
        std::lock_guard g(lock);
        return now;
    }
    void set(const QDateTime& t) {
        std::lock_guard g(lock);
        now = t;
    }
};

class Log : public ::testing::Test {
protected:
    // The hooks set in start() reach clock and pauses through this, so the writer has to end
    // before the fixture's members are destroyed.
    void TearDown() override { stop_log(); }

    void start(std::function<void(TNY_dadi_log_thread&)> extra = {}) {
        PL_create_log(dir.path() + "/error/", {}, [this, extra](TNY_dadi_log_thread& w) {
            // The first file is already named from this clock, so the hook has to be in place
            // before the writer opens anything.
            w.Now = [this] { return clock.get(); };
            w.Pause = [this](int ms) { pauses.push_back(ms); };
            if (extra) extra(w);
        });
    }
    static bool idle() { return current_log()->wait_idle(5000); }
    static QByteArray read(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }

    QTemporaryDir dir;
    TestClock clock;
    std::vector<int> pauses;
};

}  // namespace

TEST_F(Log, OnlyErrorsAndInformationReachTheFileInTheExactLineForm) {
    add_log(QStringLiteral("before any writer"), 1);  // nothing to write to: dropped quietly
    std::vector<QString> mirrored;
    std::mutex mirror_lock;
    start([&](TNY_dadi_log_thread& w) {
        // The hook fills locals of this test by reference, so the writer must be stopped before
        // they go out of scope; TearDown would come too late.
        w.Memo = [&](const QString& line) {
            std::lock_guard g(mirror_lock);
            mirrored.push_back(line);
        };
    });
    const QString name = dir.path() + "/error/202401/ny_dadi_msg_1_20240105_235958.log";
    EXPECT_EQ(current_log()->LogFileName(), name);
    EXPECT_TRUE(QFile::exists(name));  // the first file exists before the first line

    add_log(QStringLiteral("[trace] zero"), 0);
    add_log(QStringLiteral("[f] 오류"), 1);
    add_log(QStringLiteral("[unused] two"), 2);
    add_log(QStringLiteral("-> info"), 3);
    ASSERT_TRUE(idle());
    // Only types 1 and 3 are in the file. The text is stored as UTF-8 and follows "[False]" with
    // no separator, and the stamp has no brackets here, unlike in the mirrored line.
    EXPECT_EQ(read(name),
              QByteArray("2024-01-05 23:59:58:120 [False][f] \xEC\x98\xA4\xEB\xA5\x98\r\n"
                         "2024-01-05 23:59:58:120 [False]-> info\r\n"));
    EXPECT_TRUE(log_wanted(0));      // a debug view reads trace lines
    stop_log();                      // no more mirror calls after this
    ASSERT_EQ(mirrored.size(), 4u);  // the debug view sees every type
    EXPECT_EQ(mirrored[0], QStringLiteral("[2024-01-05 23:59:58:120] [False][trace] zero"));
}

TEST_F(Log, TheFileIsItsOwnersAloneWhateverTheMask) {
    // The mask belongs to the process, so it holds for the writer thread too; 022 alone would
    // still let group and others read the file.
    const mode_t saved = ::umask(022);
    start();
    ::umask(saved);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(current_log()->LogFileName()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Log, NewDayNewFileEvenForATraceLineAndAMonthApart) {
    EXPECT_FALSE(log_wanted(1));  // no writer
    start();
    EXPECT_FALSE(log_wanted(0));  // no debug view: nobody reads trace lines
    EXPECT_TRUE(log_wanted(1));
    const QString first = current_log()->LogFileName();
    add_log(QStringLiteral("day one"), 1);
    ASSERT_TRUE(idle());

    // The queue was drained first, so "day one" cannot still be waiting when the date changes.
    clock.set(QDateTime(QDate(2024, 1, 6), QTime(0, 0, 1)));
    add_log(QStringLiteral("trace after midnight"), 0);
    ASSERT_TRUE(idle());
    const QString second = current_log()->LogFileName();
    EXPECT_EQ(second, dir.path() + "/error/202401/ny_dadi_msg_1_20240106_000001.log");
    EXPECT_TRUE(read(second).isEmpty());  // the trace line opened it but is not in it
    EXPECT_TRUE(read(first).endsWith("[False]day one\r\n"));

    // Exactly one month later: the same day of the month is still another day.
    clock.set(QDateTime(QDate(2024, 2, 6), QTime(8, 30, 0)));
    add_log(QStringLiteral("a month on"), 3);
    ASSERT_TRUE(idle());
    const QString third = current_log()->LogFileName();
    EXPECT_EQ(third, dir.path() + "/error/202402/ny_dadi_msg_1_20240206_083000.log");
    EXPECT_TRUE(read(third).endsWith("[False]a month on\r\n"));
    EXPECT_EQ(current_log()->CurDate(), QStringLiteral("20240206"));
}

TEST_F(Log, AFileHeldElsewhereMakesTheWriterTakeTheNextNumber) {
    const QString month = dir.path() + "/error/202401/";
    ASSERT_TRUE(QDir().mkpath(month));
    const QByteArray held = QFile::encodeName(month + "ny_dadi_msg_1_20240105_235958.log");
    const int fd = ::open(held.constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // flock locks belong to the open file description, so this one also shuts out a second open of
    // the same file within this process.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    start();
    EXPECT_EQ(current_log()->LogFileName(), month + "ny_dadi_msg_2_20240105_235958.log");
    // One pause of 1000 ms was asked for before number 2 was taken; the hook recorded it instead
    // of sleeping.
    EXPECT_EQ(pauses, std::vector<int>{1000});
    ::close(fd);
}

TEST_F(Log, LinesQueuedBeforeTheStopAreWrittenLaterOnesAreNot) {
    start();
    const QString name = current_log()->LogFileName();
    for (int i = 0; i < 2000; ++i) add_log(QStringLiteral("line %1").arg(i), 3);
    auto writer = current_log();
    // Terminate closes the queue to new lines, while join waits until those already queued are on
    // disk; reading before join could find a shorter file.
    writer->Terminate();
    add_log(QStringLiteral("after the stop"), 3);
    writer->join();
    const QByteArray text = read(name);
    EXPECT_EQ(text.count("\r\n"), 2000);
    EXPECT_TRUE(text.endsWith("[False]line 1999\r\n"));
    EXPECT_FALSE(text.contains("after the stop"));
    EXPECT_TRUE(writer->Finished());
}

TEST_F(Log, ManyThreadsLogWithoutLosingOrTearingLines) {
    start();
    const QString name = current_log()->LogFileName();
    constexpr int kThreads = 8, kEach = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) add_log(QStringLiteral("t%1 n%2").arg(t).arg(i), 1);
        });
    for (auto& t : threads) t.join();
    ASSERT_TRUE(idle());
    const QList<QByteArray> lines = read(name).split('\n');
    ASSERT_EQ(lines.size(), kThreads * kEach + 1);  // the last split piece is empty
    std::vector<int> next(kThreads, 0);
    for (int i = 0; i < kThreads * kEach; ++i) {
        const QByteArray& line = lines[i];
        ASSERT_TRUE(line.startsWith("2024-01-05 23:59:58:120 [False]t")) << line.constData();
        ASSERT_TRUE(line.endsWith('\r'));
        // The prefix is 31 characters: 23 for the stamp, one space and 7 for "[False]". What
        // remains, such as "t3 n17" and a CR, loses the CR and splits into thread and line number.
        const QList<QByteArray> parts = line.mid(31).chopped(1).split(' ');
        const int t = parts[0].mid(1).toInt(), n = parts[1].mid(1).toInt();
        // A lost, repeated or swapped line breaks the count of its thread; how the threads
        // interleave is left open.
        EXPECT_EQ(n, next[t]++);  // each thread's lines in its own order
    }
}

TEST_F(Log, RestartingTheLogEndsThePreviousWriter) {
    start();
    auto first = current_log();
    bool ended = false;
    // No hooks are passed here, so this writer does not run on the test clock and only the end of
    // its line can be compared below.
    PL_create_log(dir.path() + "/error2/", [&] { ended = true; });
    EXPECT_TRUE(first->Finished());
    EXPECT_NE(current_log(), first);
    add_log(QStringLiteral("to the new one"), 3);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(read(current_log()->LogFileName()).endsWith("[False]to the new one\r\n"));
    stop_log();
    EXPECT_TRUE(ended);
}
