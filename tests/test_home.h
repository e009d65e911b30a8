// Qt's test-mode folders (config, data, cache) lie under the user's home. Test programs, and
// the processes of one program's tests, run side by side, so each process gets a home of its
// own: none sees another's session-start entry, settings or caches. Make it first in main.
#pragma once

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

class TTestHome {
public:
    TTestHome() {
        if (home_.isValid()) qputenv("HOME", QFile::encodeName(home_.path()));
        QStandardPaths::setTestModeEnabled(true);
    }
    [[nodiscard]] bool valid() const { return home_.isValid(); }

private:
    QTemporaryDir home_;
};
