// Stopping the installation's programs: exactly its file, this user's, TERM then KILL.
#include "upgrade/upgrade_process.h"

#include <QElapsedTimer>
#include <QProcess>

#include "upgrade_fixture.h"

namespace {

class UpgradeStop : public UpgradeInstall {
protected:
    // A copy of a system program under the given path (copied once), started with args.
    QProcess* start_copy(const QString& system_program, const QString& path,
                         const QStringList& args) {
        QDir().mkpath(QFileInfo(path).path());
        if (!QFile::exists(path)) EXPECT_TRUE(QFile::copy(system_program, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        auto* p = new QProcess;
        p->start(path, args);
        EXPECT_TRUE(p->waitForStarted(5000));
        procs_.emplace_back(p);
        return p;
    }
    static bool ended(QProcess* p) {
        return p->state() == QProcess::NotRunning || p->waitForFinished(3000);
    }
    void TearDown() override {
        for (auto& p : procs_) {
            p->kill();
            p->waitForFinished(5000);
        }
        UpgradeInstall::TearDown();
    }
    std::vector<std::unique_ptr<QProcess>> procs_;
};

TEST_F(UpgradeStop, OnlyTheInstallationsFileIsStopped) {
    const QString client = prog_ + "Tandrel6_client";
    QProcess* mine = start_copy("/bin/sleep", client, {"60"});
    QProcess* second = start_copy("/bin/sleep", client, {"61"});
    // Same name elsewhere, and a program whose name merely contains it.
    QProcess* other = start_copy("/bin/sleep", tmp_.path() + "/elsewhere/Tandrel6_client", {"60"});
    QProcess* longer = start_copy("/bin/sleep", prog_ + "Tandrel6_client_x", {"60"});
    EXPECT_EQ(find_program_processes(client).size(), 2);

    EXPECT_TRUE(stop_program_and_wait(client, 3000));
    // The stop's wait runs the event loop, which may have seen them end already.
    EXPECT_TRUE(ended(mine));
    EXPECT_TRUE(ended(second));
    EXPECT_EQ(mine->exitStatus(), QProcess::CrashExit);  // ended by a signal
    EXPECT_EQ(other->state(), QProcess::Running);
    EXPECT_EQ(longer->state(), QProcess::Running);
    // Nothing running: back at once.
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(stop_program_and_wait(client, 3000));
    EXPECT_LT(t.elapsed(), 1000);
}

TEST_F(UpgradeStop, AProgramIgnoringTheRequestIsKilledAfterTheWait) {
    const QString client = prog_ + "Tandrel6_client";
    QProcess* stubborn =
        start_copy("/bin/bash", client, {"-c", "trap '' TERM; echo ready; read x"});
    // Only once the trap is in place does the TERM go unheard.
    ASSERT_TRUE(stubborn->waitForReadyRead(5000));
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(stop_program_and_wait(client, 400));
    EXPECT_GE(t.elapsed(), 350);
    EXPECT_TRUE(ended(stubborn));
}

}  // namespace
