// The restart across processes: this test is the running, logged-in copy; asked to restart, it
// stores the restart password, starts the real client program with "RESTART" and ends; the
// new copy waits for the single-instance lock, logs in without a certification request and
// empties the stored password; a third start with "QUIT" then ends it cleanly.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QProcess>

#include "app/single_instance.h"
#include "login_fixture.h"
#include "main/main_close.h"
#include "main_context/work_messages.h"

class RestartProgramTest : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        // The program folder beside the build, so that the program can be hard-linked into it.
        ASSERT_TRUE(program_dir.isValid());
        root = program_dir.path() + "/";
        ASSERT_TRUE(client.make(NY_CLIENT_PATH, program_dir.path(), dir.path()));
        program = client.program;
        set_program_path_override(program);
        // One registry for this copy and the program's.
        set_registry_file(TRegRoot::current_user, dir.path() + "/config/Tandrel/registry.ini");
    }

    void launch(QProcess& process, const QStringList& words) {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.launch(process, words);
    }

    // The program folder's log files, each whole.
    [[nodiscard]] QStringList log_files() const {
        QStringList texts;
        QDirIterator it(root + "error", {"*.log"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly)) texts << QString::fromUtf8(file.readAll());
        }
        return texts;
    }
    [[nodiscard]] int log_count(const QString& text) const {
        int n = 0;
        for (const QString& t : log_files()) n += t.count(text);
        return n;
    }
    // One file holds the texts in this order.
    [[nodiscard]] bool logged_in_order(const QStringList& texts) const {
        for (const QString& t : log_files()) {
            qsizetype at = 0;
            bool all = true;
            for (const QString& text : texts) {
                at = t.indexOf(text, at);
                if (at < 0) {
                    all = false;
                    break;
                }
            }
            if (all) return true;
        }
        return false;
    }

    static bool finish(QProcess& process, int ms) {
        return run_until([&] { return process.state() == QProcess::NotRunning; }, ms);
    }

    QTemporaryDir program_dir{QStringLiteral(NY_TEST_TMP_DIR "/restart-XXXXXX")};
    TClientProgram client;
    QString program;
};

TEST_F(RestartProgramTest, ARestartRelaunchesLogsInAgainWithoutCertificationAndQuitEndsIt) {
    // Automatic login chosen, so the id and password are kept.
    boot("[general]\nlogin_check=1\nautologin=1\nsave_user_id=1\nsave_user_pass=1\n");
    auto instance = std::make_unique<TNY_single_instance>(program, client.run);
    ASSERT_TRUE(instance->acquire());
    type_and_log_in("kim", kPassword);
    ASSERT_TRUE(run_until([&] { return ns->count(4006) >= 1; }));
    ASSERT_EQ(cs->requests().size(), 1u);
    const size_t ds_before = ds->requests().size();

    // The restart request arrives as its work message.
    TNY_main_login& l = window().login();
    l.calls.main_close = nullptr;
    QProcess next;
    window().closing().calls.start_program = [&](const QString& p, const QStringList& words) {
        EXPECT_EQ(p, program);
        EXPECT_FALSE(reg("restart_opt").isEmpty());
        launch(next, words);
        return true;
    };
    window().closing().calls.quit = [&] { instance.reset(); };  // this copy ends
    on_record = [&](TNY_message_recieved_data& r) {
        if (r.cmd == 100023) l.PL_restart_application();
    };
    PG_push_work_message(100023, nullptr);
    ASSERT_TRUE(run_until([&] { return !instance; }));
    EXPECT_TRUE(window().closing().finalized());

    // The new copy logs in with the stored password: DS again, no CS request.
    ASSERT_TRUE(run_until([&] { return reg("restart_opt").isEmpty(); }, 60000))
        << log_files().join('\n').right(4000).toStdString();
    ASSERT_TRUE(run_until([&] { return ds->requests().size() >= ds_before + 2; }, 30000));
    EXPECT_EQ(next.state(), QProcess::Running);
    EXPECT_EQ(cs->requests().size(), 1u);
    ASSERT_TRUE(run_until([&] { return log_count("[PL_login]...") >= 1; }, 30000));

    // A third start hands "QUIT" over and the new copy closes cleanly.
    QProcess quit;
    launch(quit, {"QUIT"});
    ASSERT_TRUE(finish(quit, 30000));
    EXPECT_EQ(quit.exitCode(), 0);
    ASSERT_TRUE(finish(next, 60000));
    EXPECT_EQ(next.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(next.exitCode(), 0);
    // The new copy's own lines: its restart login, then its teardown.
    EXPECT_TRUE(
        logged_in_order({"[PL_login]...", "[PL_finalize_main] start.", "[PL_finalize_main] end."}));
    EXPECT_EQ(log_count(kPassword), 0);
}
