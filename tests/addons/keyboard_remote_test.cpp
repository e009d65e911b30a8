// The keyboard activity hook with a scripted tick counter, and the remote-PC launcher with
// stand-in viewer and server programs.
#include <signal.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include "addons/keyboard_hook.h"
#include "addons/remote_pc.h"
#include "addons_fixture.h"
#include "qt_wait.h"

namespace {

quint32 g_tick = 0;

class KeyboardHook : public ::testing::Test {
protected:
    void SetUp() override {
        set_keyboard_hook_tick([] { return g_tick; });
        uninstall_keyboard_hook();
    }
    void TearDown() override {
        uninstall_keyboard_hook();
        set_keyboard_hook_tick({});
    }
    void key_at(quint32 tick) {
        g_tick = tick;
        QTest::keyClick(&edit, Qt::Key_A);
    }
    QLineEdit edit;
};

}  // namespace

TEST_F(KeyboardHook, RecentKeyRules) {
    EXPECT_FALSE(is_key_recent(15000));  // not installed
    g_tick = 100000;
    install_keyboard_hook();
    EXPECT_TRUE(is_key_recent(15000));  // no key since the install
    const struct {
        quint32 key, now, span;
        bool recent;
    } cases[] = {
        {100000, 115000, 15000, true},
        {100000, 116000, 15000, false},
        {0xFFFFF000u, 0x00000100u, 15000, true},  // the counter wrapped in between
        {0xFFFF0000u, 0x00010000u, 15000, false},
    };
    for (const auto& c : cases) {
        key_at(c.key);
        g_tick = c.now;
        EXPECT_EQ(is_key_recent(c.span), c.recent) << c.key << " " << c.now;
    }
    // A second install keeps the first and its tick.
    key_at(200000);
    install_keyboard_hook();
    g_tick = 300000;
    EXPECT_FALSE(is_key_recent(15000));
    // After an uninstall: false whatever the tick.
    uninstall_keyboard_hook();
    g_tick = 200000;
    EXPECT_FALSE(is_key_recent(15000));
    // The key still reaches its window: nothing is consumed.
    install_keyboard_hook();
    edit.clear();
    key_at(5);
    EXPECT_EQ(edit.text(), QStringLiteral("a"));
}

namespace {

class RemotePc : public AddonsTest {
protected:
    void TearDown() override { kill_remote_server(); }
    // A stand-in program that records its arguments and then runs the body.
    QString program(const char* name, const QString& body) {
        const QString path = QDir(g_addons_dir).filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(
            ("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + path + ".args\"\n" + body + "\n").toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    static QStringList args_of(const QString& path) {
        QFile f(path + QStringLiteral(".args"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    static void set_command(const char* key, const QString& value) {
        config()->UpdateString(QStringLiteral("remote"), QLatin1String(key), value);
    }
    TNY_form form;
};

}  // namespace

TEST_F(RemotePc, RelayIsTheDaveraHostWhenSet) {
    update_config([](TNY_dadi_config& c) {
        c.Env_davera_ip.clear();
        c.Env_rs_ip = QStringLiteral("10.0.0.5");
        c.Env_rs_port = 7000;
        c.Env_rs_relay_port = 7001;
    });
    TNY_outside_remote_starter starter;
    QString ip;
    int port = 0, relay = 0;
    ASSERT_TRUE(starter.choose_relay_server(ip, port, relay));
    EXPECT_EQ(ip, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(port, 7000);
    EXPECT_EQ(relay, 7001);
    update_config([](TNY_dadi_config& c) { c.Env_davera_ip = QStringLiteral("relay.corp"); });
    ASSERT_TRUE(starter.choose_relay_server(ip, port, relay));
    EXPECT_EQ(ip, QStringLiteral("relay.corp"));
    EXPECT_EQ(port, 23230);  // the defaults of the two davera ports
    EXPECT_EQ(relay, 23231);
}

TEST_F(RemotePc, ShareKeyIsCutToWholeCharactersIn29Bytes) {
    EXPECT_EQ(remote_pc_share_key(QString(40, QLatin1Char('k'))), QByteArray(29, 'k'));
    // Nine three-byte characters are 27 bytes; the tenth does not fit.
    EXPECT_EQ(remote_pc_share_key(QString(12, QChar(0xD55C))).size(), 27);
    EXPECT_EQ(remote_pc_share_key(QStringLiteral("abc")), QByteArray("abc"));
}

TEST_F(RemotePc, MissingCommandGivesFalse) {
    set_command("remote_viewer_command", {});
    set_command("remote_server_command", QStringLiteral("/nonexistent/viewer"));
    EXPECT_FALSE(start_remote_pc_viewer(&form, QStringLiteral("K1")));
    EXPECT_FALSE(start_remote_pc_server(&form, QStringLiteral("K1")));
    EXPECT_FALSE(start_remote_pc_viewer(nullptr, QStringLiteral("K1")));
    EXPECT_EQ(remote_server_pid(), 0);
    kill_remote_server();  // none runs: returns at once
}

TEST_F(RemotePc, ViewerGetsItsArgumentsAfterTheStartDelay) {
    update_config([](TNY_dadi_config& c) {
        c.Env_davera_ip = QStringLiteral("relay.corp");
        c.Env_remote_viewer_start_delay = 1;
    });
    const QString viewer = program("viewer.sh", {});
    set_command("remote_viewer_command", viewer);
    QElapsedTimer t;
    t.start();
    bool painted = false;
    QTimer::singleShot(300, &form, [&] { painted = true; });  // the loop runs meanwhile
    ASSERT_TRUE(start_remote_pc_viewer(&form, QStringLiteral("share-1")));
    EXPECT_GE(t.elapsed(), 1000);
    EXPECT_TRUE(painted);
    NY_TRY_VERIFY(!args_of(viewer).isEmpty());
    const QStringList a = args_of(viewer);
    EXPECT_EQ(a.mid(0, 10),
              (QStringList{"--key", "share-1", "--key2", "share-1", "--host", "relay.corp",
                           "--port", "23230", "--relay-port", "23231"}));
    EXPECT_EQ(a.value(13), QStringLiteral("TNY_form"));
    EXPECT_TRUE(a.value(15).endsWith(QStringLiteral("remote_viewer/")));
}

TEST_F(RemotePc, KillEndsOnlyTheServerItStarted) {
    const QString server = program("server.sh", QStringLiteral("exec sleep 30"));
    set_command("remote_server_command", server);
    // A process of another program with the same command line is left alone.
    QProcess other;
    other.start(server, {});
    ASSERT_TRUE(other.waitForStarted());
    ASSERT_TRUE(start_remote_pc_server(&form, QStringLiteral("K")));
    const qint64 pid = remote_server_pid();
    ASSERT_GT(pid, 0);
    kill_remote_server();
    EXPECT_EQ(remote_server_pid(), 0);
    NY_TRY_VERIFY(::kill(pid_t(pid), 0) != 0);
    EXPECT_EQ(other.state(), QProcess::Running);
    other.kill();
    other.waitForFinished();
    // A server that ignores SIGTERM is killed after the 3000 ms.
    const QString stubborn =
        program("stubborn.sh", QStringLiteral("trap '' TERM\nwhile :; do sleep 0.1; done"));
    set_command("remote_server_command", stubborn);
    ASSERT_TRUE(start_remote_pc_server(&form, QStringLiteral("K")));
    QTest::qWait(200);
    QElapsedTimer t;
    t.start();
    kill_remote_server();
    EXPECT_GE(t.elapsed(), 2900);
    EXPECT_EQ(remote_server_pid(), 0);
}
