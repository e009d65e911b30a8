// The session-start entry under a temporary config folder: it appears, follows its title and
// kind, and disappears; the Exec line quotes the program path by the desktop-entry rules.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "desktop/on_auto_run.h"

namespace {

// Points XDG_CONFIG_HOME at a temporary folder for one test and lists what lands in its autostart
// folder. The tests change the title, kind and active state of a TOnAutoRun and compare the files
// after each change. The config has to be declared before the run object, so that the variable is
// set before an entry is written and restored after the object has gone.
struct TempConfig {
    QTemporaryDir dir;
    QByteArray old = qgetenv("XDG_CONFIG_HOME");
    TempConfig() { qputenv("XDG_CONFIG_HOME", dir.path().toUtf8()); }
    ~TempConfig() { qputenv("XDG_CONFIG_HOME", old); }
    [[nodiscard]] QStringList entries() const {
        return QDir(dir.path() + QStringLiteral("/autostart")).entryList(QDir::Files);
    }
};

}  // namespace

TEST(AutoRun, EntryAppearsFollowsItsTitleAndDisappears) {
    TempConfig config;
    TOnAutoRun run;
    run.set_Title(QStringLiteral("Tandrel6"));
    EXPECT_TRUE(config.entries().isEmpty());  // not active yet

    run.set_Active(true);
    ASSERT_EQ(config.entries(), QStringList{QStringLiteral("Tandrel6.desktop")});
    QFile file(TOnAutoRun::entry_path(QStringLiteral("Tandrel6")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=") +
                              TOnAutoRun::exec_line({QCoreApplication::applicationFilePath()}) +
                              QLatin1Char('\n')));

    // Both changes are made while active: the entry under the old title has to go as the new one
    // appears, leaving one file.
    run.set_Key(On_RunOnce);
    run.set_Title(QStringLiteral("Tandrel7"));
    EXPECT_EQ(config.entries(), QStringList{QStringLiteral("Tandrel7.desktop")});

    run.set_Active(false);
    EXPECT_TRUE(config.entries().isEmpty());
    run.set_Active(false);  // applied again without harm
    EXPECT_FALSE(run.Active());
}

TEST(AutoRun, TitleThatIsNoFileNameWritesNothing) {
    TempConfig config;
    TOnAutoRun run;
    for (const QString& title : {QString(), QStringLiteral("../Tandrel6"), QStringLiteral("a/b")}) {
        run.set_Title(title);
        run.set_Active(true);
        EXPECT_TRUE(config.entries().isEmpty()) << title.toStdString();
    }
    // "../Tandrel6" would climb out of autostart into the config folder itself, so that folder is
    // checked too.
    EXPECT_TRUE(QDir(config.dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(AutoRun, ExecLineQuotesEachArgument) {
    // A dollar sign gets a backslash from the quoting, and the string escaping doubles it, giving
    // two; a lone backslash becomes four by the same two steps. A percent sign is doubled without
    // quotes, and an empty argument is kept as a pair of quotes.
    const struct {
        QStringList args;
        QString exec;
    } cases[] = {
        {{"/usr/bin/Tandrel6"}, "/usr/bin/Tandrel6"},
        {{"/opt/Tandrel 6/Tandrel6"}, "\"/opt/Tandrel 6/Tandrel6\""},
        {{"/opt/a$b`c\"d/x"}, "\"/opt/a\\\\$b\\\\`c\\\\\"d/x\""},
        {{"/opt/back\\slash"}, "\"/opt/back\\\\\\\\slash\""},
        {{"/opt/100%/x", "--tray"}, "/opt/100%%/x --tray"},
        {{"/opt/x;rm -rf ~", ""}, "\"/opt/x;rm -rf ~\" \"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TOnAutoRun::exec_line(c.args), c.exec) << c.exec.toStdString();
}
