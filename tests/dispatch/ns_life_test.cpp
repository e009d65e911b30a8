// The notification connection's life against the NS, DS and PS peers: the login and its set-up,
// a dropped link renewed, ten refused reconnects, duplicate logins and kick-outs, idle and wake.
#include <gtest/gtest.h>

#include <thread>

#include "controls/on_treeview_widget.h"
#include "core/schedules.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/select_user.h"
#include "dispatch/json_commands.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main/own_state.h"
#include "main_window/buddy_commands.h"
#include "main_window/compose_ns_connection.h"
#include "model/buddy_treeview.h"
#include "ns_life_fixture.h"
#include "trees/buddy_requests.h"
#include "trees/buddy_tree.h"

namespace {

// A 3099 body: the addresses as XML at offset 60 of the packet.
QByteArray dup_user_body(const QByteArray& ip, const QByteArray& peer_ip) {
    return QByteArray(52, '\0') + "<info><connect_ip>" + ip + "</connect_ip><connect_peerip>" +
           peer_ip + "</connect_peerip><connect_mac></connect_mac></info>";
}

}  // namespace

TEST_F(NsLifeTest, LoginAnswerRunsTheSetUpOnceInOrder) {
    record(100621);
    record(100649);
    log_in();
    TNY_ns_packet_object* ns = ns_client();
    EXPECT_EQ(peer->count(4006), 1);
    EXPECT_EQ(ps_count(6201), 1);
    EXPECT_GE(ps_count(6005), 1);
    // The button requests end with the closing one, the own state goes out, the counts follow.
    EXPECT_EQ(peer->count(4039), 1);
    EXPECT_TRUE(own_states.contains("change_user_state_click:0"));
    EXPECT_EQ(sent_states(peer->received()), QList<int>({0}));
    ASSERT_TRUE(run_until([&] {
        return seen.contains("100621:") && seen.contains("100649:") &&
               !main_context().trees->build_running.load();
    }));
    EXPECT_TRUE(buddy_rows().contains("lee")) << buddy_rows().join(',').toStdString();
    EXPECT_EQ(unread_counts().msg_login_local_db_recv_line_num_gate, "99999999999999999");
    EXPECT_EQ(unread_counts().msg_login_local_db_send_res_line_num_gate, "99999999999999999");
    EXPECT_TRUE(unread_counts().msg_unread_first && unread_counts().msg_send_favor_first);
    EXPECT_TRUE(ns->FCanSendKeepAlive.load());
    EXPECT_FALSE(ns->reconnecting());
    EXPECT_FALSE(is_logining());
    EXPECT_TRUE(is_use_computer());
    EXPECT_EQ(logged("[EXECUTE] PL_data_velmor_init_show_messenger."), 1);
    // The idle watch is scheduled, not started.
    EXPECT_FALSE(ns->FCheckIdleState.load());
    QList<int> due;
    EXPECT_EQ(run_due_schedules(dadi_schedule_list(), "99991231235959",
                                [&](int command, const QStringList&) { due << command; }),
              1);
    ASSERT_TRUE(run_until([&] { return !due.isEmpty(); }));
    EXPECT_EQ(due, QList<int>({108010}));
    // The set-up's steps in their order.
    const QStringList lines = log->lines();
    auto at = [&](const QString& text) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(text)) return i;
        return -1;
    };
    const int buddy = at("login - PL_get_user_buddy start");
    const int buttons = at("[PL_get_server_buttons]");
    const int build = at("login - PL_build_user_buddy start");
    ASSERT_GE(buddy, 0);
    EXPECT_LT(buddy, buttons);
    EXPECT_LT(buttons, build);
}

TEST_F(NsLifeTest, ALogoutAndASecondLoginRebuildTheBuddyTree) {
    log_in();
    ASSERT_TRUE(buddy_rows().contains("lee"));
    // Logged out by the server, as a kick-out does; then the same user comes back.
    ASSERT_TRUE(peer->push(4751, QByteArray(60, '\0')));
    ASSERT_TRUE(run_until([&] { return main_context().card == mc_login; }, 5000));
    log_in();
    EXPECT_TRUE(buddy_rows().contains("lee")) << buddy_rows().join(',').toStdString();
    EXPECT_TRUE(buddy_rows().contains("park"));
}

TEST_F(NsLifeTest, RefusedContactsLogOutToTheLoginCard) {
    refuse_contacts = true;
    PG_push_work_message(DATA_VELMOR_NS_WORK, nullptr);
    ASSERT_TRUE(run_until([&] { return logged("login - PL_get_user_buddy failed") > 0; }, 8000));
    run_until([] { return false; }, 100);
    EXPECT_EQ(main_context().card, mc_login);
    EXPECT_FALSE(ns_client()->Connected());
    EXPECT_EQ(peer->count(4206), 0);
    EXPECT_EQ(logged("login - PL_build_user_buddy start"), 0);
}

TEST_F(NsLifeTest, DroppedLinkIsRenewedAndOpenChatsReload) {
    log_in();
    const int profiles = ps_count(6005);
    user_friends().add_friend_user("lee");
    peer->close_connection();
    ASSERT_TRUE(run_until([&] { return peer->count(4006) >= 2; }, 8000));
    ASSERT_TRUE(run_until([&] { return reloads == 1 && !ns_client()->reconnecting(); }, 8000));
    run_until([] { return false; }, 100);
    EXPECT_EQ(ds_count(3093), 1);
    EXPECT_EQ(peer->connections(), 2);
    EXPECT_EQ(logged("[PL_data_velmor_ns_work] It fetches the new chat history data."), 1);
    // The friends' profiles are read again; the set-up does not run again.
    EXPECT_GT(ps_count(6005), profiles);
    EXPECT_EQ(logged("[EXECUTE] PL_data_velmor_init_show_messenger."), 1);
    EXPECT_EQ(main_context().card, mc_main);
}

TEST_F(NsLifeTest, TenRefusedReconnectsLogOutOnce) {
    log_in();
    peer->close_connection();
    peer->stop();
    ASSERT_TRUE(run_until([] { return main_context().card == mc_login; }, 20000));
    run_until([] { return false; }, 100);
    EXPECT_EQ(ds_count(3093), 10);
    EXPECT_EQ(logged("[PL_ns_tcp_disconnect] reconnect try("), 10);
    EXPECT_EQ(logged("It failed to connect to the NS server."), 10);
    EXPECT_EQ(logged("[PL_ns_tcp_disconnect=1] It failed to connect to the NS server."), 1);
    EXPECT_EQ(log->lines()
                  .filter("[PL_ns_processRecieved] start[")
                  .filter("DATA_VELMOR_FAIL_LOGOUT")
                  .size(),
              1);
    EXPECT_FALSE(ns_client()->reconnecting());
    EXPECT_EQ(logged("[EXECUTE] PL_data_velmor_init_show_messenger."), 1);
    EXPECT_EQ(reloads, 0);
}

TEST_F(NsLifeTest, ReconnectThatSucceedsAtTheSeventhTryStopsThere) {
    log_in();
    std::unique_ptr<TNsPeer> second;
    int tries = 0;
    const auto ask_ds = conn().calls.ds_get_server_info;
    conn().calls.ds_get_server_info = [&](const QString& gubun, const QString& position,
                                          bool no_connect) {
        const bool ok = ask_ds(gubun, position, no_connect);
        // From the seventh try on the server list names a live server.
        if (++tries == 7) {
            second = std::make_unique<TNsPeer>();
            update_config([&](TNY_dadi_config& c) { c.Env_ns_port = second->port(); });
        }
        return ok;
    };
    peer->close_connection();
    peer->stop();
    ASSERT_TRUE(run_until([&] { return second && second->count(4006) == 1; }, 20000));
    ASSERT_TRUE(run_until([&] { return reloads == 1 && !ns_client()->reconnecting(); }, 8000));
    run_until([] { return false; }, 100);
    EXPECT_EQ(tries, 7);
    EXPECT_EQ(logged("It failed to connect to the NS server."), 6);
    EXPECT_EQ(ds_count(3093), 7);
    EXPECT_EQ(logged("[EXECUTE] PL_data_velmor_init_show_messenger."), 1);
    EXPECT_EQ(main_context().card, mc_main);
    ns_client()->DisConnectNormal();
    run_until([] { return false; }, 20);
}

TEST_F(NsLifeTest, DuplicateLoginShowsTheOtherAddressAndLogsOutWithoutReconnect) {
    log_in();
    ASSERT_TRUE(peer->push(DS_DUP_USER, dup_user_body("10.0.0.1", "10.1.2.3")));
    ASSERT_TRUE(run_until([&] { return main_context().card == mc_login; }, 5000));
    run_until([] { return false; }, 200);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], dictionary_text(21043) + "|IP : 10.1.2.3|" + dictionary_text(90980));
    EXPECT_EQ(peer->connections(), 1);
    EXPECT_EQ(ds_count(3093), 0);
}

TEST_F(NsLifeTest, DuplicateLoginWithoutAddressesIsIgnoredButDoesNotReconnect) {
    log_in();
    ASSERT_TRUE(peer->push(DS_DUP_USER, dup_user_body("", "")));
    ASSERT_TRUE(run_until([&] { return logged("Recieved the data of DS_DUP_USER.") > 0; }));
    run_until([] { return false; }, 200);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(main_context().card, mc_main);
    EXPECT_EQ(peer->connections(), 1);
    EXPECT_EQ(ds_count(3093), 0);
}

// A kick-out (either packet) logs out as the menu's Logout does: no box, no reconnect.
void NsLifeTest::kick_out(int command) {
    log_in();
    ASSERT_TRUE(peer->push(command, QByteArray(60, '\0')));
    ASSERT_TRUE(run_until([&] { return main_context().card == mc_login; }, 5000));
    run_until([] { return false; }, 100);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(ns_client()->Connected());
    EXPECT_EQ(peer->connections(), 1);
    EXPECT_EQ(ds_count(3093), 0);
}

TEST_F(NsLifeTest, KickOutLogsOutSilently) {
    kick_out(4751);
}

TEST_F(NsLifeTest, SecondKickOutLogsOutSilently) {
    kick_out(4756);
}

TEST_F(NsLifeTest, IdleAwayAndWakeBackOnlyFromTheAutomaticAway) {
    log_in();
    TNY_ns_packet_object* ns = ns_client();
    auto post = [&](int work, const QString& expect_log) {
        const int before = logged(expect_log);
        PG_push_work_message(work, nullptr);
        run_until([&] { return logged(expect_log) > before; }, 2000);
        run_until([] { return false; }, 30);
    };
    own_states.clear();
    ASSERT_EQ(ns->user_state(), 0);
    post(DATA_VELMOR_AUTO_IDLE, "PL_velmor_auto_idle-idle state");
    EXPECT_EQ(own_states, QStringList({"PL_velmor_auto_idle:3"}));
    EXPECT_TRUE(ns->FIsAutoAbsent.load());
    EXPECT_FALSE(is_use_computer());
    post(DATA_VELMOR_AUTO_IDLE_CLICK, "PL_velmor_change_wake_auto_state");
    EXPECT_EQ(own_states.last(), "PL_velmor_change_wake_auto_state-force:0");
    EXPECT_EQ(ns->user_state(), 0);
    EXPECT_EQ(ns->FIdle_user_state.load(), 8);
    EXPECT_FALSE(ns->FIsAutoAbsent.load());
    // The computer counts as in use: a wake does nothing.
    post(DATA_VELMOR_AUTO_IDLE_CLICK, "[PL_ns_processRecieved] end...");
    EXPECT_EQ(own_states.size(), 2);

    // A user who set busy himself stays busy across idle and wake.
    PL_change_self_state("menu", 5, false, true);
    own_states.clear();
    post(DATA_VELMOR_AUTO_IDLE, "PL_velmor_auto_idle-idle state");
    EXPECT_EQ(ns->FIdle_user_state.load(), 5);
    post(DATA_VELMOR_AUTO_IDLE_CLICK, "PL_velmor_change_wake_auto_state");
    EXPECT_TRUE(own_states.isEmpty()) << own_states.join(',').toStdString();
    EXPECT_EQ(ns->user_state(), 5);
    EXPECT_EQ(ns->FIdle_user_state.load(), 8);

    // Long enough away to lock, with locking on.
    update_config([](TNY_dadi_config& c) { c.Env_use_lock_in_empty = true; });
    post(DATA_VELMOR_AUTO_IDLE_LOCK, "[PL_ns_processRecieved] end...");
    EXPECT_EQ(main_context().card, mc_lock);
}

TEST_F(NsLifeTest, IdleKindsBecomeWorkMessagesAndSchedulesStartTheWatch) {
    log_in();
    for (int n : {99969, 99970, 99978}) record(n);
    // The keep-alive worker reports from its own thread.
    std::thread worker([] {
        for (int kind : {1, 2, 3, 0}) TNY_ns_connection::PL_ns_check_idle(*ns_client(), kind);
    });
    worker.join();
    ASSERT_TRUE(run_until([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen, QStringList({"99969:", "99978:", "99970:"}));
    EXPECT_EQ(logged("[PL_ns_check_idle-uki_wake]"), 1);

    conn().PL_run_schedule_command(108010, {});
    EXPECT_TRUE(ns_client()->FCheckIdleState.load());
    ns_client()->set_user_state(3);
    own_states.clear();
    conn().PL_run_schedule_command(100035, {});
    EXPECT_EQ(own_states, QStringList({"PL_data_velmor_init_show_messenger:0"}));
    // The hidden web pages' schedule deletes them.
    int deletes = 0;
    conn().calls.delete_web_temp_files = [&] { ++deletes; };
    conn().PL_run_schedule_command(100033, {QStringLiteral("0")});
    EXPECT_EQ(deletes, 1);

    // The automatic close reported every second reaches the main thread once.
    std::thread keep_alive([] {
        for (int i = 0; i < 3; ++i) ns_connection_parts().connection->PL_ns_check_auto_close();
    });
    keep_alive.join();
    ASSERT_TRUE(run_until([&] { return closes == 1; }));
    run_until([] { return false; }, 50);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(logged("NS check auto close."), 1);
}

// After login the pending buddy requests are asked of the person server. Departments picked
// for the buddy tree go out on the notification connection; the server's answer is taken by
// the department handler.
TEST_F(NsLifeTest, BuddyRequestsAreCheckedAndPickedDepartmentsReachTheServer) {
    log_in();
    EXPECT_TRUE(run_until([&] { return ps_count(6058) == 1; }));
    TNY_trees_context& trees = *main_context().trees;
    ASSERT_TRUE(select_user_calls().save_user_buddy_tree_dept);
    select_user_calls().save_user_buddy_tree_dept({"D1=Sales|11|O1|3"});
    ASSERT_TRUE(peer->wait_count(4859, 1, 3000));
    QByteArray body;
    for (const TPeerPacket& p : peer->received())
        if (p.command == 4859) body = p.body;
    EXPECT_TRUE(body.contains(R"("g_code":"D1")")) << body.toStdString();
    ASSERT_EQ(trees.FC_add_dept_data.size(), 1u);
    PL_data_velmor_common_json_cmd(R"({"type":"success_create_dept"})", "EDIT_DEPT_CONTACTS");
    EXPECT_TRUE(trees.FC_add_dept_data.empty());
}

// The new-group command: the name asked in the input dialog is made free among the groups at the
// new group's level, the group joins the model and the server receives it.
TEST_F(NsLifeTest, ANewTopGroupTakesAFreeNameAndReachesTheServer) {
    log_in();
    ASSERT_TRUE(run_until([] { return !main_context().trees->build_running.load(); }));
    ASSERT_NE(self_tree_user_node, nullptr);
    const TNY_contacts_node* chat = self_tree_user_node->find_code("chat");
    ASSERT_NE(chat, nullptr);
    TNY_dialog_script script;
    // Top-level groups stand at the root's level, as their rows do.
    ASSERT_NE(self_tree_user_node->find_group_node("Team", self_tree_user_node->Flevel), nullptr);
    script.answer(umk_ok, " Team ", udk_input);
    PL_add_user_to_user_buddy(&window(), false, nullptr, {}, usgk_upper);
    EXPECT_EQ(script.asked().size(), 1u);
    ASSERT_TRUE(peer->wait_count(4850, 1, 3000));
    QByteArray body;
    for (const TPeerPacket& p : peer->received())
        if (p.command == 4850) body = p.body;
    const QString name = "Team_1";
    EXPECT_TRUE(QString::fromUtf8(body).contains("\"g_name\":\"" + name + "\""))
        << body.toStdString();
    TNY_contacts_node* made =
        self_tree_user_node->find_group_node(name, self_tree_user_node->Flevel);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Ftreenode, nullptr);
    // The server's answer gives the group its row in the buddy list.
    const QString answer =
        QStringLiteral(R"({"type":"success_create_group","data":{"group":{"g_id":"%1",)"
                       R"("upper_g_id":"ROOT","g_name":"%2"}}})")
            .arg(made->Fcode, name);
    PL_data_velmor_common_json_cmd(answer, "KESTRUM_ADD_BUDDY");
    EXPECT_NE(made->Ftreenode, nullptr);

    // A cancelled name makes nothing.
    script.answer(umk_cancel, "Other", udk_input);
    PL_add_user_to_user_buddy(&window(), false, nullptr, {}, usgk_upper);
    EXPECT_EQ(self_tree_user_node->find_group_node("Other", self_tree_user_node->Flevel), nullptr);
    EXPECT_EQ(peer->count(4850), 1);
}

// Members chosen in the main window's buddy list are copied, or moved, to the group chosen in
// the input dialog: the new members go to the server, and a move takes them out of their group.
TEST_F(NsLifeTest, ChosenBuddiesAreCopiedOrMovedToTheChosenGroup) {
    log_in();
    TNY_trees_context& trees = *main_context().trees;
    ASSERT_TRUE(run_until([&] { return !trees.build_running.load(); }));
    // The window's own buddy list holds the rows this time.
    const TNY_ns_connection_parts& parts = ns_connection_parts();
    ASSERT_NE(parts.buddy_rows, nullptr);
    trees.buddy_view = parts.buddy_rows;
    parts.buddy_tree->PL_build_user_buddy(true, false, true);
    ASSERT_TRUE(run_until([&] { return !trees.build_running.load(); }));
    TNY_contacts_node* team = self_tree_user_node->find_code("g1");
    ASSERT_NE(team, nullptr);
    TNY_contacts_node* lee = team->find_user_id("lee");
    ASSERT_TRUE(lee && lee->Ftreenode);
    TNY_contacts_node* crew = TNY_contacts_node::add_grop_node(
        "g9", "Crew", buddy_save, nullptr, team->Flevel, 5, nullptr, true, false, false, {}, 0, {});
    ASSERT_NE(crew, nullptr);
    TOnTreeviewWidget* list = window().main_layout().TR_user_buddy;
    list->SetSelected(TNY_buddy_treeview::node_of(lee->Ftreenode));
    window().main_layout().FC_current_treeview = list;

    TNY_dialog_script script;
    const QString target = QStringLiteral("Crew|%1|g9").arg(team->Flevel);
    script.answer(umk_ok, target, udk_input);
    PL_change_conatact_user_pos(&window(), false);
    ASSERT_TRUE(peer->wait_count(4850, 1, 3000));
    EXPECT_EQ(peer->count(4852), 0);  // a copy leaves Team as it is
    EXPECT_EQ(parts.requests->FC_edit_buddy_list, QStringList({"lee"}));

    script.answer(umk_ok, target, udk_input);
    PL_change_conatact_user_pos(&window(), true);
    ASSERT_TRUE(peer->wait_count(4852, 1, 3000));
    QByteArray body;
    for (const TPeerPacket& p : peer->received())
        if (p.command == 4852) body = p.body;
    EXPECT_TRUE(body.contains(R"("g_id":"g1","addrs":["m1"])")) << body.toStdString();
    window().main_layout().FC_current_treeview = nullptr;
}
