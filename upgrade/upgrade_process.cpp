// Finding and stopping the installation's processes through /proc.
#include "upgrade/upgrade_process.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/event_wait.h"

namespace {

QString canonical(const QString& path) {
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

}  // namespace

QList<int> find_program_processes(const QString& exe_path) {
    QList<int> found;
    const QString target = canonical(exe_path);
    const QByteArray target_bytes = QFile::encodeName(target);
    const uid_t me = ::getuid();
    const int self = int(::getpid());
    const QStringList entries =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        bool ok = false;
        const int pid = e.toInt(&ok);
        if (!ok || pid <= 0 || pid == self) continue;
        const QByteArray dir = "/proc/" + e.toLatin1();
        struct stat st {};
        if (::stat(dir.constData(), &st) != 0 || st.st_uid != me) continue;
        char link[4096];
        const ssize_t n = ::readlink((dir + "/exe").constData(), link, sizeof(link) - 1);
        if (n <= 0) continue;  // ended, a kernel thread, or not ours to read
        if (QByteArray(link, int(n)) == target_bytes) found << pid;
    }
    return found;
}

bool stop_program_and_wait(const QString& exe_path, int wait_ms) {
    QList<int> pids = find_program_processes(exe_path);
    if (pids.isEmpty()) return true;
    for (int pid : pids) ::kill(pid, SIGTERM);
    delay_until(wait_ms, exe_path,
                [](const QString& path) { return find_program_processes(path).isEmpty(); });
    pids = find_program_processes(exe_path);
    if (pids.isEmpty()) return true;
    for (int pid : pids) ::kill(pid, SIGKILL);
    delay_until(1000, exe_path,
                [](const QString& path) { return find_program_processes(path).isEmpty(); });
    return find_program_processes(exe_path).isEmpty();
}
