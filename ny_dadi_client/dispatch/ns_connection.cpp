// The notification connection's life as the main window sees it.
#include "dispatch/ns_connection.h"

#include "config/dadi_config.h"
#include "core/callbacks.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/schedules.h"
#include "core/text_lookup.h"
#include "core/work_queue.h"
#include "dispatch/dispatch_rows.h"
#include "dispatch/dispatch_table.h"
#include "dispatch/memo_helpers.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "messages/chat_out.h"
#include "messages/ns_server_cmds.h"
#include "model/buddy_tree_upkeep.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/friends.h"
#include "model/ps_requests.h"
#include "model/user_names.h"
#include "ns/ns_client.h"
#include "ns/ns_commands.h"
#include "ns/ns_records.h"
#include "platform/event_wait.h"

namespace {

constexpr int kDeleteOpenHtml = 100033;  // the hidden web pages

// The first three numbers are keys for dictionary_text. kIdleWakeStart and kReadNews arrive as
// commands in PL_run_schedule_command. The others are pushed as work messages or, for
// kFetchCountLink, handed to the fetch thread.
constexpr int kChatTabEmptyText = 8000118;
constexpr int kDupUserTitle = 21043;
constexpr int kDupUserButton = 90980;
constexpr int kIdleWakeStart = 108010;
constexpr int kReadNews = 100030;
constexpr int kReadDeptGroup = 100648;
constexpr int kRunFuncBtn = 100618;
constexpr int kExternalCheck = 100621;
constexpr int kBuddyRequestCheck = 100649;
constexpr int kFetchCountLink = 25822;
constexpr int kOnlineStateItem = 0;  // the state of the "online" menu item
// Written to all four local memo gates at a new login; a renewed link leaves the gates as they
// are.
const QString kMemoGateAll = QStringLiteral("99999999999999999");

QString tf(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// Taking the call itself, not its function: an unset call is then reported by name.
void call(const TNY_call<void()>& fn) {
    if (fn) fn();
}

// An unset call answers false, the same as a call that says no. So an unset get_user_buddy takes
// the failure path of the set-up, and an unset form_closing lets the idle handling go on.
bool ask(const TNY_call<bool()>& fn) {
    return fn && fn();
}

// Runs fn on a later tick of the callback pump; the name serves the log.
void post_callback(const QString& name, std::function<void()> fn) {
    // fn is moved into the callback, so whatever it captures must still be alive when the pump
    // runs it, after the caller has returned.
    auto* callback = new TNY_callback(
        0, {}, {}, [fn = std::move(fn)](int) { fn(); }, nullptr, {}, name);
    // The callback is deleted here only when the pump refuses it, and then fn never runs. Once
    // accepted it must not be touched here again.
    if (!add_dadi_callback(callback, 0)) delete callback;
}

// Waits, pumping events, up to ms while busy() holds.
void wait_while(int ms, const std::function<bool()>& busy) {
    // With an empty busy there is no wait at all. Other handlers can run while events are pumped,
    // so callers should look up pointers such as ns_client() after the wait, not before it.
    if (busy) delay_while_active(ms, busy);
}

}  // namespace

// ---- connecting ---------------------------------------------------------------------------------

void TNY_ns_connection::PL_data_velmor_ns_work() {
    TNY_ns_packet_object* ns = ns_client();
    if (!ns) return;
    // Decided once and kept, because the steps on both sides of Execute depend on it. Either a
    // resumed PC or a client marked as reconnecting makes this a renewal; anything else is a new
    // session.
    const bool renewal = is_pc_resume() || ns->reconnecting();
    add_log(QStringLiteral("[PL_data_velmor_ns_work] is_pc_resume[%1] NS_client.reconnecting[%2]")
                .arg(tf(is_pc_resume()), tf(ns->reconnecting())),
            3);
    if (!renewal) {
        TUnReadCountRecord& counts = unread_counts();
        counts.msg_login_local_db_recv_line_num_gate = kMemoGateAll;
        counts.msg_login_local_db_recv_noti_line_num_gate = kMemoGateAll;
        counts.msg_login_local_db_send_line_num_gate = kMemoGateAll;
        counts.msg_login_local_db_send_res_line_num_gate = kMemoGateAll;
    } else {
        add_log(QStringLiteral("[PL_data_velmor_ns_work] It fetches the new chat history data. "
                               "[is_pc_resume=%1] [NS_client.reconnecting=%2]")
                    .arg(tf(is_pc_resume()), tf(ns->reconnecting())),
                3);
        // A renewal empties the windows, room lists, paging and pinned rooms first and calls
        // reread_views after that, so the fresh read fills empty lists. Rereading before the
        // clearing would lose what had just been read.
        call(calls.close_all_windows);
        call(calls.clear_chat_room_trees);
        for (TNY_chat_room_list* rooms : {&chat_room_list_main(), &chat_room_list_agile(),
                                          &chat_room_list_openchat(), &chat_room_list_open()})
            rooms->clear_all_chat_rooms();
        call(calls.reset_phone_paging);
        pinned_chat_rooms().clear();
        pinned_agile_rooms().clear();
        pinned_open_rooms().clear();
        if (calls.reset_chat_tab) calls.reset_chat_tab(dictionary_text(kChatTabEmptyText));
        call(calls.reread_views);
        // An empty friend list is skipped, so search_profiles is not called with nothing to look
        // for.
        const QString friends = user_friends().get_friend_ids();
        if (calls.search_profiles && !friends.isEmpty()) calls.search_profiles(friends);
    }
    const auto c = config();
    if (!renewal && c->Env_chat_collect_read_all) call(calls.run_view_chat_collect);
    // The id of the logged-in user wins; the configured one serves only while own_user_id() is
    // still empty.
    ns->set_user_id(own_user_id().isEmpty() ? c->Env_userid : own_user_id());
    // Cleared before Execute, so a value left by the earlier link does not carry over into the new
    // login.
    ns->FCanSendKeepAlive.store(false);
    // A renewal keeps the value stored at the first login, so a user who logged in hidden is not
    // asked about it again when the link comes back.
    if (!renewal) ns->Fhide_login.store(ask(calls.offline_login));
    ns->Execute();
    // Right behind the new login: lines typed in the windows opened again come after them.
    if (renewal) {
        resend_unanswered_lines(*ns);
        resend_unwritten_lines(*ns);
    } else {
        // A new session: what an earlier one's link never wrote is not sent now, nor the
        // lines it kept for their answers (the rooms' first reads send those of this user).
        (void)ns->take_unwritten_chat_packets();
        forget_all_unanswered_lines();
    }
    // Pushed for new and renewed logins alike. install sets a row for the same number, which leads
    // to PL_data_velmor_read_dept_group.
    if (c->Env_contacts_dept) PG_push_work_message(kReadDeptGroup, nullptr);
}

// Handler of 4006. The client reads the packet itself; enabling the main card and reloading the
// chats are handed to it as callbacks and are not run directly here.
void TNY_ns_connection::PL_recieved_ns_connect(const QByteArray& packet) {
    TNY_ns_packet_object* ns = ns_client();
    if (!ns) return;
    ns->recieved_ns_connect(packet, calls.enable_main_card,
                            [this] { PL_data_velmor_reload_chat_history(); });
}

void TNY_ns_connection::PL_data_velmor_reload_chat_history() {
    TNY_ns_packet_object* ns = ns_client();
    // False without a client, so a true value also proves that ns is not null; the state change
    // below relies on that.
    const bool reconnecting = ns && ns->renewing();
    add_log(QStringLiteral("[PL_data_velmor_reload_chat_history] is_pc_resume[%1] "
                           "NS_client.reconnecting[%2]")
                .arg(tf(is_pc_resume()), tf(reconnecting)),
            3);
    // After an ordinary login there is nothing to reload: the shade is lifted and the work ends.
    // The memo catch-up of that case is posted by PL_data_velmor_init_show_messenger.
    if (!is_pc_resume() && !reconnecting) {
        call(calls.release_main_shade);
        return;
    }
    add_log(QStringLiteral("[PL_data_velmor_reload_chat_history] START..."), 3);
    // The new link announced the state the client now has (online): the own state shows it,
    // not the one picked before the link was cut.
    if (reconnecting && calls.change_self_state)
        calls.change_self_state(QStringLiteral("PL_data_velmor_reload_chat_history"),
                                ns->user_state(), false, false);
    // Raised before reload_open_chats, so the mark is already there when the first window starts
    // to reload.
    set_chat_reloading();
    call(calls.reload_open_chats);
    if (ns) resend_all_refused_receipts(*ns);
    // A memo the server wrote while the old link was being cut is in the received box only.
    post_callback(QStringLiteral("PL_catch_up_received_memos"),
                  [] { (void)PL_catch_up_received_memos(); });
    // The catch-up was only posted above and runs on a later tick, so its own log line comes after
    // this one.
    add_log(QStringLiteral("[PL_data_velmor_reload_chat_history] END..."), 3);
}

// ---- the first-connect set-up -----------------------------------------------------------------

void TNY_ns_connection::PL_data_velmor_init_show_messenger() {
    // The order of the steps counts: contacts first, then profiles, then the own entry and the
    // buddy tree. The resume and reconnecting flags are cleared only after the steps that read
    // them, and the slower rest is posted to a later tick.
    add_log(QStringLiteral("[EXECUTE] PL_data_velmor_init_show_messenger."), 3);
    if (calls.enable_frame_controls) calls.enable_frame_controls(false);
    call(calls.build_tab_bars);

    add_log(QStringLiteral("login - PL_get_user_buddy start"), 3);
    // Nothing below works without the contacts. On failure the shade is lifted, the user is logged
    // out and the login card returns, before any of the later flags, monitors or schedules are
    // touched.
    if (!ask(calls.get_user_buddy)) {
        add_log(QStringLiteral("login - PL_get_user_buddy failed"), 1);
        call(calls.release_main_shade);
        if (calls.logout) calls.logout(1);
        call(calls.show_login_card);
        return;
    }
    const QString own = own_user_id();
    // Builds one search text with the own id first. With own "u1" and defaults "u2|u3|" the last
    // bar is cut and the text is "u1|u2|u3"; with no defaults it is just "u1".
    if (calls.search_profiles) {
        QString defaults = load_default_contacts();
        if (defaults.isEmpty()) {
            // The members of the contacts answer this login just received: the saved buddy
            // list is not read yet on a first login.
            const QString saved = buddy_list_text;
            // load_default_contacts takes no argument, so the shared buddy_list_text is swapped
            // for the length of one call. It must be put back right after, or later readers would
            // take the login answer for the saved list.
            buddy_list_text = ps_last_user_buddy;
            defaults = load_default_contacts();
            buddy_list_text = saved;
        }
        // A bar left at the end would add an empty last id to the search.
        if (defaults.endsWith(QLatin1Char('|'))) defaults.chop(1);
        calls.search_profiles(defaults.isEmpty() ? own : own + QLatin1Char('|') + defaults);
    }
    add_log(QStringLiteral("PL_search_ps_thread start"), 3);
    // The steps below look for the own contact, so the profiles get some time to arrive. The wait
    // is bounded: after profile_wait_ms the set-up goes on with what is there, which is why the
    // result of find_contacts_item_of_id is tested.
    wait_while(profile_wait_ms, calls.loading_profiles);
    add_log(QStringLiteral("PL_search_ps_thread start"), 3);
    add_log(QStringLiteral("login - PL_get_user_buddy end"), 3);

    if (TNY_contacts_item* self = find_contacts_item_of_id(own)) apply_self_user_info(self);
    const auto c = config();
    if (c->Env_self_group_code_yes && !c->Env_self_org_group_code.isEmpty() && calls.search_own_org)
        calls.search_own_org(c->Env_self_org_group_code);

    PL_get_server_buttons();
    call(calls.apply_main_panels);

    add_log(QStringLiteral("login - PL_build_user_buddy start"), 3);
    // The argument is false after a PC resume, so this has to run before clear_pc_resume below;
    // after it the argument would be true in both cases.
    if (calls.build_user_buddy) calls.build_user_buddy(!is_pc_resume());
    add_log(QStringLiteral("login - PL_build_user_buddy end"), 3);

    clear_logining();
    PL_apply_block_options();
    unread_counts().msg_initialize();
    call(calls.release_main_shade);
    if (calls.set_tray_icon) calls.set_tray_icon(true);
    // From here a wake that is not forced returns early in PL_velmor_auto_idle, until an idle
    // report sets this to false again.
    set_use_computer(true);

    call(calls.start_monitors);
    // With these two and the reconnecting flag below cleared, the next PL_data_velmor_ns_work
    // counts as a new session unless something marks a resume or a reconnect again.
    clear_pc_suspended();
    clear_pc_resume();

    add_log(QStringLiteral("[PL_data_velmor_init_show_messenger] self_suspend_login=%1")
                .arg(tf(self_suspend_login)),
            3);
    TNY_ns_packet_object* ns = ns_client();
    if (ns) ns->set_reconnecting(false);
    // FC_state makes init_state_button run on the first pass only; later passes find it set and
    // skip the call.
    if (!FC_state) {
        FC_state = true;
        call(calls.init_state_button);
    }
    // Forced: the login record already set the same state, and the server must hear it.
    if (calls.change_self_state && ns)
        calls.change_self_state(QStringLiteral("change_user_state_click"), ns->user_state(), true,
                                true);
    self_suspend_login = false;
    add_log(QStringLiteral("-> PL_work_after_suspend_finish - self_suspend_login set False."), 3);
    if (c->Env_auto_go_lock) call(calls.lock_program);
    call(calls.activate_main);
    if (const auto& fetch = dispatch_calls().start_fetch_thread) fetch(kFetchCountLink);

    // Left to a later tick so that this handler can return first. The callback holds this, so the
    // object must outlive it.
    post_callback(QStringLiteral("TFM_main.PL_data_velmor_init_show_messenger"), [this] {
        // The client is looked up again instead of captured, since it may have changed or gone by
        // the time the tick comes.
        if (TNY_ns_packet_object* client = ns_client()) send_count_info(*client);
        call(calls.finish_main_screen);
        call(calls.start_emoticon_download);
        call(calls.show_main_card);
        add_dadi_schedule(kIdleWakeStart, QStringLiteral("Idle Wake Start"), idle_start_seconds,
                          {});
        // Without an own contact entry the flag is an empty text, which matches neither value, so
        // no function button is run.
        const TNY_contacts_item* self = find_contacts_item_of_id(own_user_id());
        const QString working = self ? self->user_working_flag : QString();
        if (working == QLatin1String("1") || working == QLatin1String("2"))
            PG_push_work_message(kRunFuncBtn, nullptr);
        PG_push_work_message(kExternalCheck, nullptr);
        PG_push_work_message(kBuddyRequestCheck, nullptr);
        // A memo that came just before the program last ended may never have been stored, and
        // newer ones this link brings before the read must not end it: as after a lost link.
        note_memo_link_lost();
        (void)PL_catch_up_received_memos();
    });
}

// A kind with no configured buttons is skipped. A failed send is logged and the rest still goes
// out. True means only that there was a client to send to, not that each send succeeded.
bool TNY_ns_connection::PL_get_server_buttons() {
    add_log(QStringLiteral("[PL_get_server_buttons] It sends the button infomation to thr ns "
                           "server."),
            3);
    TNY_ns_packet_object* ns = ns_client();
    if (!ns) return false;
    const auto c = config();
    if (c->get_button_count(utfk_func) > 0 && !send_group_buttons(*ns, utfk_func, true))
        add_log(QStringLiteral("[PL_get_server_buttons] Do not get the function buttons."), 1);
    if (c->get_button_count(utfk_count) > 0 && !send_group_buttons(*ns, utfk_count, true))
        add_log(QStringLiteral("[PL_get_server_buttons] Do not get the count buttons."), 1);
    // Sent even when both counts are zero or an earlier send failed, so the closing request does
    // not depend on the button groups.
    if (!send_get_button(*ns, utfk_none, {}, {}))
        add_log(QStringLiteral("[PL_get_server_buttons] Do not get the end buttons."), 1);
    return true;
}

// One option is enough to have the top buttons adjusted; with neither set the call is not made.
void TNY_ns_connection::PL_apply_block_options() {
    const auto c = config();
    if (c->Env_use_block_chat || c->Env_use_block_msg) call(calls.apply_top_button_options);
}

// ---- losing the link ----------------------------------------------------------------------------

void TNY_ns_connection::PL_ns_tcp_disconnect(TNY_ns_packet_object& ns) {
    // When NeedReConnect says no, nothing is noted as lost and no attempt is made.
    add_log(QStringLiteral("[PL_ns_tcp_disconnect] NS_client disconnect..."), 3);
    if (!ns.NeedReConnect()) return;
    // The memos the server wrote to the old link lately are read from the box once it is back.
    note_memo_link_lost();
    // Counts down and starts one too high, because the callback lowers it before using it. With
    // reconnect_tries at 10 it starts at 11, and the first attempt is logged as 10, the second as
    // 9.
    int attempt = ns.Timings.reconnect_tries + 1;
    bool socket_tried = false;  // the attempt before this one reached the socket and failed
    // A failed socket shows only when the next attempt asks for server info or the loop gives up.
    // The report is therefore made late, and before the countdown moves on, so it carries the
    // number of the attempt that failed. The call after reconnect_loop covers the last attempt,
    // which no further callback follows.
    const auto socket_failed = [&attempt, &socket_tried] {
        if (socket_tried)
            add_log(QStringLiteral("[PL_ns_tcp_disconnect=%1] It failed to connect to the NS "
                                   "server.")
                        .arg(attempt),
                    1);
        socket_tried = false;
    };
    // Holds references to locals of this function, so it may be called only while reconnect_loop
    // runs.
    ns.FOnReconnectServerInfo = [this, &attempt, &socket_tried, &socket_failed] {
        socket_failed();
        --attempt;
        const bool ok = calls.ds_get_server_info &&
                        calls.ds_get_server_info(QStringLiteral("ALL-FIRST"),
                                                 QStringLiteral("PL_reconnect_ns_client"), false);
        if (!ok)
            add_log(QStringLiteral("[PL_ns_tcp_disconnect=%1] It failed to connect to the DS "
                                   "server.")
                        .arg(attempt),
                    1);
        // An attempt that got no server info never reached the socket. Leaving this false keeps it
        // from being logged a second time as a failed NS connection.
        socket_tried = ok;
        return ok;
    };
    // Success posts 99946 with the reconnecting state kept; ten failures post 100025.
    if (!ns.reconnect_loop()) socket_failed();
    // Must go before the function returns, as the locals it refers to end here.
    ns.FOnReconnectServerInfo = nullptr;
}

// A packet that cannot be read, or one with all three address fields empty, is ignored and the
// user stays logged in.
void TNY_ns_connection::PL_recieved_dup_user(const QByteArray& packet) {
    TNS_coonect_ip_info info;
    if (!recieved_dup_user(packet, info)) return;
    if (info.connect_ip.isEmpty() && info.connect_peerip.isEmpty() && info.connect_mac.isEmpty())
        return;
    call(calls.close_popup_menus);
    if (calls.message_box)
        calls.message_box(dictionary_text(kDupUserTitle),
                          QStringLiteral("IP : ") + info.connect_peerip,
                          dictionary_text(kDupUserButton));
    // Gives a running history load up to dup_reload_wait_ms to finish before the logout takes its
    // lists away.
    wait_while(dup_reload_wait_ms, calls.chat_history_loading);
    // The three flags are cleared before the logout, so that the next login is handled as a new
    // session and not as a renewal of the link that was just given up.
    if (TNY_ns_packet_object* ns = ns_client()) ns->set_reconnecting(false);
    clear_pc_suspended();
    clear_pc_resume();
    call(calls.menu_logout);
}

// Serves both 4751 and 4756. The packet is not read, since either one leads to the logout.
void TNY_ns_connection::PL_recieve_kick_out() {
    call(calls.menu_logout);
}

void TNY_ns_connection::PL_data_velmor_fail_logout() {
    call(calls.menu_logout);
}

// ---- the client's events on its threads ---------------------------------------------------------

void TNY_ns_connection::PL_ns_logout(const QString& text) {
    add_log(QStringLiteral("[PL_ns_logout] ") + text, 3);
}

// Runs on the client's thread, so it changes no state and touches no window; it only posts the
// work. Just the wake kind is logged.
void TNY_ns_connection::PL_ns_check_idle(TNY_ns_packet_object& ns, int kind) {
    if (kind == uki_wake) add_log(QStringLiteral("[PL_ns_check_idle-uki_wake]"), 3);
    ns.post_idle_work(static_cast<TNY_kind_idle>(kind));
}

void TNY_ns_connection::PL_ns_check_auto_close() {
    // The keep-alive worker reports every second once the close is due: one close is enough.
    if (auto_close_posted_.exchange(true)) return;
    // The report comes from the keep-alive worker, so the close itself is left to the callback
    // pump.
    post_callback(QStringLiteral("TFM_main.PL_ns_check_auto_close"), [this] {
        add_log(QStringLiteral("NS check auto close."), 3);
        call(calls.program_close);
        // Cleared only after program_close returns. Reports made during the close are dropped,
        // while a program that stayed open can be closed by a later report.
        auto_close_posted_.store(false);
    });
}

// ---- idle and wake ------------------------------------------------------------------------------

void TNY_ns_connection::PL_velmor_auto_idle(bool wake, bool force, bool lock) {
    // Once the window is closing, idle, wake and lock reports are all dropped, so none of them
    // changes the state during the shutdown.
    if (ask(calls.form_closing)) return;
    TNY_ns_packet_object* ns = ns_client();
    if (!ns) return;
    const auto c = config();
    // Tested before wake: a lock report may lock the program but leaves the user state and the
    // idle marks alone.
    if (lock) {
        if (c->Env_use_lock_in_empty) call(calls.lock_program);
        return;
    }
    if (wake) {
        // Without force, a wake counts only after an idle report has set is_use_computer() to
        // false; repeated wakes end here.
        if (!force && is_use_computer()) return;
        add_log(QStringLiteral("[DEBUG] PL_velmor_auto_idle-wake state wake[True] AutoAbsent=%1, "
                               "IdleState=%2")
                    .arg(tf(ns->FIsAutoAbsent.load()))
                    .arg(ns->FIdle_user_state.load()),
                3);
        set_use_computer(true);
        PL_velmor_change_wake_auto_state({});
        return;
    }
    add_log(QStringLiteral("[DEBUG-before] PL_velmor_auto_idle-idle state wake[False] State=%1")
                .arg(ns->user_state()),
            3);
    set_use_computer(false);
    // Stored before the state changes below, so it holds what the user had before going idle. It
    // also replaces the 8 that PL_velmor_change_wake_auto_state leaves behind, which lets the next
    // wake through.
    ns->FIdle_user_state.store(ns->user_state());
    // Only an online user is set to away and, if so configured, locked. For example, a busy user
    // goes idle with FIsAutoAbsent untouched, so the wake later resets the marks but leaves the
    // busy state alone.
    if (ns->is_online(1)) {
        ns->FIsAutoAbsent.store(true);
        if (calls.change_self_state)
            calls.change_self_state(QStringLiteral("PL_velmor_auto_idle"), 3, false, true);
        if (c->Env_use_lock_in_empty) call(calls.lock_program);
    }
}

void TNY_ns_connection::PL_velmor_change_wake_auto_state(const QString& caller) {
    TNY_ns_packet_object* ns = ns_client();
    if (!ns) return;
    add_log(QStringLiteral("[DEBUG-%1] PL_velmor_change_wake_auto_state-Env_idle_force_chg_online"
                           "[%2] AutoAbsent=%3, IdleState=%4, CurrentState= %5")
                .arg(caller, tf(config()->Env_idle_force_chg_online), tf(ns->FIsAutoAbsent.load()))
                .arg(ns->FIdle_user_state.load())
                .arg(ns->user_state()),
            3);
    // 8 marks that no idle spell is waiting to be ended. It is stored further down once a wake has
    // been handled, so a second wake in a row changes nothing.
    if (ns->FIdle_user_state.load() == 8) return;
    // Only an away state that the idle watch set itself goes back to online: a state the user
    // chose while away (busy, meeting) stays.
    const bool auto_absent = ns->FIsAutoAbsent.exchange(false);
    ns->FIdle_user_state.store(8);
    if (auto_absent && calls.change_self_state)
        calls.change_self_state(QStringLiteral("PL_velmor_change_wake_auto_state-force"),
                                kOnlineStateItem, false, true);
    // Reset last, and only for a wake that ended an idle spell; a wake that found the mark at 8
    // has already returned.
    ns->Fkind_idle.store(uki_none);
}

// ---- schedules and department groups ------------------------------------------------------------

void TNY_ns_connection::PL_run_schedule_command(int command, const QStringList& data) {
    // Reached through Fcallback_key_array. Only kReadNews and the default branch look at data.
    switch (command) {
        case 100035:
            if (calls.change_self_state)
                calls.change_self_state(QStringLiteral("PL_data_velmor_init_show_messenger"), 0,
                                        false, true);
            break;
        case kDeleteOpenHtml:
            if (calls.delete_web_temp_files) calls.delete_web_temp_files();
            break;
        case kIdleWakeStart:
            add_log(QStringLiteral("[DATA_VELMOR_CHECK_IDLE_STATE_START]..."), 0);
            // The flag goes up when the schedule added at the end of the first set-up comes due,
            // idle_start_seconds later, and not at the login itself.
            if (TNY_ns_packet_object* ns = ns_client()) ns->FCheckIdleState.store(true);
            break;
        case kReadNews:
            // The empty test must come first, because first() may not be called on an empty list.
            // Data that starts with "DELETE" passes true; no data or other data passes false.
            if (calls.refresh_news)
                calls.refresh_news(!data.isEmpty() && data.first() == QLatin1String("DELETE"));
            break;
        default:
            add_log(QStringLiteral("[PL_run_schedule_command] %1 (%2)")
                        .arg(command)
                        .arg(data.join(QLatin1Char(','))),
                    0);
            break;
    }
}

void TNY_ns_connection::PL_data_velmor_read_dept_group() {
    if (!config()->Env_contacts_dept || !calls.read_dept_group) return;
    const int count = calls.read_dept_group();
    // A negative count stands for a read that gave no result and leaves the earlier value in
    // place. Zero is a valid count and is stored.
    if (count >= 0) FC_dept_group_list_first = count;
}

// ---- wiring -------------------------------------------------------------------------------------

void TNY_ns_connection::install(TNY_ns_packet_object& ns) {
    // The handlers and rows set here hold this, so release must run before the object is
    // destroyed.
    ns.FOnTCPDisconnect = [this](TNY_ns_packet_object* sender) {
        if (sender) PL_ns_tcp_disconnect(*sender);
    };
    ns.FOnLogOut = [](TNY_ns_packet_object*, const QString& text) { PL_ns_logout(text); };
    ns.FOnCheckIdle = [](TNY_ns_packet_object* sender, TNY_kind_idle kind) {
        if (sender) PL_ns_check_idle(*sender, kind);
    };
    ns.FOnCheckAutoClose = [this](TNY_ns_packet_object*) { PL_ns_check_auto_close(); };
    ns.Fcallback_key_array = [this](int command, const QStringList& data) {
        PL_run_schedule_command(command, data);
    };

    set_dispatch_row(DATA_VELMOR_NS_WORK,
                     [this](TNY_message_recieved_data&) { PL_data_velmor_ns_work(); });
    set_dispatch_row(4006,
                     [this](TNY_message_recieved_data& r) { PL_recieved_ns_connect(r.bytes()); });
    set_dispatch_row(DATA_VELMOR_INIT_SHOW_MESSENGER,
                     [this](TNY_message_recieved_data&) { PL_data_velmor_init_show_messenger(); });
    set_dispatch_row(DS_DUP_USER,
                     [this](TNY_message_recieved_data& r) { PL_recieved_dup_user(r.bytes()); });
    for (int kick : {4751, 4756})
        set_dispatch_row(kick, [this](TNY_message_recieved_data&) { PL_recieve_kick_out(); });
    set_dispatch_row(DATA_VELMOR_FAIL_LOGOUT,
                     [this](TNY_message_recieved_data&) { PL_data_velmor_fail_logout(); });
    // The three idle messages differ only in the arguments, which are wake, force and lock: all
    // false for idle, wake alone for the click, lock alone for the lock. None of them forces.
    set_dispatch_row(DATA_VELMOR_AUTO_IDLE, [this](TNY_message_recieved_data&) {
        PL_velmor_auto_idle(false, false, false);
    });
    set_dispatch_row(DATA_VELMOR_AUTO_IDLE_CLICK, [this](TNY_message_recieved_data&) {
        PL_velmor_auto_idle(true, false, false);
    });
    set_dispatch_row(DATA_VELMOR_AUTO_IDLE_LOCK, [this](TNY_message_recieved_data&) {
        PL_velmor_auto_idle(false, false, true);
    });
    set_dispatch_row(kReadDeptGroup,
                     [this](TNY_message_recieved_data&) { PL_data_velmor_read_dept_group(); });
}

void TNY_ns_connection::release(TNY_ns_packet_object& ns) {
    // The keep-alive worker calls the idle handlers: the link ends and its workers are joined
    // before the handlers go.
    ns.end_link();
    ns.FOnTCPDisconnect = nullptr;
    ns.FOnLogOut = nullptr;
    ns.FOnCheckIdle = nullptr;
    ns.FOnCheckAutoClose = nullptr;
    ns.Fcallback_key_array = nullptr;
    // Must name each row that install sets. One left out would go on calling into this object
    // after it is gone.
    for (int n : {DATA_VELMOR_NS_WORK, 4006, DATA_VELMOR_INIT_SHOW_MESSENGER, DS_DUP_USER, 4751,
                  4756, DATA_VELMOR_FAIL_LOGOUT, DATA_VELMOR_AUTO_IDLE, DATA_VELMOR_AUTO_IDLE_CLICK,
                  DATA_VELMOR_AUTO_IDLE_LOCK, kReadDeptGroup})
        set_dispatch_row(n, {});
}
