// The start of the assembled client: the web engine (its threads and its page processes) stays
// unstarted through the login until a page is shown; the login waits for its files' key with
// the window still answering.
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "assembled_client.h"
#include "core/folders.h"
#include "core/slow_calls.h"

namespace {

// Whether the web engine runs in this process: its browser threads ("Chrome_...") or a page
// process started by this one.
bool web_engine_started() {
    for (const QString& task :
         QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("Chrome_")) return true;
    }
    const QByteArray own = QByteArray::number(qint64(::getpid()));
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!pid.front().isDigit()) continue;
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        // "pid (comm) state ppid ...": the name may hold spaces, the fields after it do not.
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() > 1 && rest[1] == own && line.contains("QtWebEngine")) return true;
    }
    return false;
}

class StartUpRoad : public AssembledClient {};

}  // namespace

TEST_F(StartUpRoad, TheWebEngineStartsOnlyWithTheFirstPage) {
    ASSERT_TRUE(start_client(company_rules()));
    EXPECT_FALSE(web_engine_started()) << "before the login";
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(start_button_ran());
    // The logged-in window with its buddy tree and tabs: still no page anywhere.
    QTest::qWait(200);
    EXPECT_FALSE(web_engine_started()) << "after the login";

    // A page shown starts it, and the check sees that.
    QWebEngineView view;
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
    view.setHtml(QStringLiteral("<p>page</p>"));
    view.show();
    ASSERT_TRUE(run_until([&] { return loaded; }, 30000));
    EXPECT_TRUE(run_until([] { return web_engine_started(); }, 10000));
}

TEST_F(StartUpRoad, TheLoginWaitsForItsFilesKeyWithTheWindowAnsweringAndOpensThemEnciphered) {
    // The shipped derivation's rounds, which the test programs otherwise cut to a few.
    qputenv("NYX_TEST_KEY_ROUNDS", "256000");
    ASSERT_TRUE(start_client(company_rules()));
    // No id is saved: the key of demo1's files is derived only once the login names him.
    ASSERT_TRUE(config()->Env_db_encrypt);
    ASSERT_TRUE(config()->Env_userid.isEmpty());

    // The window thread's beat through the login: the longest time it did not come back to
    // an event loop. An Enter in the password box while the login waits (its button off, the
    // card still shown) starts no second login.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    bool pressed = false;
    QTimer beat;
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
        if (!pressed && !form->BTN_login->isEnabled() && form->visible_card() == mc_login) {
            pressed = true;
            QTest::keyClick(form->ED_password, Qt::Key_Return);
        }
    });
    const int starts = form->login().login_starts();
    start_slow_call_log(40);
    beat.start();
    last = clock.elapsed();
    ASSERT_TRUE(log_in());
    beat.stop();
    stop_slow_call_log();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(form->login().login_starts(), starts + 1);

    const int derivation = db_key_derivation_ms();
    ASSERT_GE(derivation, 50) << "the key was not derived on its thread";
    // What held the window thread, with its stacks, to say why when it fails.
    QStringList slow;
    bool in_call = false;
    for (const QString& l : log->lines()) {
        if (l.contains(QStringLiteral("[slow call]")))
            in_call = true;
        else if (!l.startsWith(u' '))
            in_call = false;
        if (in_call) slow << l;
    }
    EXPECT_LT(longest, derivation / 2) << "derivation " << derivation << " ms; slow calls:\n"
                                       << slow.join(u'\n').toStdString();

    // The files are enciphered and open with the session key only.
    const QString file = QDir(get_home_db_dir(false)).filePath("data/msg/msg_data_demo1.db");
    EXPECT_EQ(db_file_status(file), QStringLiteral("<encrypted>"));
    TNY_sqlite_db keyed, bare;
    ASSERT_TRUE(keyed.open(file, db_session_key(), false));
    EXPECT_TRUE(keyed.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")));
    EXPECT_FALSE(bare.open(file, {}, false) &&
                 bare.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")));
}
