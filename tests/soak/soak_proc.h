// What /proc tells of a process: resident memory, open descriptors and threads.
#pragma once

#include <sys/types.h>

#include <QDir>
#include <QFile>
#include <QString>

struct TSoakProc {
    qint64 rss_kb = 0;
    int fds = 0, threads = 0;
    // Of the driven client only (its own allocator): the heap in use and held free, and the
    // lines its room window holds.
    qint64 heap_used_kb = -1, heap_free_kb = -1;
    int window_lines = -1;
};

inline TSoakProc soak_proc(pid_t pid = 0) {
    const QString base = pid ? QStringLiteral("/proc/%1").arg(pid) : QStringLiteral("/proc/self");
    TSoakProc p;
    QFile status(base + "/status");
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                p.rss_kb = line.mid(6).trimmed().split(' ')[0].toLongLong();
            if (line.startsWith("Threads:")) p.threads = line.mid(8).trimmed().toInt();
        }
    p.fds = int(QDir(base + "/fd")
                    .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)
                    .size());
    return p;
}
