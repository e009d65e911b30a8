// What /proc tells of a process: resident memory, open descriptors and threads.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <algorithm>

struct TSoakProc {
    qint64 rss_kb = 0;
    int fds = 0, threads = 0;
    // Of the driven client only (its own allocator): the heap in use and held free, and the
    // lines its room window holds.
    qint64 heap_used_kb = -1, heap_free_kb = -1;
    int window_lines = -1;
    // What each open descriptor is (soak_fd_targets), to tell which ones a run added.
    QStringList fd_targets;
};

// The sockets of /proc/<pid>/net by inode: "tcp to 127.0.0.1:<port> (<state>)", "tcp
// listening on <port>", "unix <path>", "netlink". Local ports of connections are left out:
// they change with every connection, the far port names the server.
inline QHash<QString, QString> soak_sockets(const QString& base) {
    QHash<QString, QString> by_inode;
    const auto lines = [&](const char* name) {
        QFile f(base + "/net/" + name);
        QList<QByteArray> all;
        if (f.open(QIODevice::ReadOnly)) all = f.readAll().split('\n');
        if (!all.isEmpty()) all.removeFirst();  // the heading
        return all;
    };
    static const char* const kStates[] = {"",          "established", "syn-sent", "syn-recv",
                                          "fin-wait1", "fin-wait2",   "time-wait", "close",
                                          "close-wait", "last-ack",   "listen",   "closing"};
    for (const char* name : {"tcp", "tcp6"})
        for (const QByteArray& line : lines(name)) {
            const QList<QByteArray> w = line.simplified().split(' ');
            if (w.size() < 10) continue;
            const int state = w[3].toInt(nullptr, 16);
            const QList<QByteArray> far = w[2].split(':');
            const QList<QByteArray> near = w[1].split(':');
            QString text;
            if (state == 10)
                text = QStringLiteral("tcp listening on %1").arg(near.value(1).toInt(nullptr, 16));
            else {
                QString host = QStringLiteral("?");
                if (far.value(0).size() == 8) {  // IPv4, bytes in host order
                    const uint a = far[0].toUInt(nullptr, 16);
                    host = QStringLiteral("%1.%2.%3.%4")
                               .arg(a & 0xff)
                               .arg((a >> 8) & 0xff)
                               .arg((a >> 16) & 0xff)
                               .arg(a >> 24);
                } else
                    host = QStringLiteral("[v6]");
                text = QStringLiteral("tcp to %1:%2 (%3)")
                           .arg(host)
                           .arg(far.value(1).toInt(nullptr, 16))
                           .arg(state > 0 && state < 12 ? kStates[state] : "?");
            }
            by_inode.insert(QString::fromLatin1(w[9]), text);
        }
    for (const QByteArray& line : lines("unix")) {
        const QList<QByteArray> w = line.simplified().split(' ');
        if (w.size() < 7) continue;
        by_inode.insert(QString::fromLatin1(w[6]),
                        w.size() > 7 ? "unix " + QString::fromUtf8(w[7]) : QStringLiteral("unix"));
    }
    for (const QByteArray& line : lines("netlink")) {
        const QList<QByteArray> w = line.simplified().split(' ');
        if (w.size() >= 10) by_inode.insert(QString::fromLatin1(w[9]), QStringLiteral("netlink"));
    }
    return by_inode;
}

// What each open descriptor of the process is, sorted: a file's path, "pipe", "anon_inode:
// [eventfd]", a socket as soak_sockets names it. Numbers that only tell two of a kind apart
// (inodes of pipes and sockets) are dropped, so that two listings compare by kind.
inline QStringList soak_fd_targets(const QString& base) {
    const QHash<QString, QString> sockets = soak_sockets(base);
    QStringList targets;
    const QString dir = base + "/fd";
    for (const QString& fd :
         QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        char buf[4096];
        const ssize_t n = ::readlink(QFile::encodeName(dir + u'/' + fd).constData(), buf,
                                     sizeof buf - 1);
        if (n <= 0) continue;  // closed meanwhile
        QString t = QString::fromUtf8(buf, int(n));
        if (t.startsWith(u"socket:[")) {
            const QString inode = t.mid(8).chopped(1);
            t = sockets.value(inode, QStringLiteral("socket"));
        } else if (t.startsWith(u"pipe:[")) {
            t = QStringLiteral("pipe");
        }
        targets << t;
    }
    std::sort(targets.begin(), targets.end());
    return targets;
}

inline TSoakProc soak_proc(pid_t pid = 0, bool with_targets = false) {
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
    if (with_targets) p.fd_targets = soak_fd_targets(base);
    return p;
}

// What b holds that a does not (each kind counted), as "<count> x <target>" or "<target>".
inline QStringList soak_fd_added(const QStringList& a, const QStringList& b) {
    QMap<QString, int> count;
    for (const QString& t : b) ++count[t];
    for (const QString& t : a) --count[t];
    QStringList out;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > 0)
            out << (it.value() > 1 ? QStringLiteral("%1 x %2").arg(it.value()).arg(it.key())
                                   : it.key());
    return out;
}
