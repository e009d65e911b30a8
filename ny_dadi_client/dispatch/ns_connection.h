// The main window's side of the notification connection's life: connecting after a login and
// renewing after a resume or a lost link (99946), the login answer (4006), the first-connect
// set-up of the main screen (99994), reloading the open chats after a renewal, the reconnect
// attempts after a drop, being pushed out (3099 duplicate login, 4751/4756 kick-out, 100025
// failed reconnect), the idle and wake events (99969, 99970, 99978), the automatic close, the
// due schedule commands and the department groups (100648).
//
// What it asks of the windows goes through TNY_ns_connection_calls, which app/ fills when it
// composes the main window; every call is skipped (or answers its stated default) while unset.
//
// Threads: main thread, except the client's events named at each entry below.
#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

#include "core/call_slot.h"

class TNY_ns_packet_object;
class TNY_message_recieved_data;

struct TNY_ns_connection_calls {
    // ---- renewal after a resume or a lost link
    // Every open window closed, chat and memo windows included.
    TNY_call<void()> close_all_windows{"ns_connection", "close_all_windows"};
    // The chat-room trees emptied (the rooms themselves are freed here).
    TNY_call<void()> clear_chat_room_trees{"ns_connection", "clear_chat_room_trees"};
    // The room shown in the chat tab detached and forgotten, the empty panel shown with text.
    TNY_call<void(const QString& text)> reset_chat_tab{"ns_connection", "reset_chat_tab"};
    // The chat-room lists and memo views read again (and the in/out box clicked again).
    TNY_call<void()> reread_views{"ns_connection", "reread_views"};
    // The chat tab's collected chats read from the start (first connect).
    TNY_call<void()> run_view_chat_collect{"ns_connection", "run_view_chat_collect"};
    // The login card's offline-login choice; default false.
    TNY_call<bool()> offline_login{"ns_connection", "offline_login"};
    // The paging of the telephone list back to its start.
    TNY_call<void()> reset_phone_paging{"ns_connection", "reset_phone_paging"};

    // ---- the answer and the reload of open chats
    TNY_call<void()> enable_main_card{"ns_connection", "enable_main_card"};
    TNY_call<void()> release_main_shade{"ns_connection", "release_main_shade"};
    // The chat tab's room and every open chat window that has loaded once read again.
    TNY_call<void()> reload_open_chats{"ns_connection", "reload_open_chats"};

    // ---- first-connect set-up
    TNY_call<void(bool enable)> enable_frame_controls{"ns_connection", "enable_frame_controls"};
    // The organisation, chat and memo tab bars from the settings.
    TNY_call<void()> build_tab_bars{"ns_connection", "build_tab_bars"};
    // The contacts request; default false.
    TNY_call<bool()> get_user_buddy{"ns_connection", "get_user_buddy"};
    // The profiles of ids read on a background person search (6006, buddy mode).
    TNY_call<void(const QString& ids)> search_profiles{"ns_connection", "search_profiles"};
    // A background person search runs; default false.
    TNY_call<bool()> loading_profiles{"ns_connection", "loading_profiles"};
    // The own organisation group searched (code).
    TNY_call<void(const QString& group_code)> search_own_org{"ns_connection", "search_own_org"};
    TNY_call<void()> apply_main_panels{"ns_connection", "apply_main_panels"};
    TNY_call<void(bool read_cache)> build_user_buddy{"ns_connection", "build_user_buddy"};
    TNY_call<void()> apply_top_button_options{"ns_connection", "apply_top_button_options"};
    TNY_call<void(bool online)> set_tray_icon{"ns_connection", "set_tray_icon"};
    // Telephone monitoring, scroll bars, taskbar buttons and tool tip.
    TNY_call<void()> start_monitors{"ns_connection", "start_monitors"};
    // The own-state button given the picture of state 0 (once per run).
    TNY_call<void()> init_state_button{"ns_connection", "init_state_button"};
    // PL_change_self_state (reason, state, force, send).
    TNY_call<void(const QString& reason, int state, bool force, bool send)> change_self_state{
        "ns_connection", "change_self_state"};
    TNY_call<void()> lock_program{"ns_connection", "lock_program"};
    // The main window raised without activation, the link alerts counted.
    TNY_call<void()> activate_main{"ns_connection", "activate_main"};
    // The deferred part: function-bar layout, emoticon download, scroll bar, controls enabled,
    // the organisation top button, the post-it program.
    TNY_call<void()> finish_main_screen{"ns_connection", "finish_main_screen"};
    TNY_call<void()> show_main_card{"ns_connection", "show_main_card"};
    // The own profile's emoticon packs brought in line (a worker; returns at once).
    TNY_call<void()> start_emoticon_download{"ns_connection", "start_emoticon_download"};

    // ---- leaving
    // The main menu's Logout (nothing while the login card shows).
    TNY_call<void()> menu_logout{"ns_connection", "menu_logout"};
    // The main menu's Close.
    TNY_call<void()> program_close{"ns_connection", "program_close"};
    // The login's logout with the kind (1 normal) and the login card.
    TNY_call<void(int kind)> logout{"ns_connection", "logout"};
    TNY_call<void()> show_login_card{"ns_connection", "show_login_card"};
    // The server list from DS; default false.
    TNY_call<bool(const QString& gubun, const QString& position, bool no_connect)>
        ds_get_server_info{"ns_connection", "ds_get_server_info"};
    // Open popup menus closed, then the shared message box (title, text, one button).
    TNY_call<void()> close_popup_menus{"ns_connection", "close_popup_menus"};
    TNY_call<void(const QString& title, const QString& text, const QString& button)> message_box{
        "ns_connection", "message_box"};
    // The chat tab's history reload runs; default false.
    TNY_call<bool()> chat_history_loading{"ns_connection", "chat_history_loading"};
    // The main window is closing; default false.
    TNY_call<bool()> form_closing{"ns_connection", "form_closing"};
    // The department groups fetched and read; the count read, or -1 when the fetch failed.
    TNY_call<int()> read_dept_group{"ns_connection", "read_dept_group"};
    // Deletes the hidden form pages written for the outside browsers (the 100033 schedule).
    TNY_call<void()> delete_web_temp_files{"ns_connection", "delete_web_temp_files"};
    // The unread counts shown again (memo, chat, link, telephone buttons).
    TNY_call<void()> refresh_unread_counts{"ns_connection", "refresh_unread_counts"};
    // The news strip read again (the 100030 schedule), emptied first with "DELETE".
    TNY_call<void(bool clear)> refresh_news{"ns_connection", "refresh_news"};
};

class TNY_ns_connection {
public:
    TNY_ns_connection() = default;
    TNY_ns_connection(const TNY_ns_connection&) = delete;
    TNY_ns_connection& operator=(const TNY_ns_connection&) = delete;

    TNY_ns_connection_calls calls;
    // Pauses of the bounded waits; tests shorten them.
    int profile_wait_ms = 20000;
    int dup_reload_wait_ms = 10000;
    int idle_start_seconds = 10;
    // The count of department groups after the first read.
    int FC_dept_group_list_first = 0;
    bool FC_state = false;
    bool self_suspend_login = false;

    // ---- main thread
    void PL_data_velmor_ns_work();
    void PL_recieved_ns_connect(const QByteArray& packet);
    void PL_data_velmor_reload_chat_history();
    void PL_data_velmor_init_show_messenger();
    // The client's OnTCPDisconnect (the client fires it on the main thread).
    void PL_ns_tcp_disconnect(TNY_ns_packet_object& ns);
    void PL_recieved_dup_user(const QByteArray& packet);
    void PL_recieve_kick_out();
    void PL_data_velmor_fail_logout();
    void PL_velmor_auto_idle(bool wake, bool force, bool lock);
    void PL_velmor_change_wake_auto_state(const QString& caller);
    void PL_run_schedule_command(int command, const QStringList& data);
    void PL_data_velmor_read_dept_group();
    void PL_apply_block_options();
    // The server buttons asked for: function and count packages, then the closing request.
    bool PL_get_server_buttons();

    // ---- the client's events on its own threads (they only log and post)
    static void PL_ns_logout(const QString& text);
    static void PL_ns_check_idle(TNY_ns_packet_object& ns, int kind);
    // Keep-alive worker: the close is carried to the main thread once.
    void PL_ns_check_auto_close();

    // Wires the client's events to this object and registers the rows of the dispatcher
    // (99946, 4006, 99994, 3099, 4751, 4756, 100025, 99969, 99970, 99978, 100648). Main thread.
    void install(TNY_ns_packet_object& ns);
    // Unhooks the client's events (before this object goes).
    void release(TNY_ns_packet_object& ns);

private:
    std::atomic<bool> auto_close_posted_{false};
};
