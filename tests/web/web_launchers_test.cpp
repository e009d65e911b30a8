// The hidden form pages (owner-only files, escaped values, deleted at the next page) and the
// outside opener's choices, with a recording launcher in place of the browsers.
#include "web/web_launchers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <iostream>
#include <optional>

#include "config/login_identity.h"
#include "core/process_state.h"
#include "core/safe_thread_list.h"
#include "core/schedules.h"
#include "core/shell_helpers.h"
#include "platform/ansi_codec.h"
#include "second_user.h"
#include "web/web_link_openers.h"

namespace {

struct TRecord {
    QString program;
    QStringList arguments;  // a desktop open: program empty, the target as the one argument
};

// Records every start and desktop open; the hidden pages go to a temporary folder.
struct Launchers : ::testing::Test {
    QTemporaryDir dir;
    QString folder = dir.path() + QStringLiteral("/open_html");
    QString firefox = dir.path() + QStringLiteral("/firefox");
    std::vector<TRecord> started;
    TNY_schedule_list schedules;

    Launchers() {
        set_hidden_page_folder(folder);
        QFile program(firefox);
        (void)program.open(QIODevice::WriteOnly);
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        set_web_browser_program(QStringLiteral("FIREFOX"), firefox);
        set_web_launcher({[this](const QString& p, const QStringList& a) {
                              started.push_back({p, a});
                              return true;
                          },
                          [this](const QString& t) {
                              started.push_back({QString(), {t}});
                              return true;
                          }});
        set_dadi_schedule_list(&schedules);
    }
    ~Launchers() override {
        delete_temp_files();
        set_dadi_schedule_list(nullptr);
        set_web_launcher({});
        set_web_browser_program(QStringLiteral("FIREFOX"), {});
        set_hidden_page_folder({});
    }
    static QString read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? from_ansi(file.readAll()) : QString();
    }
};

TEST_F(Launchers, HiddenPageIsPrivateEscapedAndReplacedByTheNext) {
    open_hidden_form_page(true, QStringLiteral("http://h/post?id=kim&pw=a%22b%20c"),
                          QStringLiteral("POST"), QStringLiteral("FIREFOX"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, firefox);
    ASSERT_EQ(started[0].arguments.size(), 1);
    const QString first = started[0].arguments[0];
    EXPECT_TRUE(QFileInfo(first).fileName().contains(
        QRegularExpression(QStringLiteral("^[0-9]{17}\\.htm$"))))
        << first.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(first).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const QString page = read(first);
    EXPECT_TRUE(page.contains(QStringLiteral("action=\"http://h/post\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("name=\"pw\" value= \"a&quot;b c\"")));
    // Its deletion is scheduled with the command of the web temporary files.
    ASSERT_EQ(schedules.Count(), 1);
    schedules.with_locked([](const auto& items) {
        EXPECT_EQ(items.front()->command, 100033);
        EXPECT_EQ(items.front()->ArrayParam, QStringList{QStringLiteral("0")});
    });

    // A second page, for a key without a program, opens through the desktop and deletes the
    // first one.
    open_hidden_form_page_raw(false, QStringLiteral("http://h/x?v=%20"), QStringLiteral("POST"),
                              QStringLiteral("SAFARI"));
    ASSERT_EQ(started.size(), 2u);
    EXPECT_TRUE(started[1].program.isEmpty());
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_EQ(hidden_page_list(), QStringList{started[1].arguments[0]});
    EXPECT_TRUE(read(started[1].arguments[0]).contains(QStringLiteral("value= \"%20\"")));
    delete_temp_files();
    EXPECT_FALSE(QFile::exists(started[1].arguments[0]));
    EXPECT_TRUE(hidden_page_list().isEmpty());
}

// Without a page, an address with values (they may be a password) opens nothing rather than
// standing on a command line; one without values opens itself.
TEST_F(Launchers, UnwritablePageOpensTheUrlItselfOnlyWithoutValues) {
    set_hidden_page_folder(dir.path() + QStringLiteral("/no/such/folder"));
    open_hidden_form_page(false, QStringLiteral("http://h/p?a=1"), QStringLiteral("POST"),
                          QStringLiteral("FIREFOX"));
    EXPECT_TRUE(started.empty());
    open_hidden_form_page(false, QStringLiteral("http://h/p"), QStringLiteral("POST"),
                          QStringLiteral("FIREFOX"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0].program.isEmpty());
    EXPECT_EQ(started[0].arguments, QStringList{QStringLiteral("http://h/p")});
}

TEST(OpenerOptions, TableOfKeys) {
    const TWebOpenerOptions o = read_opener_options(QStringLiteral(
        "UM=POST,IT=y,IR=Y,IM=N,LT=abc,TP=12,BROWSER=CHROME,UTF8=true,handy=TRUE,CHECK=True"));
    EXPECT_EQ(o.method, QStringLiteral("POST"));
    EXPECT_EQ(o.tool_bar, -1);  // exact case only
    EXPECT_EQ(o.resizable, 1);
    EXPECT_EQ(o.menu_bar, 0);
    EXPECT_EQ(o.address_bar, -1);
    EXPECT_EQ(o.left, -1);
    EXPECT_EQ(o.top, 12);
    EXPECT_EQ(o.width, -1);
    EXPECT_EQ(o.browser, QStringLiteral("CHROME"));
    EXPECT_TRUE(o.utf8);
    EXPECT_FALSE(o.handy);  // keys are exact
    EXPECT_TRUE(o.check);
    EXPECT_EQ(read_opener_options(QStringLiteral("WB=NEW")).method, QStringLiteral("GET"));
}

TEST_F(Launchers, OutsideOpenerRoutes) {
    // Nothing for an empty template, "NO_URL", or a sign-on method without options.
    PL_run_explorer(nullptr, QString(), QString(), {}, QStringLiteral("GET"), {});
    PL_run_explorer(nullptr, QStringLiteral("NO_URL"), QString(), {}, QStringLiteral("GET"), {});
    PL_run_explorer(nullptr, QStringLiteral("http://h/sso"), QString(), {}, QStringLiteral("SSO"),
                    {});
    PL_run_explorer(nullptr, QStringLiteral("http://h/sso"), QString(), {},
                    QStringLiteral("ZELT_SSO"), {});
    EXPECT_TRUE(started.empty());

    // GET without options: the default browser (an address with a query through its page).
    PL_run_explorer(nullptr, QStringLiteral("http://h/get?q=1"), QString(), {},
                    QStringLiteral("GET"), {});
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0].program.isEmpty());
    ASSERT_EQ(started[0].arguments.size(), 1);
    EXPECT_TRUE(read(started[0].arguments[0]).contains(QStringLiteral("url=http://h/get?q=1\"")));

    // GET with a browser key: the hidden page in that browser.
    PL_run_explorer(nullptr, QStringLiteral("http://h/get?q=2"), QStringLiteral("BROWSER=FIREFOX"),
                    {}, QStringLiteral("GET"), {});
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].program, firefox);
    EXPECT_TRUE(read(started[1].arguments[0]).contains(QStringLiteral("method=\"GET\"")));

    // UM=POST,UTF8=TRUE: the hidden page with the values as they stand.
    PL_run_explorer(nullptr, QStringLiteral("http://h/post?name=%ED%95%9C"),
                    QStringLiteral("UM=POST,UTF8=TRUE,BROWSER=FIREFOX"), {}, QStringLiteral("GET"),
                    {});
    ASSERT_EQ(started.size(), 3u);
    const QString page = read(started[2].arguments[0]);
    EXPECT_TRUE(page.contains(QStringLiteral("method=\"POST\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("value= \"%ED%95%9C\"")));

    // HANDY (also with POST) and HANDY_REFRESH with no notifier listening: a notice, nothing
    // opened.
    PL_run_explorer(nullptr, QStringLiteral("http://h/n"), QStringLiteral("HANDY=TRUE,UM=POST"), {},
                    QStringLiteral("GET"), {});
    PL_run_explorer(nullptr, QStringLiteral("http://h/n"), QStringLiteral("HANDY_REFRESH=7"), {},
                    QStringLiteral("GET"), {});
    EXPECT_EQ(started.size(), 3u);

    // WA=CHROME without the Chrome program: the hidden page.
    set_web_chrome_path(dir.path() + QStringLiteral("/no-chrome"));
    PL_run_explorer(nullptr, QStringLiteral("http://h/c?x=1"), QStringLiteral("WA=chrome"), {},
                    QStringLiteral("GET"), {});
    ASSERT_EQ(started.size(), 4u);
    EXPECT_TRUE(read(started[3].arguments[0]).contains(QStringLiteral("action=\"http://h/c\"")));
    set_web_chrome_path(firefox);
    PL_run_explorer(nullptr, QStringLiteral("http://h/c?x=1"), QStringLiteral("WA=CHROME"), {},
                    QStringLiteral("GET"), {});
    ASSERT_EQ(started.size(), 5u);
    EXPECT_EQ(started[4].program, firefox);
    // The address has a query: Chrome gets the page that leads to it.
    ASSERT_EQ(started[4].arguments.size(), 1);
    EXPECT_TRUE(read(started[4].arguments[0]).contains(QStringLiteral("url=http://h/c?x=1\"")));
    PL_run_explorer(nullptr, QStringLiteral("http://h/c"), QStringLiteral("WA=CHROME"), {},
                    QStringLiteral("GET"), {});
    ASSERT_EQ(started.size(), 6u);
    EXPECT_EQ(started[5].arguments, QStringList{QStringLiteral("http://h/c")});
    set_web_chrome_path(QStringLiteral("/opt/google/chrome/chrome"));
}

// A link template with the password, through every outside route: no program the link
// openers start gets the password among its arguments (every local user can read those); the
// browsers get owner-only pages that hold it.
TEST_F(Launchers, NoRouteStartsAProgramWithThePasswordOnItsCommandLine) {
    set_own_user_id(QStringLiteral("kim"));
    set_own_user_pass(QStringLiteral("S3cret-pw"));
    set_web_chrome_path(firefox);
    set_web_browser_program(QStringLiteral("EDGE"), firefox);
    const QString link = QStringLiteral("https://sso.example/in?id=(%USER_ID%)&pw=(%USER_PASS%)");
    const QString options[] = {
        {},
        QStringLiteral("WA=CHROME"),
        QStringLiteral("BROWSER=FIREFOX"),
        QStringLiteral("IE=TRUE"),
        QStringLiteral("UM=POST,BROWSER=FIREFOX"),
        QStringLiteral("UM=POST,UTF8=TRUE"),
    };
    for (const QString& o : options) {
        SCOPED_TRACE(o.toStdString());
        started.clear();
        PL_run_explorer(nullptr, link, o, {}, QStringLiteral("GET"), {});
        ASSERT_EQ(started.size(), 1u);
        for (const QString& a : started[0].arguments) {
            EXPECT_FALSE(a.contains(QStringLiteral("S3cret"))) << a.toStdString();
            EXPECT_TRUE(read(a).contains(QStringLiteral("S3cret")));
        }
    }
    started.clear();
    open_edge_app_window(QStringLiteral("https://sso.example/app?pw=S3cret-pw"), 800, 600);
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(started[0].arguments.size(), 3);
    EXPECT_FALSE(started[0].arguments[2].contains(QStringLiteral("S3cret")));
    EXPECT_TRUE(started[0].arguments[2].startsWith(QStringLiteral("--app=file://")));
    set_web_browser_program(QStringLiteral("EDGE"), {});
    set_web_chrome_path(QStringLiteral("/opt/google/chrome/chrome"));
    set_own_user_pass({});
    set_own_user_id({});
}

// A template that puts the password in the address's path (no "?", "#" or "@" in it), opened
// by the real routes: the desktop opener and a named browser stay running a while, as a
// browser does, and another local user reads every command line meanwhile. The password is
// on none of them: the openers got owner-only pages that lead to the address.
TEST_F(Launchers, APasswordFilledIntoALinksPathNeverStandsOnACommandLine) {
    const QString slow = dir.path() + QStringLiteral("/slow_opener");
    QFile f(slow);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\"\nmv \"$0.tmp\" \"$0.out\"\nsleep 3\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    set_web_launcher({});
    set_shell_programs(slow, QStringLiteral("pkexec"));
    set_web_chrome_path(slow);
    const QString secret =
        QStringLiteral("Pw") + QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
    set_own_user_id(QStringLiteral("kim"));
    set_own_user_pass(secret);
    const struct {
        const char* link;
        const char* options;
    } cases[] = {
        {"https://intranet.example/sso/(%USER_ID%)/(%USER_PASS%)", ""},
        {"https://intranet.example/sso/(%user_pass%)/home", "WA=CHROME"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        QFile::remove(slow + QStringLiteral(".out"));
        PL_run_explorer(nullptr, QString::fromLatin1(c.link), QString::fromLatin1(c.options), {},
                        QStringLiteral("GET"), {});
        QFile out(slow + QStringLiteral(".out"));
        QElapsedTimer waited;
        waited.start();
        while (!out.exists() && waited.elapsed() < 5000) QThread::msleep(10);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        const QStringList args = QString::fromUtf8(out.readAll()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(args.size(), 1);
        EXPECT_FALSE(args[0].contains(secret)) << args[0].toStdString();
        EXPECT_TRUE(read(args[0]).contains(secret));
        // The pattern does not hold the secret itself, so it finds no grep.
        const QString pattern = secret.chopped(1) + u'[' + secret.right(1) + u']';
        QString why;
        const std::optional<int> found = run_as_second_user(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), "grep -qa '" + pattern + "' /proc/[0-9]*/cmdline"}, &why);
        if (!found) {
            std::cout << why.toStdString() << '\n';
            continue;
        }
        EXPECT_NE(*found, 0) << "another user read the password on a command line";
    }
    set_shell_programs(QStringLiteral("xdg-open"), QStringLiteral("pkexec"));
    set_web_chrome_path(QStringLiteral("/opt/google/chrome/chrome"));
    set_own_user_pass({});
    set_own_user_id({});
}

TEST_F(Launchers, AppWindowOfAChromiumBrowser) {
    set_web_browser_program(QStringLiteral("EDGE"), firefox);
    open_edge_app_window(QStringLiteral("http://h/app"), 800, 600);
    set_web_browser_program(QStringLiteral("EDGE"), {});
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, firefox);
    ASSERT_EQ(started[0].arguments.size(), 3);
    EXPECT_TRUE(started[0].arguments[0].startsWith(QStringLiteral("--user-data-dir=")));
    EXPECT_TRUE(started[0].arguments[0].endsWith(QStringLiteral("cache/web")));
    EXPECT_EQ(started[0].arguments[1], QStringLiteral("--window-size=800,600"));
    EXPECT_EQ(started[0].arguments[2], QStringLiteral("--app=http://h/app"));
}

}  // namespace
