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
        // The files' key derivation at a few rounds (the sanitizer builds take the setting;
        // the processes the tests start inherit it): thousands of logins otherwise spend half
        // a second each in it. A test timing the real derivation sets its own count.
        if (!qEnvironmentVariableIsSet("NYX_TEST_KEY_ROUNDS"))
            qputenv("NYX_TEST_KEY_ROUNDS", "1000");
    }
    [[nodiscard]] bool valid() const { return home_.isValid(); }

private:
    QTemporaryDir home_;
};
