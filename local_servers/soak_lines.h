// The line form of a load run's commands and answers: one answer a line on standard output,
// flushed at once, with tabs, breaks and backslashes of texts escaped.
#pragma once

#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <functional>

inline void soak_say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

inline QString soak_escaped(QString text) {
    return text.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\t', QStringLiteral("\\t"))
        .replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\n', QStringLiteral("\\n"));
}

inline QString soak_unescaped(const QString& text) {
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar c = text[++i];
        out += c == u'n' ? QChar(u'\n') : c == u't' ? QChar(u'\t') : c == u'r' ? QChar(u'\r') : c;
    }
    return out;
}

// Reads what standard input holds and runs each whole line of it (blank lines skipped); the
// rest of a line stays in pending. False when the input has ended.
inline bool soak_read_commands(QByteArray& pending,
                               const std::function<void(const QString&)>& run) {
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending.append(buffer, n);
    for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
        const QString command = QString::fromUtf8(pending.left(end)).trimmed();
        pending.remove(0, end + 1);
        if (!command.isEmpty()) run(command);
    }
    return true;
}
