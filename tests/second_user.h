// Runs a program as a second local user ("nobody") through setpriv, for the tests that show
// another user of the PC cannot reach our files or command interfaces. Needs root; without it
// (or without setpriv) the run gives nullopt and why, and the test skips with that text.
//
// run_self_as_second_user starts this test program again; its main hands the arguments after
// kSecondUserMark to its own routine instead of running the tests.
#pragma once

#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <optional>

inline constexpr char kSecondUserMark[] = "--as-second-user";

inline std::optional<int> run_as_second_user(const QString& program, const QStringList& args,
                                             QString* why) {
    if (geteuid() != 0) {
        *why = QStringLiteral("a second local user needs root to run as; skipped");
        return std::nullopt;
    }
    const QString setpriv = QStringLiteral("/usr/bin/setpriv");
    if (!QFileInfo(setpriv).isExecutable()) {
        *why = QStringLiteral("setpriv is not installed; skipped");
        return std::nullopt;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(setpriv,
            QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--", program} + args);
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(1000);
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

inline std::optional<int> run_self_as_second_user(const QStringList& args, QString* why) {
    return run_as_second_user(QCoreApplication::applicationFilePath(),
                              QStringList{QString::fromLatin1(kSecondUserMark)} + args, why);
}
