// Runs a program as a second local user ("nobody") through setpriv, for the tests that show
// another user of the PC cannot reach our files or command interfaces. Needs root; without it
// (or without setpriv) the run gives nullopt and why, and the test skips with that text.
//
// run_self_as_second_user starts this test program again; its main hands the arguments after
// kSecondUserMark to its own routine instead of running the tests.
#pragma once

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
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
    const auto run = [&](const QString& path, const QString& library_path) -> int {
        QProcess p;
        if (!library_path.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("LD_LIBRARY_PATH"), library_path);
            p.setProcessEnvironment(env);
        }
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(setpriv,
                QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--", path} + args);
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished(1000);
            return -1;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    // A program of the system (/bin/sh, a link to one) runs as it is: a hard link of the
    // link would name its target relative to a folder that has none.
    const QFileInfo exe(QFileInfo(program).canonicalFilePath());
    if (exe.absoluteFilePath().startsWith(QLatin1String("/usr/")))
        return run(exe.absoluteFilePath(), {});
    // The program's folder may be closed to other users (a client run with its data beside the
    // program closes it): the second user runs links of the program and its libraries from an
    // open folder beside it.
    QDir bin = exe.absoluteDir();
    QTemporaryDir open_dir(QFileInfo(bin.absolutePath()).absolutePath() + "/second_user_XXXXXX");
    if (!open_dir.isValid()) {
        *why = QStringLiteral("no folder for the second user's program; skipped");
        return std::nullopt;
    }
    QFile::setPermissions(open_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadOther | QFile::ExeOther |
                                               QFile::ReadGroup | QFile::ExeGroup);
    const QString linked = open_dir.filePath(exe.fileName());
    bool ok = ::link(QFile::encodeName(exe.absoluteFilePath()).constData(),
                     QFile::encodeName(linked).constData()) == 0;
    for (const QString& lib : bin.entryList({"*.so", "*.so.*"}, QDir::Files))
        ok = ::link(QFile::encodeName(bin.filePath(lib)).constData(),
                    QFile::encodeName(open_dir.filePath(lib)).constData()) == 0 &&
             ok;
    if (!ok) {
        *why = QStringLiteral("the program could not be linked for the second user; skipped");
        return std::nullopt;
    }
    return run(linked, open_dir.path());
}

inline std::optional<int> run_self_as_second_user(const QStringList& args, QString* why) {
    return run_as_second_user(QCoreApplication::applicationFilePath(),
                              QStringList{QString::fromLatin1(kSecondUserMark)} + args, why);
}
