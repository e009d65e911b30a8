// Process start over QProcess, the process table over /proc, termination over kill(2).
#include "core/shell_process.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>

#include "core/log_thread.h"
#include "platform/event_wait.h"

namespace {

constexpr int kKillWaitMs = 3000;

struct ProcEntry {
    int pid;
    QString exe_name;
};

// A small /proc file, at most max bytes.
QByteArray read_proc_file(const QByteArray& path, qsizetype max = 4096) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray data;
    char buf[1024];
    while (data.size() < max) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buf, n);
    }
    ::close(fd);
    return data.left(max);
}

QByteArray proc_path(int pid, const char* leaf) {
    return "/proc/" + QByteArray::number(pid) + '/' + leaf;
}

// Running, not a zombie or a dead entry.
bool is_alive(int pid) {
    const QByteArray stat = read_proc_file(proc_path(pid, "stat"));
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0 || close + 2 >= stat.size()) return false;
    const char state = stat[close + 2];
    return state != 'Z' && state != 'X' && state != 'x';
}

// The executable name of a process; empty for kernel threads, zombies and vanished ids.
QString exe_name_of(int pid) {
    const QByteArray cmdline = read_proc_file(proc_path(pid, "cmdline"));
    if (cmdline.isEmpty()) return {};
    char target[PATH_MAX];
    const ssize_t n = ::readlink(proc_path(pid, "exe").constData(), target, sizeof target - 1);
    QString path;
    if (n > 0) {
        path = QFile::decodeName(QByteArray(target, n));
        const QString deleted = QStringLiteral(" (deleted)");
        if (path.endsWith(deleted)) path.chop(deleted.size());
    } else {
        path = QFile::decodeName(cmdline.left(cmdline.indexOf('\0')));
    }
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The listed processes in ascending id order.
QList<ProcEntry> list_processes() {
    QList<ProcEntry> out;
    const QStringList names =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QList<int> pids;
    for (const QString& name : names) {
        bool ok = false;
        const int pid = name.toInt(&ok);
        if (ok && pid > 0) pids.append(pid);
    }
    std::sort(pids.begin(), pids.end());
    for (const int pid : pids) {
        QString exe = exe_name_of(pid);
        if (!exe.isEmpty() && is_alive(pid)) out.append({pid, std::move(exe)});
    }
    return out;
}

// The errno a start of program would fail with, 0 when it can start; resolved is the path.
int check_program(const QString& program, QString* resolved) {
    if (program.isEmpty()) return ENOENT;
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        if (!info.exists()) return ENOENT;
        if (info.isDir() || !info.isExecutable()) return EACCES;
        *resolved = info.absoluteFilePath();
        return 0;
    }
    *resolved = QStandardPaths::findExecutable(program);
    return resolved->isEmpty() ? ENOENT : 0;
}

// A process of the program with the arguments, no standard input or output.
void prepare_process(QProcess& process, const QString& program, const QStringList& arguments) {
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
}

}  // namespace

int start_program(const QString& program, const QStringList& arguments, int* pid) {
    *pid = 0;
    QString resolved;
    if (const int error = check_program(program, &resolved)) {
        add_log(QStringLiteral("[run_program]cannot start %1 - error %2").arg(program).arg(error),
                1);
        return error;
    }
    QProcess process;
    prepare_process(process, resolved, arguments);
    qint64 started = 0;
    if (!process.startDetached(&started) || started <= 0 || started > INT_MAX) {
        add_log(
            QStringLiteral("[run_program]cannot start %1 - %2").arg(program, process.errorString()),
            1);
        return ENOEXEC;
    }
    *pid = int(started);
    return 0;
}

int start_program_heard(const QString& program, const QStringList& arguments,
                        std::function<void(int exit_code)> ended) {
    QString resolved;
    if (const int error = check_program(program, &resolved)) {
        add_log(QStringLiteral("[run_program]cannot start %1 - error %2").arg(program).arg(error),
                1);
        return error;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return ENOEXEC;
    QMetaObject::invokeMethod(app, [resolved, arguments, ended = std::move(ended)] {
        auto* process = new QProcess(QCoreApplication::instance());
        prepare_process(*process, resolved, arguments);
        QObject::connect(process, &QProcess::finished, process,
                         [process, ended](int code, QProcess::ExitStatus status) {
                             if (ended) ended(status == QProcess::NormalExit ? code : -1);
                             process->deleteLater();
                         });
        QObject::connect(process, &QProcess::errorOccurred, process,
                         [process, ended](QProcess::ProcessError error) {
                             if (error != QProcess::FailedToStart) return;
                             add_log(QStringLiteral("[run_program]cannot start %1 - %2")
                                         .arg(process->program(), process->errorString()),
                                     1);
                             if (ended) ended(-1);
                             process->deleteLater();
                         });
        process->start();
    });
    return 0;
}

int run_program_args(const QString& program, const QStringList& arguments) {
    int pid = 0;
    const int error = start_program(program, arguments, &pid);
    return error ? error : pid;
}

int run_program(const QString& command_line) {
    QStringList parts = QProcess::splitCommand(command_line);
    if (parts.isEmpty()) return ENOENT;
    const QString program = parts.takeFirst();
    return run_program_args(program, parts);
}

bool kill_process(int pid, bool wait) {
    // 0 and negative ids would signal whole process groups.
    if (pid <= 0) return false;
    if (::kill(pid_t(pid), SIGKILL) != 0) {
        if (errno == ESRCH) return true;
        add_log(
            QStringLiteral("[kill_process]cannot end process %1 - error %2").arg(pid).arg(errno),
            1);
        return false;
    }
    if (wait) {
        QElapsedTimer timer;
        timer.start();
        while (is_alive(pid) && timer.elapsed() < kKillWaitMs && !app_terminating()) delay(10);
    }
    return true;
}

bool kill_process_by_name(const QString& exe_name) {
    bool result = false;
    for (const auto& entry : list_processes()) {
        if (entry.exe_name.compare(exe_name, Qt::CaseInsensitive) != 0) continue;
        result = kill_process(entry.pid, false);
    }
    return result;
}

int find_process_id(const QString& text) {
    const int self = int(::getpid());
    for (const auto& entry : list_processes())
        if (entry.pid != self && text.contains(entry.exe_name, Qt::CaseInsensitive))
            return entry.pid;
    return 0;
}

bool process_exists(int pid, const QString& exe_name) {
    if (pid <= 0 || !is_alive(pid)) return false;
    if (exe_name.isEmpty()) return true;
    return exe_name_of(pid).compare(exe_name.trimmed(), Qt::CaseInsensitive) == 0;
}

bool process_name_runs(const QString& exe_name) {
    const int self = int(::getpid());
    for (const auto& entry : list_processes())
        if (entry.pid != self && entry.exe_name.compare(exe_name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int count_processes_by_name(const QString& text) {
    const int self = int(::getpid());
    int count = 0;
    for (const auto& entry : list_processes())
        if (entry.pid != self && text.contains(entry.exe_name, Qt::CaseInsensitive)) ++count;
    return count;
}
