// A stand-in for the desktop opener in a folder of its own: every target it is given is written
// down, one line per opening; the desktop's opener comes back with it.
#pragma once

#include <QFile>
#include <QTemporaryDir>

#include "core/shell_helpers.h"

struct TOpenerStub {
    QTemporaryDir dir;
    QString path;

    TOpenerStub() {
        if (!dir.isValid()) return;
        QFile f(dir.path() + "/opener");
        if (!f.open(QIODevice::WriteOnly)) return;
        f.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.out\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        path = f.fileName();
        set_shell_programs(path, "pkexec");
    }
    ~TOpenerStub() { set_shell_programs("xdg-open", "pkexec"); }
    TOpenerStub(const TOpenerStub&) = delete;
    TOpenerStub& operator=(const TOpenerStub&) = delete;

    [[nodiscard]] bool ready() const { return !path.isEmpty(); }
    // What the opener was given so far, its lines joined by line breaks.
    [[nodiscard]] QString opened() const {
        QFile out(path + ".out");
        return out.open(QIODevice::ReadOnly) ? QString::fromUtf8(out.readAll()).trimmed()
                                             : QString();
    }
};
