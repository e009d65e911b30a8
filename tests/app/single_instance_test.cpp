// One copy per program path: the lock name rule, the hand-over of a second start (in process
// and through the real client program), stale locks, bad frames and the start log.
#include "app/single_instance.h"

#include <execinfo.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

#include "client_fixture.h"
#include "second_user.h"

namespace {

// Runs a sender on its own thread while this thread serves the listener; its result.
bool while_serving(const std::function<bool()>& sender) {
    auto result = std::async(std::launch::async, sender);
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return result.get();
}

bool hand_over_async(const TNY_single_instance& second, const QStringList& words) {
    return while_serving([&] { return second.hand_over(words, 3000); });
}

struct Listener {
    QStringList got;
    void listen(TNY_single_instance& first) {
        ASSERT_TRUE(
            first.listen([this] { got << "show"; }, [this](const QString& t) { got << t; }));
    }
};

}  // namespace

TEST(SingleInstance, LockNameRule) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Apps\\Chat Client\\client.exe", "C__Apps_ChatClient_client_exe"},
        {"/opt/Chat Client/client.bin", "_opt_ChatClient_client_bin"},
        {"/usr/bin/Tandrel6", "_usr_bin_Tandrel6"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(instance_lock_name(path), name) << path;
}

TEST(SingleInstance, SecondStartHandsItsWordsOverInOrder) {
    QTemporaryDir dir;
    TNY_single_instance first("/opt/Chat Client/client.bin", dir.path());
    ASSERT_TRUE(first.acquire());
    Listener listener;
    listener.listen(first);

    TNY_single_instance second("/opt/Chat Client/client.bin", dir.path());
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(hand_over_async(second, {"RESTART", "NEWCHAT"}));
    EXPECT_EQ(listener.got, QStringList({"show", "RESTART", "NEWCHAT"}));

    listener.got.clear();
    EXPECT_TRUE(hand_over_async(second, {}));
    EXPECT_EQ(listener.got, QStringList({"show"}));

    // Another program path is another copy.
    TNY_single_instance other("/opt/Other/client.bin", dir.path());
    EXPECT_TRUE(other.acquire());
}

TEST(SingleInstance, WaitingStartTakesTheLockOnceTheOtherCopyEnds) {
    QTemporaryDir dir;
    auto ending = std::make_unique<TNY_single_instance>("/opt/app", dir.path());
    ASSERT_TRUE(ending->acquire());
    TNY_single_instance restart("/opt/app", dir.path());
    EXPECT_FALSE(restart.acquire(100));
    std::thread end([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ending.reset();
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(restart.acquire(10000));
    EXPECT_LT(timer.elapsed(), 5000);
    end.join();
}

TEST(SingleInstance, StaleLockAndSocketStartNormally) {
    QTemporaryDir dir;
    {
        TNY_single_instance crashed("/opt/app", dir.path());
        ASSERT_TRUE(crashed.acquire());
        ASSERT_TRUE(crashed.listen({}, {}));
    }
    // What a crash leaves: both files, no process holding the lock.
    TNY_single_instance ghost("/opt/app", dir.path());
    QFile(ghost.socket_path() + ".lock").open(QIODevice::WriteOnly);
    QFile(ghost.socket_path()).open(QIODevice::WriteOnly);

    TNY_single_instance next("/opt/app", dir.path());
    ASSERT_TRUE(next.acquire());
    Listener listener;
    listener.listen(next);
    TNY_single_instance second("/opt/app", dir.path());
    EXPECT_TRUE(hand_over_async(second, {"SETUP"}));
    EXPECT_EQ(listener.got, QStringList({"show", "SETUP"}));
}

TEST(SingleInstance, CopiedDataReachesItsHandlerWithTheSendersProcess) {
    QTemporaryDir dir;
    TNY_single_instance first("/opt/app", dir.path());
    ASSERT_TRUE(first.acquire());
    Listener listener;
    listener.listen(first);
    std::vector<std::tuple<std::uint64_t, std::uint32_t, QByteArray, std::int64_t>> got;
    first.set_copy_data_handler(
        [&](std::uint64_t window, std::uint32_t word, const QByteArray& data, std::int64_t pid) {
            got.emplace_back(window, word, data, pid);
        });
    // Data keeps its NULs; a short frame is dropped.
    const QByteArray data("NYX_CAPTURE|FALSE|\0", 19);
    EXPECT_TRUE(while_serving(
        [&] { return send_copy_data(first.socket_path(), 0x1122334455ull, 7, data, 3000); }));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::get<0>(got[0]), 0x1122334455ull);
    EXPECT_EQ(std::get<1>(got[0]), 7u);
    EXPECT_EQ(std::get<2>(got[0]), data);
    EXPECT_EQ(std::get<3>(got[0]), std::int64_t(::getpid()));
    EXPECT_TRUE(listener.got.isEmpty());
    EXPECT_FALSE(while_serving([&] {
        TNY_hand_over_connection c;
        return c.open(first.socket_path()) && c.send(kHandOverCopyData, "abc", 500);
    }));
    EXPECT_EQ(got.size(), 1u);
}

// A handler that asks the user (a nested event loop) outlasts the sender's wait: the sender
// gives up and leaves meanwhile, and the listener stays whole for the next sender.
TEST(SingleInstance, ASenderLeavingWhileItsHandlerAsksTheUserHarmsNothing) {
    QTemporaryDir dir;
    TNY_single_instance first("/opt/app", dir.path());
    ASSERT_TRUE(first.acquire());
    Listener listener;
    listener.listen(first);
    int handled = 0;
    bool inside_read = false;
    first.set_copy_data_handler([&](std::uint64_t, std::uint32_t, const QByteArray&, std::int64_t) {
        // The socket that goes while the user is asked must not be inside its own read (the
        // network library's code on the stack): Qt would go on with the freed socket once the
        // handler returns.
        void* frames[128];
        const int n = ::backtrace(frames, 128);
        char** names = ::backtrace_symbols(frames, n);
        for (int i = 0; names && i < n; ++i)
            inside_read = inside_read || std::strstr(names[i], "libQt6Network") != nullptr;
        std::free(names);
        if (++handled > 1) return;
        QEventLoop asking;
        QTimer::singleShot(600, &asking, &QEventLoop::quit);
        asking.exec();
    });
    const auto send = [&](int timeout_ms) {
        return while_serving([&] {
            return send_copy_data(first.socket_path(), 1, 7, "NYX_CAPTURE|TRUE|/tmp/a.jpg",
                                  timeout_ms);
        });
    };
    EXPECT_FALSE(send(100));  // gone before the answer
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(send(3000));
    EXPECT_EQ(handled, 2);
    EXPECT_FALSE(inside_read);
}

TEST(SingleInstance, BadFramesAreDroppedAndLogged) {
    TLogCapture log;
    QTemporaryDir dir;
    TNY_single_instance first("/opt/app", dir.path());
    ASSERT_TRUE(first.acquire());
    Listener listener;
    listener.listen(first);

    const QByteArray bad[] = {
        QByteArray("\x02\x01\x00\x01\x00", 5) + QByteArray(70000, 'x'),  // over the cap
        QByteArray("\x09\x01\x00\x00\x00z", 6),                          // unknown type
    };
    for (const QByteArray& bytes : bad) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(first.socket_path());
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ASSERT_GT(::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL), 0);
        // The listener closes the connection without an acknowledgement.
        char ack = 0;
        ssize_t n = -1;
        ClientTest::run_until([&] {
            n = ::recv(fd, &ack, 1, MSG_DONTWAIT);
            return n == 0;
        });
        EXPECT_EQ(n, 0);
        ::close(fd);
    }
    EXPECT_TRUE(listener.got.isEmpty());
    EXPECT_EQ(log.lines().filter("[single_instance] hand-over dropped: bad frame").size(), 2);
    // The listener still serves good peers.
    TNY_single_instance second("/opt/app", dir.path());
    EXPECT_TRUE(hand_over_async(second, {"LOCK"}));
    EXPECT_EQ(listener.got, QStringList({"show", "LOCK"}));
}

TEST(SingleInstance, StartLogFallsBackToTheSecondFolder) {
    QTemporaryDir dir;
    TNY_start_log log;
    log.add("[start] a");
    log.add("[start] b");
    const QString data = dir.path() + "/data";
    QDir().mkpath(data);
    log.save({dir.path() + "/missing/folder", data});
    QFile file(data + "/nyx_start.log");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[start] a\n[start] b\n");
}

// The real client program, hard-linked into a program folder of its own (with the dictionary
// library and the skin beside it), started with a private runtime, home and config folder.
class ProgramTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        ASSERT_TRUE(program_dir.isValid());
        ASSERT_TRUE(client.make(NY_CLIENT_PATH, program_dir.path(), dir.path()));
        program = client.program;
        run = client.run;
    }
    void launch(QProcess& process, const QStringList& words) { client.launch(process, words); }
    QStringList start_log() const {
        QFile file(program_dir.path() + "/nyx_start.log");
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // The lines the program's log files hold so far.
    QString program_log() const {
        QString all;
        QDirIterator it(program_dir.path() + "/error", {"*.log"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly)) all += QString::fromUtf8(file.readAll());
        }
        return all;
    }
    static bool finish(QProcess& process, int ms = 20000) {
        return run_until([&] { return process.state() == QProcess::NotRunning; }, ms);
    }

    QTemporaryDir program_dir{QStringLiteral(NY_TEST_TMP_DIR "/program-XXXXXX")};
    TClientProgram client;
    QString program, run;
};

TEST_F(ProgramTest, SecondProgramHandsNewchatAndSetupToTheFirstAndExits) {
    start();
    QStringList words;
    on_record = [&](TNY_message_recieved_data& r) {
        if (r.cmd == 100029) words << r.user_ids;
    };
    int form_shows = 0;
    main_context().start.login_auto_check = [&](bool) { ++form_shows; };
    TNY_single_instance first(program, run);
    ASSERT_TRUE(first.acquire());
    TFM_main& w = window();
    w.show();
    ASSERT_TRUE(first.listen([&w] { w.PL_show_main(); },
                             [&w](const QString& text) { w.PL_copy_data(text); }));
    ASSERT_TRUE(run_until([&] { return form_shows == 1; }));
    QDir().mkpath(NY_SCREENS_DIR);
    EXPECT_TRUE(w.grab().save(NY_SCREENS_DIR "/main_login_card.png"));
    w.SetTray(true);

    QProcess second;
    launch(second, {"NEWCHAT", "SETUP"});
    ASSERT_TRUE(finish(second));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    ASSERT_TRUE(run_until([&] { return words.size() == 2; }));
    EXPECT_EQ(words, QStringList({"NEWCHAT", "SETUP"}));
    EXPECT_FALSE(w.Tray());  // "show" brought it back
    EXPECT_EQ(form_shows, 1);
    // The second copy's start log, beside the program, without stamps.
    EXPECT_EQ(start_log(), QStringList({"[start] mutex_name= " + instance_lock_name(program) +
                                            ", mutax handle=-1, exist_handle=0",
                                        "[start] ERROR_ALREADY_EXISTS."}));
}

TEST_F(ProgramTest, FirstProgramStartsListensAndKeepsItsStartLog) {
    QProcess first;
    launch(first, {});
    ASSERT_TRUE(run_until([&] { return start_log().size() == 3; }, 30000))
        << first.readAllStandardError().toStdString();
    const QStringList lines = start_log();
    EXPECT_TRUE(lines[0].startsWith("[start] mutex_name= " + instance_lock_name(program) +
                                    ", mutax handle="));
    EXPECT_EQ(lines[1], "[start] Application run.");
    EXPECT_TRUE(lines[2].startsWith("[start-set key value] " + program + "_handle="));

    QProcess second;
    launch(second, {"NEWMSG"});
    ASSERT_TRUE(finish(second));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(run_until(
        [&] { return program_log().contains("command[DATA_VELMOR_RESTART_APP_WORK]"); }, 10000));
    first.terminate();
    EXPECT_TRUE(finish(first));
}

// The system's stop request (SIGTERM: a shutdown, the session's end, a kill from the shell)
// ends the client as the tray's Exit does: the close runs, and the process ends by itself
// (it died of the signal, saving nothing).
TEST_F(ProgramTest, TheSystemsStopRequestEndsTheClientAsItsExitDoes) {
    QProcess first;
    launch(first, {});
    ASSERT_TRUE(run_until([&] { return start_log().size() == 3; }, 30000))
        << first.readAllStandardError().toStdString();
    first.terminate();
    ASSERT_TRUE(finish(first));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    EXPECT_TRUE(program_log().contains("[PM_main_closeClick]"));
}

// Without a runtime folder of the session, another user of the PC makes our folder name in the
// shared temporary folder first. The client still starts (in a folder of ours, named in its
// start log), a second start still reaches it, and the other user's folder stays unused.
TEST_F(ProgramTest, AFolderSquattedByAnotherUserDoesNotKeepTheClientFromStarting) {
    QTemporaryDir shared(QDir::tempPath() + "/h-shared-XXXXXX");
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const QString squatted = shared.path() + "/tandrel-" + QString::number(::getuid());
    QString why;
    const std::optional<int> made =
        run_as_second_user("/bin/mkdir", {"-m", "0777", squatted}, &why);
    if (!made) GTEST_SKIP() << why.toStdString();
    ASSERT_EQ(*made, 0);
    const auto no_session = [&](QProcessEnvironment& env) {
        env.remove("XDG_RUNTIME_DIR");
        env.insert("TMPDIR", shared.path());
    };
    QProcess first;
    client.launch(first, {}, no_session);
    ASSERT_TRUE(run_until([&] { return start_log().contains("[start] Application run."); }, 30000))
        << first.readAllStandardError().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    const QStringList runtime = start_log().filter("[start] runtime folder: ");
    ASSERT_EQ(runtime.size(), 1);
    EXPECT_TRUE(runtime[0].contains(squatted + " is not a folder of this user alone; using "))
        << runtime[0].toStdString();

    QProcess second;
    client.launch(second, {"NEWMSG"}, no_session);
    ASSERT_TRUE(finish(second));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(run_until(
        [&] { return program_log().contains("command[DATA_VELMOR_RESTART_APP_WORK]"); }, 10000));
    EXPECT_TRUE(QDir(squatted).isEmpty());
    first.terminate();
    EXPECT_TRUE(finish(first));
}
