// The whole program block (start steps, main window, message loop, end steps) closed by the
// user while the NS peer floods the logged-in client with presence lines: the link ends before
// the loop returns, every worker is joined, and nothing a worker still uses is freed. Each test
// runs in a process of its own (the program block makes the application object); the
// sanitizers of the build report any use after free or race of the teardown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <thread>

#include "app/run_client.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/work_queue.h"
#include "main/main_close.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "ns/ns_client.h"
#include "ns/ns_test_client.h"
#include "peers/ns_peer.h"
#include "platform/registry.h"
#include "test_home.h"
#include "web_test_start.h"

namespace {

// What the program block looked like when its message loop ended.
struct TLoopEnd {
    bool seen = false;
    int workers = -1;
    bool connected = true;
    bool recv_timer = true;
};

// Pushes presence lines to the newest connection as fast as the link takes them.
class TFlood {
public:
    explicit TFlood(TNsPeer& peer) : peer_(peer) {}
    ~TFlood() { stop(); }
    void start() {
        thread_ = std::thread([this] {
            const QByteArray line = ns_peer_state_line(QStringLiteral("lee"), 1) + "\r\n" +
                                    ns_peer_state_line(QStringLiteral("park"), 3);
            while (!stop_.load())
                if (peer_.push(4110, line)) pushed_.fetch_add(1);
        });
    }
    void stop() {
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
    }
    [[nodiscard]] int pushed() const { return pushed_.load(); }

private:
    TNsPeer& peer_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> pushed_{0};
};

}  // namespace

TEST(CloseWhileFlooded, TheLinkEndsAndItsWorkersAreJoinedBeforeTheLoopReturns) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    set_registry_file(TRegRoot::current_user, dir.path() + "/registry.ini");
    set_lang_library_dir(NY_LANG_LIB_DIR);
    set_language_folder(NY_SKIN_LANGUAGE_DIR);
    TNsPeer peer;
    TFlood flood(peer);
    TLoopEnd end;
    int records = 0;

    TNY_client_run_options options;
    options.program_path = dir.path() + "/prog/Tandrel6";
    options.instance_dir = dir.path();
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/prog"));
    options.on_shown = [&](TFM_main& window) {
        point_ns_settings_at(peer.port());
        TNY_ns_packet_object* ns = ns_client();
        ASSERT_NE(ns, nullptr);
        ns->set_user_id("kim");
        // The login answer is taken here; everything after it goes to the window's dispatcher.
        const auto window_handler = ns->FOnProcessRecieved;
        ASSERT_TRUE(login_test_ns_client(*ns));
        ns->FOnProcessRecieved = [&, window_handler](TNY_ns_packet_object* s,
                                                     TNY_message_recieved_data& r) {
            ++records;
            if (window_handler) window_handler(s, r);
        };
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] {
            end.seen = true;
            TNY_ns_packet_object* client = ns_client();
            end.workers = client ? client->worker_count() : -1;
            end.connected = client && client->Connected();
            end.recv_timer = recv_queue_timer_active();
        });
        flood.start();
        // The user closes the program once the flood reaches the window.
        auto* poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, &records] {
            if (records < 200) return;
            poll->stop();
            set_program_close();
            window.close();
        });
        poll->start(5);
    };
    char name[] = "Tandrel6";
    char* argv[] = {name, nullptr};
    const int result = run_client(1, argv, options);
    flood.stop();

    EXPECT_EQ(result, 0);
    EXPECT_GE(records, 200);
    ASSERT_TRUE(end.seen);
    EXPECT_EQ(end.workers, 0);
    EXPECT_FALSE(end.connected);
    EXPECT_FALSE(end.recv_timer);
    // The peer was told the user went offline, on the link the client then closed; it kept
    // pushing up to the end.
    EXPECT_TRUE(peer.wait_for(3000, [](const std::vector<TPeerPacket>& got) {
        return std::any_of(got.begin(), got.end(),
                           [](const TPeerPacket& p) { return p.command == 4010; });
    }));
    for (QDeadlineTimer closed(3000); !peer.logged_in_users().empty() && !closed.hasExpired();)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(peer.logged_in_users().empty());
    EXPECT_GT(flood.pushed(), 0);
    EXPECT_EQ(recv_dadi_queue(), nullptr);
    EXPECT_EQ(ns_client(), nullptr);
    set_language_folder({});
    set_lang_library_dir({});
    set_registry_file(TRegRoot::current_user, {});
}

int main(int argc, char** argv) {
    start_private_files();
    TTestHome home;
    if (!home.valid()) return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    prepare_web_test_environment();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
