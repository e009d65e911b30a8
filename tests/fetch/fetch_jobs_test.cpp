// Dispatch of fetch jobs: connection rows, paging loop and page sizes, the after-read and
// completed events, busy Execute, missing request methods, background threads and detach.
#include "fetch/fetch_jobs.h"

#include <gtest/gtest.h>

#include <QObject>
#include <atomic>
#include <thread>

#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "core/process_state.h"
#include "peers/fetch_peer.h"

namespace {

class FetchJobs : public ::testing::Test {
protected:
    void SetUp() override { saved_ = *config(); }
    void TearDown() override {
        for (int s = 0; s < int(TNY_fetch_step::count_); ++s)
            set_fetch_request_method(TNY_fetch_step(s), {});
        update_config([this](TNY_dadi_config& c) { c = saved_; });
        reset_process_state();
        fetch_page_count = 10;
        chat_page_data_count = 20;
    }
    std::unique_ptr<TNY_fetch_packet_object> client(int command, quint16 port = 1) {
        update_config([&](TNY_dadi_config& c) {
            c.Env_fetch_ip = "127.0.0.1";
            c.Env_fetch_port = port;
        });
        TNY_net_options o;
        o.retry_pause_ms = 0;
        o.connect_step_ms = 2000;
        auto f = std::make_unique<TNY_fetch_packet_object>(nullptr, o);
        f->command = command;
        return f;
    }
    TNY_dadi_config saved_;
};

class FakeView : public TNY_fetch_chat_view {
public:
    void start_wait_animation() override { ++starts; }
    void stop_wait_animation() override { ++stops; }
    std::atomic<int> starts{0}, stops{0};
};

}  // namespace

TEST_F(FetchJobs, ConnectionRows) {
    using C = TNY_fetch_connect_step;
    const struct {
        int command;
        C step;
    } cases[] = {{25860, C::none},  {25866, C::none},  {27010, C::none},  {33018, C::none},
                 {25806, C::all},   {26011, C::all},   {33001, C::all},   {25809, C::pc_db},
                 {25831, C::pc_db}, {33057, C::pc_db}, {25810, C::fetch}, {25801, C::fetch},
                 {100640, C::fetch}};
    for (const auto& c : cases) EXPECT_EQ(fetch_connect_step(c.command), c.step) << c.command;
    EXPECT_EQ(fetch_paging_row(25811).step, TNY_fetch_step::get_local_chat_find_list);
    EXPECT_TRUE(fetch_paging_row(25811).ends);
    EXPECT_EQ(fetch_paging_row(25804).step, TNY_fetch_step::get_message);
    EXPECT_EQ(fetch_paging_row(27016).step, TNY_fetch_step::get_local_chat_history);
    EXPECT_EQ(fetch_paging_row(12345).step, TNY_fetch_step::none);
}

TEST_F(FetchJobs, PageSizesAndEof) {
    TNY_fetch_packet_object f;
    const auto size = [&](int command, bool pc = false, bool all = false) {
        f.command = command;
        f.PC_read_chat_history = pc;
        f.PC_read_msg_history = pc;
        f.UseAllRead = all;
        return fetch_page_size(f);
    };
    EXPECT_EQ(size(26011), 50);
    EXPECT_EQ(size(25809, true), 50);
    EXPECT_EQ(size(25809), 20);
    EXPECT_EQ(size(25825, true), 500);
    EXPECT_EQ(size(25825), 100);
    EXPECT_EQ(size(25801, false, true), 100);
    EXPECT_EQ(size(25801), 30);
    EXPECT_EQ(size(25803, true), 20);
    EXPECT_EQ(size(25803), 10);
    EXPECT_EQ(size(33037, false, true), 0);
    EXPECT_EQ(size(27013), -1);
    chat_page_data_count = 25;
    fetch_page_count = 15;
    EXPECT_EQ(size(25856), 25);
    EXPECT_EQ(size(12345), 15);
    fetch_page_count = 10;

    f.command = 25810;
    f.UseAllRead = false;
    f.DataRowCount = 9;
    EXPECT_TRUE(f.DataEof());
    f.DataRowCount = 10;
    EXPECT_FALSE(f.DataEof());
    f.UseAllRead = true;
    f.AllReadEof = true;
    EXPECT_TRUE(f.DataEof());  // all-read end
    f.DataRowCount = 3;
    f.OccursError = true;
    EXPECT_FALSE(f.DataEof());
    f.OccursError = false;
    f.NoEofCheck = true;
    EXPECT_FALSE(f.DataEof());
    f.NoEofCheck = false;
    f.command = 27013;
    f.UseAllRead = false;
    f.DataRowCount = 0;
    EXPECT_FALSE(f.DataEof());
}

TEST_F(FetchJobs, PagingLoopReadsUntilAShortPageAndFiresEventsOnce) {
    TFetchPeer peer({});
    const int pages[] = {10, 10, 3, 10};
    int calls = 0;
    set_fetch_request_method(TNY_fetch_step::get_chat_unread_list,
                             [&](TNY_fetch_packet_object& c, const QString&) {
                                 EXPECT_TRUE(c.Connected());
                                 c.DataRowCount = pages[calls++];
                                 c.search_user_ids += "u|";
                                 return true;
                             });
    auto f = client(25810, peer.port());
    f->UseAllRead = true;
    int after = 0, completed = 0;
    QString ids;
    f->OnAfterReadEvent = [&](TNY_fetch_packet_object*, TNY_fetch_read_after_kind k,
                              const QString& s) {
        ++after;
        ids = s;
        EXPECT_EQ(k, ufrak_refresh);
    };
    f->OnReadDataCompleted = [&](TNY_fetch_packet_object*) { ++completed; };
    EXPECT_TRUE(f->Execute());
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(f->PageCount, 3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(ids, "u|u|u|");
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(f->Quering());
    EXPECT_FALSE(f->Connected());

    // Without UseAllRead one page only; a failing request ends the loop, the job still ends.
    calls = 0;
    f->UseAllRead = false;
    EXPECT_TRUE(f->Execute());
    EXPECT_EQ(calls, 1);
    set_fetch_request_method(
        TNY_fetch_step::get_chat_unread_list,
        [&](TNY_fetch_packet_object&, const QString&) { return ++calls, false; });
    calls = 0;
    f->UseAllRead = true;
    EXPECT_TRUE(f->Execute());
    EXPECT_EQ(calls, 1);
}

TEST_F(FetchJobs, NoticesNeverConnectAndSecondExecuteIsBusy) {
    bool connected_during = false;
    bool inner = true;
    set_fetch_request_method(TNY_fetch_step::get_notice,
                             [&](TNY_fetch_packet_object& c, const QString&) {
                                 connected_during = c.Connected();
                                 inner = c.Execute();  // re-entered while the job runs
                                 return true;
                             });
    auto f = client(25860);  // nothing listens on port 1: a connect would fail the job
    EXPECT_TRUE(f->Execute());
    EXPECT_TRUE(connected_during);
    EXPECT_FALSE(inner);
    EXPECT_FALSE(f->OccursError);
}

TEST_F(FetchJobs, MissingMethodFailsAndClosingStopsJobs) {
    TFetchPeer peer({});
    auto f = client(25816, peer.port());
    EXPECT_FALSE(f->Execute());
    EXPECT_TRUE(f->OccursError);

    set_fetch_request_method(TNY_fetch_step::get_notice,
                             [](TNY_fetch_packet_object&, const QString&) { return true; });
    auto g = client(25860);
    set_logouting();
    EXPECT_FALSE(g->Execute());
    clear_logouting();
    EXPECT_TRUE(g->Execute());
    set_program_close();
    EXPECT_FALSE(g->Execute());
}

TEST_F(FetchJobs, UnreachableServerEndsAFetchJobAtOnce) {
    int calls = 0;
    set_fetch_request_method(
        TNY_fetch_step::get_chat_unread_list,
        [&](TNY_fetch_packet_object&, const QString&) { return ++calls, true; });
    auto f = client(25810, 1);
    EXPECT_FALSE(f->Execute());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(f->OccursError);
}

TEST_F(FetchJobs, ClosedWindowDetachesItsBackgroundJob) {
    std::atomic<bool> release{false}, entered{false};
    std::atomic<bool> view_seen_after{true};
    set_fetch_request_method(
        TNY_fetch_step::get_notice, [&](TNY_fetch_packet_object& c, const QString&) {
            entered = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            view_seen_after = c.ChatView.load() != nullptr || c.ViewControl.load() != nullptr;
            return true;
        });
    QObject window, other;
    FakeView view;
    auto t = std::make_unique<TNY_fetch_thread>("notices");
    t->client().command = 25860;
    t->client().ViewControl = &window;
    t->client().ChatView = &view;
    EXPECT_TRUE(t->client().on_fetch_thread());
    TNY_fetch_thread::Start(std::move(t));
    while (!entered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(fetch_thread_count(), 1);
    set_fetch_thread_after_destroy_chat_form(&other);  // another window: nothing changes
    set_fetch_thread_after_destroy_chat_form(&window);
    release = true;
    ASSERT_TRUE(wait_fetch_threads(5000));
    EXPECT_EQ(fetch_thread_count(), 0);
    EXPECT_FALSE(view_seen_after);
    EXPECT_EQ(view.starts, 0);  // a background job never animates the view itself
}

TEST_F(FetchJobs, QueuedFetchRunsOnTheWorker) {
    std::atomic<int> ran{0};
    std::thread::id worker;
    start_fetch_queue([&](TNY_fetch_packet_object& c) {
        worker = std::this_thread::get_id();
        EXPECT_TRUE(c.on_fetch_thread());
        ++ran;
    });
    EXPECT_FALSE(add_fetch_queue(nullptr));
    EXPECT_TRUE(add_fetch_queue(std::make_unique<TNY_fetch_packet_object>()));
    for (int i = 0; i < 2000 && ran == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop_fetch_queue();
    EXPECT_EQ(ran, 1);
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_FALSE(add_fetch_queue(std::make_unique<TNY_fetch_packet_object>()));
}

TEST_F(FetchJobs, DmlExecuteAddressJobsNeedTheSetting) {
    update_config([](TNY_dadi_config& c) { c.Env_addr_use_server = false; });
    EXPECT_FALSE(dml_execute_fetch(26003, nullptr, "k", {}, {}, "update x", "v"));
}
