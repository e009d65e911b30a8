// Process-wide phase flags, the popup rule and the unread-count record.
#include "core/process_state.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/idle_time.h"

namespace {

class FakeIdle : public TNY_idle_source {
public:
    std::int64_t idle_seconds() override { return 0; }
    bool screen_saver_active() override { return saver; }
    bool desktop_locked() override { return locked; }
    bool saver = false, locked = false;
};

class ProcessState : public ::testing::Test {
protected:
    void SetUp() override {
        reset_process_state();
        idle = std::make_shared<FakeIdle>();
        set_idle_source(idle);
    }
    void TearDown() override {
        set_idle_source(nullptr);
        reset_process_state();
    }
    std::shared_ptr<FakeIdle> idle;
};

TEST_F(ProcessState, PopupsWaitForEveryBlockingState) {
    EXPECT_TRUE(is_popup_allowed());
    struct Case {
        const char* what;
        std::function<void()> set, clear;
    } cases[] = {
        {"logging in", set_logining, clear_logining},
        {"logging out", set_logouting, clear_logouting},
        {"suspended", set_pc_suspended, clear_pc_suspended},
        {"workstation lock", [] { set_workstation_locked(true); },
         [] { set_workstation_locked(false); }},
        {"program lock", [] { set_program_lock_state(true); },
         [] { set_program_lock_state(false); }},
        {"desktop lock", [this] { idle->locked = true; }, [this] { idle->locked = false; }},
        {"screen saver", [this] { idle->saver = true; }, [this] { idle->saver = false; }},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_FALSE(is_popup_allowed()) << c.what;
        c.clear();
        EXPECT_TRUE(is_popup_allowed()) << c.what;
    }
    // States that do not block popups.
    set_chat_reloading();
    set_background_working();
    set_logged_out(true);
    set_confirm_syncing();
    EXPECT_TRUE(is_popup_allowed());
    set_program_close();
    EXPECT_FALSE(is_popup_allowed());
}

TEST_F(ProcessState, TextsAreSharedByCopyAcrossThreads) {
    set_own_user_id("u1");
    std::thread writer([] {
        for (int i = 0; i < 2000; ++i) set_own_user_name(QString::number(i));
    });
    for (int i = 0; i < 2000; ++i) (void)own_user_name().size();
    writer.join();
    EXPECT_EQ(own_user_name(), "1999");
    EXPECT_EQ(own_user_id(), "u1");
    set_rest_tokens({"jwt", "refresh", "sid", "str"});
    EXPECT_EQ(rest_tokens().user_refresh_jwt, "refresh");
    EXPECT_EQ(ds_bandwidth_wait.load(), 10000);
    EXPECT_EQ(away_time_ms.load(), 60000);
    EXPECT_STREQ(memo_kind_names[11], "POLL_RST");
}

TEST_F(ProcessState, InitFillsIdentityFromTheMachine) {
    init_process_state("20240105");
    EXPECT_EQ(start_day_stamp(), "20240105");
    EXPECT_FALSE(local_ip().isEmpty());
    EXPECT_FALSE(windows_user().isEmpty());
}

TEST(UnReadCountRecord, CreateInitializeAndLoadedFlags) {
    TUnReadCountRecord r;
    r.agile_count = 5;
    r.msg_local_msg_line_num_gate = "keep";
    r.msg_new_recv_line_num_gate = "drop";
    r.chat_count = 3;
    r.msg_send_change = true;
    r.Create();
    auto firsts = [&r] {
        return std::vector<bool>{
            r.is_unread_message(),   r.is_recv_message(),       r.is_recv_message_im(),
            r.is_recv_message_bl(),  r.is_recv_message_noti(),  r.is_send_message(),
            r.is_send_res_message(), r.is_recv_favor_message(), r.is_send_favor_message()};
    };
    EXPECT_EQ(firsts(), std::vector<bool>(9, false));
    EXPECT_EQ(r.chat_count, 0);
    EXPECT_FALSE(r.msg_send_change);
    EXPECT_EQ(r.agile_count, 5);
    EXPECT_EQ(r.msg_local_msg_line_num_gate, "keep");
    EXPECT_TRUE(r.msg_new_recv_line_num_gate.isEmpty());
    EXPECT_EQ(r.phone_send_read_count, "0");
    EXPECT_EQ(r.notice_part_page, "0");

    r.msg_initialize();
    EXPECT_EQ(firsts(), std::vector<bool>(9, true));
    r.loaded_send_res_message();
    std::vector<bool> want(9, true);
    want[6] = false;
    EXPECT_EQ(firsts(), want);

    r.Create();
    r.msg_recv_initialize();
    want.assign(9, false);
    want[0] = want[1] = true;
    EXPECT_EQ(firsts(), want);
}

}  // namespace
