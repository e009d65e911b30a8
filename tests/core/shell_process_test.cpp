// Starting, finding and ending real processes: a uniquely named copy of sleep(1) in a
// temporary folder, so no other process on the machine can match it.
#include "core/shell_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>

namespace {

class ShellProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + "/with space";
        ASSERT_TRUE(QDir().mkpath(folder));
        name = QStringLiteral("ny_probe_%1_%2")
                   .arg(::getpid())
                   .arg(QRandomGenerator::global()->generate());
        program = folder + "/" + name;
        ASSERT_TRUE(QFile::copy("/bin/sleep", program));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override { kill_process_by_name(name); }

    // Starts the probe; waits until /proc shows it under its own name.
    int start_probe() {
        const int pid = run_program("\"" + program + "\" 30");
        QElapsedTimer t;
        t.start();
        while (pid > 0 && !process_exists(pid, name) && t.elapsed() < 3000) QThread::msleep(5);
        return pid;
    }

    QTemporaryDir dir;
    QString folder, name, program;
};

TEST_F(ShellProcess, StartFailuresGiveTheErrorNumber) {
    QFile plain(folder + "/notes.txt");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const struct {
        QString line;
        int error;
    } cases[] = {
        {"/nonexistent/folder/app.exe", ENOENT},
        {"ny_no_such_program_anywhere --flag", ENOENT},
        {"", ENOENT},
        {"   ", ENOENT},
        {"\"" + folder + "/notes.txt\"", EACCES},
        {"\"" + folder + "\"", EACCES},
    };
    for (const auto& c : cases) EXPECT_EQ(run_program(c.line), c.error) << c.line.toStdString();
    EXPECT_EQ(ENOENT, 2);
}

TEST_F(ShellProcess, StartedProcessIsFoundCountedAndEnded) {
    const int first = start_probe();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(process_exists(first, name));
    EXPECT_TRUE(process_exists(first, "  " + name.toUpper() + " "));
    EXPECT_TRUE(process_exists(first));
    EXPECT_FALSE(process_exists(first, "sleep"));
    // A full path whose last part is the program's name finds it.
    EXPECT_EQ(find_process_id("C:\\Program Files\\X\\" + name.toUpper()), first);
    EXPECT_EQ(count_processes_by_name(name), 1);

    const int second = start_probe();
    ASSERT_GT(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(count_processes_by_name("/opt/" + name), 2);

    EXPECT_TRUE(kill_process(first, true));
    EXPECT_FALSE(process_exists(first, name));
    EXPECT_EQ(find_process_id(name), second);

    EXPECT_TRUE(kill_process_by_name(name.toUpper()));
    QElapsedTimer t;
    t.start();
    while (process_exists(second) && t.elapsed() < 3000) QThread::msleep(5);
    EXPECT_FALSE(process_exists(second, name));
    EXPECT_FALSE(kill_process_by_name(name));  // none left
    EXPECT_EQ(find_process_id(name), 0);
    EXPECT_EQ(count_processes_by_name(name), 0);
}

TEST_F(ShellProcess, IdsThatMustNotBeSignalled) {
    // 0 and negative ids would reach whole process groups.
    for (const int pid : {0, -1, -int(::getpid())}) {
        EXPECT_FALSE(kill_process(pid, false)) << pid;
        EXPECT_FALSE(process_exists(pid)) << pid;
    }
    // The client itself exists but is never "found".
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(process_exists(int(::getpid()), self));
    EXPECT_NE(find_process_id(self), int(::getpid()));
}

}  // namespace
