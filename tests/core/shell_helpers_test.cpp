// Desktop opening, raised-rights starts and the remote-control start, driven against small
// recording scripts in a temporary folder; the picker stamp; the machine identity.
#include "core/shell_helpers.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <mutex>

#include "core/log_thread.h"
#include "core/private_pages.h"
#include "core/shell_registry.h"
#include "second_user.h"

namespace {

class ShellOpen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        bin = dir.path() + "/bin";
        ASSERT_TRUE(QDir().mkpath(bin));
        opener = make_recorder("opener");
        elevator = make_recorder("elevator");
        make_recorder("ny_fake_cmd");
        set_shell_programs(opener, elevator);
        old_path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin) + ":" + old_path);
        set_registry_file(TRegRoot::current_user, dir.path() + "/registry.ini");
        set_private_page_folder(dir.path() + "/pages");
        PL_create_log(dir.path() + "/log/", {}, [this](TNY_dadi_log_thread& log) {
            log.Memo = [this](const QString& line) {
                std::lock_guard<std::mutex> guard(lock);
                lines << line;
            };
        });
    }
    void TearDown() override {
        stop_log();
        set_shell_programs("xdg-open", "pkexec");
        qputenv("PATH", old_path);
        set_registry_file(TRegRoot::current_user, {});
        delete_private_pages();
        set_private_page_folder({});
    }
    // A shell script of the owner's in the program folder; its path.
    QString make_script(const QString& file_name, const QByteArray& body) {
        const QString path = bin + "/" + file_name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // A script that writes its arguments, one a line, to "<its path>.out".
    QString make_recorder(const QString& file_name) {
        return make_script(file_name,
                           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\n"
                           "mv \"$0.tmp\" \"$0.out\"\n");
    }
    // The arguments a recorder got; waits for it to finish writing.
    QStringList recorded(const QString& recorder) {
        QFile f(recorder + ".out");
        QElapsedTimer t;
        t.start();
        while (!f.exists() && t.elapsed() < 3000) QThread::msleep(5);
        if (!f.open(QIODevice::ReadOnly)) return {"<nothing>"};
        QStringList args = QString::fromUtf8(f.readAll()).split('\n');
        args.removeLast();
        f.close();
        f.remove();
        return args;
    }
    static QString read_text(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QStringList log_lines() {
        if (auto log = current_log()) log->wait_idle(2000);
        std::lock_guard<std::mutex> guard(lock);
        return lines;
    }

    QTemporaryDir dir;
    QString bin, opener, elevator;
    QByteArray old_path;
    std::mutex lock;
    QStringList lines;
};

TEST_F(ShellOpen, TargetsReachTheOpenerAsOneArgument) {
    const QString doc = dir.path() + "/a b; $(touch x) 'q'.txt";
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(shell_open(doc, "ignored params"));
    EXPECT_EQ(recorded(opener), QStringList{doc});
    EXPECT_TRUE(shell_open(dir.path()));  // a folder
    EXPECT_EQ(recorded(opener), QStringList{dir.path()});
    const QString url = "https://example.com/a?b=$(id);c='x'";
    EXPECT_TRUE(shell_open(url, {}, nullptr, true));
    // A web address with a query reaches the opener as the one page that leads to it.
    const QStringList page = recorded(opener);
    ASSERT_EQ(page.size(), 1);
    EXPECT_EQ(private_page_list(), page);
    EXPECT_TRUE(
        read_text(page[0]).contains("content=\"0;url=https://example.com/a?b=$(id);c='x'\""));
    const QString plain = "https://example.com/a/$(id);c='x'";
    EXPECT_TRUE(shell_open(plain, {}, nullptr, true));
    EXPECT_EQ(recorded(opener), QStringList{plain});
    EXPECT_FALSE(QFile::exists(dir.path() + "/x"));
}

// With a listener, a file the opener could not open (it ended with an error) is told with its
// path; a file it opened is not, and the target still reaches it as one argument.
TEST_F(ShellOpen, AFileTheOpenerFailsToOpenIsToldToTheListener) {
    const QString doc = dir.path() + "/report.csv";
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QStringList failed;
    set_shell_open_failure([&](const QString& path) { failed << path; });
    const auto pump = [](int ms, const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    };
    EXPECT_TRUE(shell_open(doc));
    EXPECT_EQ(recorded(opener), QStringList{doc});
    EXPECT_FALSE(pump(500, [&] { return !failed.isEmpty(); }));

    set_shell_programs(make_script("failing_opener", "exit 4\n"), elevator);
    EXPECT_TRUE(shell_open(doc));
    EXPECT_TRUE(pump(5000, [&] { return !failed.isEmpty(); }));
    EXPECT_EQ(failed, QStringList{doc});
    // A folder named with its closing "/" is told by its own path, whose name a notice shows.
    failed.clear();
    EXPECT_TRUE(shell_open(dir.path() + "/"));
    EXPECT_TRUE(pump(5000, [&] { return !failed.isEmpty(); }));
    EXPECT_EQ(failed, QStringList{QDir::cleanPath(dir.path())});
    // An opener that is not there starts nothing and says so at once.
    set_shell_programs(bin + "/no_such_opener", elevator);
    EXPECT_FALSE(shell_open(doc));
    set_shell_open_failure({});
}

// The opener stays a while, as a browser does; meanwhile another user of the PC reads the
// command lines of every process (/proc/<pid>/cmdline is open to all). A password in a web
// address is not there: the opener got an owner-only page that sends the browser on.
TEST_F(ShellOpen, APasswordInAWebAddressNeverStandsOnACommandLine) {
    const QString slow = make_script(
        "slow_opener", "printf '%s\\n' \"$@\" > \"$0.tmp\"\nmv \"$0.tmp\" \"$0.out\"\nsleep 4\n");
    set_shell_programs(slow, elevator);
    const QString secret = "Pw" + QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
    for (const QString& url :
         {"https://intranet.example/login?id=kim&pw=" + secret,
          "http://kim:" + secret + "@intranet.example/", "https://intranet.example/#" + secret}) {
        SCOPED_TRACE(url.toStdString());
        ASSERT_TRUE(shell_open(url));
        const QStringList args = recorded(slow);
        ASSERT_EQ(args.size(), 1);
        EXPECT_FALSE(args[0].contains(secret));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(args[0]).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_uid, ::getuid());
        EXPECT_TRUE(read_text(args[0]).contains(secret));
        // The pattern does not hold the secret itself, so it finds no grep.
        const QString pattern = secret.chopped(1) + "[" + secret.right(1) + "]";
        QString why;
        const std::optional<int> found = run_as_second_user(
            "/bin/sh", {"-c", "grep -qa '" + pattern + "' /proc/[0-9]*/cmdline"}, &why);
        if (!found) GTEST_SKIP() << why.toStdString();
        EXPECT_NE(*found, 0) << "another user read the password on a command line";
    }
    // A page that cannot be written opens nothing rather than the address itself.
    set_private_page_folder(dir.path() + "/no/such/folder");
    EXPECT_FALSE(shell_open_url("https://intranet.example/login?pw=" + secret));
    EXPECT_FALSE(QFile::exists(slow + ".out"));
}

// A page written right after the last one was deleted (in the same millisecond) gets a name of
// its own: a browser still reading the old page by its name must not get the new one.
TEST_F(ShellOpen, PrivatePagesNeverReuseAName) {
    QStringList names;
    for (int i = 0; i < 200; ++i) {
        const QString page = write_private_page("<p>" + QByteArray::number(i) + "</p>");
        ASSERT_FALSE(page.isEmpty());
        names << page;
        delete_private_pages();
    }
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 200);
}

TEST_F(ShellOpen, CommandsGetSplitParametersAndElevation) {
    EXPECT_TRUE(shell_open("ny_fake_cmd", "one \"two words\" $(x);y"));
    EXPECT_EQ(recorded(bin + "/ny_fake_cmd"), (QStringList{"one", "two words", "$(x);y"}));
    EXPECT_TRUE(shell_open("ny_fake_cmd", "p", nullptr, true));
    EXPECT_EQ(recorded(elevator), (QStringList{bin + "/ny_fake_cmd", "p"}));

    const struct {
        QString target;
        QString opener;
    } failing[] = {
        {"", opener},
        {"   ", opener},
        {"-rf", opener},  // never an option of some program
        {"ny_no_such_command_here", opener},
        {dir.path(), "/nonexistent/opener"},  // no desktop opener
    };
    for (const auto& c : failing) {
        set_shell_programs(c.opener, elevator);
        EXPECT_FALSE(shell_open(c.target)) << c.target.toStdString();
    }
}

TEST_F(ShellOpen, AdminStartFallsBackToAPlainStart) {
    shell_execute_admin(nullptr, bin + "/ny_fake_cmd", "a \"b c\"", false);
    EXPECT_EQ(recorded(elevator), (QStringList{bin + "/ny_fake_cmd", "a", "b c"}));
    shell_execute_admin(nullptr, bin + "/ny_fake_cmd", "plain", true);
    EXPECT_EQ(recorded(bin + "/ny_fake_cmd"), QStringList{"plain"});
    set_shell_programs(opener, "/nonexistent/elevator");
    shell_execute_admin(nullptr, bin + "/ny_fake_cmd", "fallback", false);
    EXPECT_EQ(recorded(bin + "/ny_fake_cmd"), QStringList{"fallback"});
    EXPECT_TRUE(log_lines().filter("[shell_execute_admin]exception - ").isEmpty());
    shell_execute_admin(nullptr, bin + "/missing", "", false);
    EXPECT_EQ(log_lines().filter("[shell_execute_admin]exception - ").size(), 1);
}

TEST_F(ShellOpen, RemoteProgramGetsItsArgumentsInOrder) {
    make_recorder("nyx_rcontrol.exe");
    make_recorder("nyx_rhost.exe");
    TNY_remote_start_env env;
    env.program_dir = bin + "/";
    env.own_user_id = "me";
    env.own_user_name = "나";
    env.window_handle = 4242;
    env.encrypt = [](const QString& s) { return "enc(" + s + ")"; };
    // Peer texts with blanks and quotes stay single arguments.
    const auto info = TNY_remote_info::Create("10.0.0.9", "5900", "you \"x\" --y", "너 b");
    EXPECT_FALSE(info.no_close);
    ASSERT_TRUE(start_remote_program(false, env, info));
    const QString me64 = QString::fromLatin1(QString("나").toUtf8().toBase64());
    const QString you64 = QString::fromLatin1(QString("너 b").toUtf8().toBase64());
    EXPECT_EQ(
        recorded(bin + "/nyx_rcontrol.exe"),
        (QStringList{"10.0.0.9", "5900", "nyr_crypt", "4242", "me", me64, "you \"x\" --y", you64}));
    EXPECT_GT(remote_program_process_id, 0);
    EXPECT_EQ(remote_program_command_line, "nyx_rcontrol.exe 10.0.0.9 5900 nyr_crypt 4242 me \"" +
                                               me64 + "\" \"you \"x\" --y\" \"" + you64 + "\"");
    EXPECT_FALSE(QFile::exists(dir.path() + "/registry.ini"));  // the viewer writes no entry

    // The host writes its entry first, enciphered; with admin starts through the elevator.
    env.host_needs_admin = true;
    ASSERT_TRUE(start_remote_program(true, env, info));
    EXPECT_EQ(recorded(elevator).mid(0, 2), (QStringList{bin + "/nyx_rhost.exe", "10.0.0.9"}));
    TRegKey key;
    bool found = false;
    registry_read_key(TRegRoot::current_user, QString::fromUtf16(kTandrelRegKey) + "RHost\\me",
                      &key, &found);
    ASSERT_TRUE(found);
    ASSERT_EQ(key.values.size(), 1);
    EXPECT_EQ(key.values[0].name, "enc(you \"x\" --y_4242)");
    EXPECT_TRUE(key.values[0].value.text.startsWith("enc(4"));  // a day count in the 40000s
}

TEST(PickerStamp, TwelveHourTextBecomesAStamp) {
    const struct {
        const char* text;
        const char* stamp;
    } cases[] = {
        {"2024-01-05 오후 12:30", "20240105123000"},
        {"2024-01-05 오전 12:05", "20240105000500"},
        {"2024-01-05 오후 01:15", "20240105131500"},
        {"2024-01-05 오전 09:59", "20240105095900"},
        {"2024-01-05 12:30", ""},  // no morning/afternoon word
        {"2024-01-05 오후", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(picker_stamp(QString::fromUtf8(c.text), true), QString::fromUtf8(c.stamp))
            << c.text;
    EXPECT_EQ(picker_stamp("2024-01-05 오후 12:30", false), "2024-01-05 오후 12:30");
}

TEST(MachineIdentity, NamesAndAddressesHaveTheirForms) {
    EXPECT_FALSE(get_windows_user().isEmpty());
    EXPECT_EQ(get_windows_user(), get_windows_user().trimmed());
    EXPECT_FALSE(get_computer_name().isEmpty());
    const QString all = get_local_ip(true);
    const QString first = get_local_ip(false);
    ASSERT_FALSE(all.isEmpty());
    EXPECT_TRUE(all.startsWith(first));
    for (const QString& ip : all.split(", ")) {
        in_addr a{};
        EXPECT_EQ(::inet_pton(AF_INET, ip.toLatin1().constData(), &a), 1) << ip.toStdString();
    }
    if (first != "127.0.0.1") {
        const QString mac = get_mac_address(first);
        if (!mac.isEmpty()) {
            EXPECT_TRUE(QRegularExpression("^([0-9A-F]{2}-){5}[0-9A-F]{2}$").match(mac).hasMatch())
                << mac.toStdString();
        }
    }
    EXPECT_EQ(get_mac_address("127.0.0.1"), "");  // loopback has no hardware address
    EXPECT_EQ(get_mac_address("not an address"), "");
}

}  // namespace
