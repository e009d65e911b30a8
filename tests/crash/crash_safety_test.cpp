// Crash and full-disk safety of the stored files, with a child process that is killed in the
// middle of a batch of chat lines, or that saves under a file-size limit (writes then fail
// with EFBIG, as on a full disk). The parent looks at the files the child left.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <random>
#include <thread>

#include "config/ini_file.h"
#include "core/builtin_keys.h"
#include "crash_common.h"
#include "localdb/db_files.h"
#include "localdb/sqlite_db.h"
#include "peers/http_peer.h"

namespace {

QString child_path() {
    return QStringLiteral(NY_CRASH_CHILD);
}

QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Reads the child's lines until one starts with stop (or the child ends or time runs out).
QStringList read_until(QProcess& child, const QString& stop, int ms) {
    QStringList lines;
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        while (child.canReadLine()) {
            lines << QString::fromUtf8(child.readLine()).trimmed();
            if (lines.back().startsWith(stop)) return lines;
        }
        if (child.state() == QProcess::NotRunning) break;
        child.waitForReadyRead(200);
    }
    while (child.canReadLine()) lines << QString::fromUtf8(child.readLine()).trimmed();
    return lines;
}

QStringList column(TNY_sqlite_db& db, const char* sql) {
    QStringList out;
    TNY_sqlite_statement st = db.prepare(QString::fromLatin1(sql));
    while (st.next()) out << st.text(0);
    return out;
}

// Every file under folder, as paths relative to it.
QStringList files_under(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

}  // namespace

TEST(CrashSafety, KilledInTheMiddleOfABatchKeepsEveryCommittedBatchWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(child_path(), {QStringLiteral("batches"), dir.path()});
    ASSERT_TRUE(child.waitForStarted(10000));
    QStringList lines = read_until(child, QStringLiteral("inside"), 60000);
    ASSERT_FALSE(lines.isEmpty());
    ASSERT_TRUE(lines.back().startsWith(QStringLiteral("inside")))
        << lines.join('\n').toStdString();
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
    lines += read_until(child, QStringLiteral("<end>"), 1000);

    QStringList files, committed, written;
    for (const QString& l : lines) {
        if (l.startsWith(QStringLiteral("files "))) files = l.mid(6).split(u' ');
        if (l.startsWith(QStringLiteral("committed "))) committed << l.mid(10);
        if (l.startsWith(QStringLiteral("line "))) written << l.mid(5);
    }
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(committed, QStringList({"0", "1", "2"}));

    // The child keyed its files with its user's session key; the same set-up finds its salt.
    crash_set_up_user(dir.path());
    const QByteArray key = db_session_key();
    for (const QString& path : files) {
        TNY_sqlite_db plain;
        EXPECT_FALSE(plain.open(path, {}, false))
            << "readable without the key: " << path.toStdString();
    }

    // The search index: whole batches only, every committed one.
    TNY_sqlite_db search;
    ASSERT_TRUE(search.open(files[0], key, false)) << search.error().toStdString();
    EXPECT_EQ(column(search, "PRAGMA integrity_check"), QStringList({"ok"}));
    QMap<QString, int> per_batch;
    for (const QString& k : column(search, "SELECT line_key FROM tbl_chat_line_srh"))
        ++per_batch[k.left(4)];
    EXPECT_EQ(per_batch.keys(), QStringList({"L000", "L001", "L002"}));
    for (int n : per_batch) EXPECT_EQ(n, kBatchLines);

    // The room's line cache: each line is its own write, and every one reported is there.
    TNY_sqlite_db cache;
    ASSERT_TRUE(cache.open(files[1], key, false)) << cache.error().toStdString();
    EXPECT_EQ(column(cache, "PRAGMA integrity_check"), QStringList({"ok"}));
    EXPECT_EQ(column(cache, "SELECT line_key FROM tbl_chat_line_recv ORDER BY line_key"), written);
    EXPECT_EQ(written.size(), kStallBatch * kBatchLines + kBatchLines / 2);
}

TEST(CrashSafety, FullDiskLeavesThePreviousFilesWholeAndNoTemporaryFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    // The files as they were before: written here, without a limit.
    {
        QFile f(crash_settings_path(folder));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[system]\r\nuserid=kim01\r\n");
    }
    set_registry_file(TRegRoot::current_user, crash_registry_path(folder));
    ASSERT_TRUE(reg_set_value(TRegRoot::current_user, QString::fromUtf16(kTandrelRegKey),
                              QStringLiteral("old"), QStringLiteral("1")));
    set_registry_file(TRegRoot::current_user, {});
    {
        QFile f(crash_download_path(folder));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("previous download");
    }
    const QStringList before = files_under(folder);
    const QByteArray settings = bytes_of(crash_settings_path(folder));
    const QByteArray registry = bytes_of(crash_registry_path(folder));
    const QByteArray download = bytes_of(crash_download_path(folder));

    // Larger than the limit, in pieces that fill the file's write buffer unevenly.
    THttpPeer peer([](const THttpPeerRequest&) {
        THttpPeerReply r;
        r.content_type = "application/octet-stream";
        r.body = QByteArray(qsizetype(kFileSizeLimit) + 5000, 'd');
        return r;
    });
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(child_path(), {QStringLiteral("full-disk"), folder, peer.url("/file.bin")});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(child.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("settings_save 0")))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("registry_save 0")))
        << lines.join('\n').toStdString();
    const auto answer = std::find_if(lines.begin(), lines.end(),
                                     [](const QString& l) { return l.startsWith("download "); });
    ASSERT_NE(answer, lines.end());
    EXPECT_FALSE(answer->startsWith(QStringLiteral("download 200|"))) << answer->toStdString();
    EXPECT_EQ(peer.request_count(), 1);

    EXPECT_EQ(bytes_of(crash_settings_path(folder)), settings);
    EXPECT_EQ(bytes_of(crash_registry_path(folder)), registry);
    EXPECT_EQ(bytes_of(crash_download_path(folder)), download);
    // Nothing left behind but the child's program folder and log; a download may keep only
    // its own ".part".
    QStringList after;
    for (const QString& f : files_under(folder))
        if (!f.startsWith(QStringLiteral("prog/")) && f != QStringLiteral("download.bin.part"))
            after << f;
    EXPECT_EQ(after, before);
}

TEST(CrashSafety, KillsAtRandomPointsOfSavesLeaveWholeFilesAndNoTemporaryFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // Up to two full rounds of both saves: the kill lands anywhere in them.
    std::uniform_int_distribution<int> delay_us(0, 40000);
    int last_round = 0, left_temporary = 0;
    set_registry_file(TRegRoot::current_user, crash_registry_path(folder));
    for (int kill = 0; kill < 27; ++kill) {
        SCOPED_TRACE(testing::Message() << "kill " << kill);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(child_path(), {QStringLiteral("saves"), folder});
        ASSERT_TRUE(child.waitForStarted(10000));
        ASSERT_FALSE(read_until(child, QStringLiteral("saved"), 30000).isEmpty());
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(10000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
        for (const QString& f : files_under(folder))
            if (f.contains(QStringLiteral(".tmp"))) ++left_temporary;

        // Each file is one whole save: the settings have a newer round than before the child
        // (it saved once at least), the registry that round or the one before.
        TNY_ini_file ini;
        ASSERT_EQ(ini.load(crash_settings_path(folder)), TNY_ini_file::Status::ok);
        const int settings_round = ini.read_integer("system", "round", -1);
        bool ok = false;
        const int registry_round =
            reg_get_value(TRegRoot::current_user, QString::fromUtf16(kTandrelRegKey),
                          QStringLiteral("round"), false)
                .toString()
                .toInt(&ok);
        ASSERT_TRUE(ok);
        EXPECT_GE(settings_round, last_round + 1);
        EXPECT_TRUE(registry_round == settings_round || registry_round == settings_round - 1)
            << registry_round << " after " << settings_round;
        last_round = settings_round;
        // Reading the files removed what the killed save left; no other file is ours.
        QStringList after;
        for (const QString& f : files_under(folder))
            if (!f.startsWith(QStringLiteral("prog/"))) after << f;
        EXPECT_EQ(after, QStringList({"nyx_config.ini", "registry.ini", "registry.ini.lock"}));
    }
    set_registry_file(TRegRoot::current_user, {});
    // Most kills land inside a save, whose temporary file is then there until the next read.
    RecordProperty("kills_leaving_a_temporary", left_temporary);
}
