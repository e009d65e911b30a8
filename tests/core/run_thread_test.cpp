// Opening a file off the main thread goes through the desktop opener.
#include "core/run_thread.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "core/shell_helpers.h"

namespace {

TEST(RunThread, OpensFileThroughOpener) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString opener = dir.filePath(QStringLiteral("opener"));
    {
        QFile f(opener);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    const QString target = dir.filePath(QStringLiteral("doc.txt"));
    QFile(target).open(QIODevice::WriteOnly);
    set_shell_programs(opener, QStringLiteral("/bin/false"));
    {
        TNY_run_thread run(target, QString(), false);
        run.Start();
    }  // joined here
    QElapsedTimer t;
    t.start();
    QFile out(opener + QStringLiteral(".out"));
    while (!out.exists() && t.elapsed() < 5000) QThread::msleep(5);
    set_shell_programs(QStringLiteral("xdg-open"), QStringLiteral("pkexec"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(out.readAll()).trimmed(), target);
}

}  // namespace
