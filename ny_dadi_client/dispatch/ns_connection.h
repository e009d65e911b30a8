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

class TNY_ns_packet_object;
class TNY_message_recieved_data;

struct TNY_ns_connection_calls {
    // ---- renewal after a resume or a lost link
    // Every open window closed, chat and memo windows included.
    std::function<void()> close_all_windows;
    // The chat-room trees emptied (the rooms themselves are freed here).
    std::function<void()> clear_chat_room_trees;
    // The room shown in the chat tab detached and forgotten, the empty panel shown with text.
    std::function<void(const QString& text)> reset_chat_tab;
    // The chat-room lists and memo views read again (and the in/out box clicked again).
    std::function<void()> reread_views;
    // The chat tab's collected chats read from the start (first connect).
    std::function<void()> run_view_chat_collect;
    // The login card's offline-login choice; default false.
    std::function<bool()> offline_login;
    // The paging of the telephone list back to its start.
    std::function<void()> reset_phone_paging;

    // ---- the answer and the reload of open chats
    std::function<void()> enable_main_card;
    std::function<void()> release_main_shade;
    // The chat tab's room and every open chat window that has loaded once read again.
    std::function<void()> reload_open_chats;

    // ---- first-connect set-up
    std::function<void(bool enable)> enable_frame_controls;
    // The organisation, chat and memo tab bars from the settings.
    std::function<void()> build_tab_bars;
    // The contacts request; default false.
    std::function<bool()> get_user_buddy;
    // The profiles of ids read on a background person search (6006, buddy mode).
    std::function<void(const QString& ids)> search_profiles;
    // A background person search runs; default false.
    std::function<bool()> loading_profiles;
    // The own organisation group searched (code).
    std::function<void(const QString& group_code)> search_own_org;
    std::function<void()> apply_main_panels;
    std::function<void(bool read_cache)> build_user_buddy;
    std::function<void()> apply_top_button_options;
    std::function<void(bool online)> set_tray_icon;
    // Telephone monitoring, scroll bars, taskbar buttons and tool tip.
    std::function<void()> start_monitors;
    // The own-state button given the picture of state 0 (once per run).
    std::function<void()> init_state_button;
    // PL_change_self_state (reason, state, force, send).
    std::function<void(const QString& reason, int state, bool force, bool send)> change_self_state;
    std::function<void()> lock_program;
    // The main window raised without activation, the link alerts counted.
    std::function<void()> activate_main;
    // The deferred part: function-bar layout, emoticon download, scroll bar, controls enabled,
    // the organisation top button, the post-it program.
    std::function<void()> finish_main_screen;
    std::function<void()> show_main_card;

    // ---- leaving
    // The main menu's Logout (nothing while the login card shows).
    std::function<void()> menu_logout;
    // The main menu's Close.
    std::function<void()> program_close;
    // The login's logout with the kind (1 normal) and the login card.
    std::function<void(int kind)> logout;
    std::function<void()> show_login_card;
    // The server list from DS; default false.
    std::function<bool(const QString& gubun, const QString& position, bool no_connect)>
        ds_get_server_info;
    // Open popup menus closed, then the shared message box (title, text, one button).
    std::function<void()> close_popup_menus;
    std::function<void(const QString& title, const QString& text, const QString& button)>
        message_box;
    // The chat tab's history reload runs; default false.
    std::function<bool()> chat_history_loading;
    // The main window is closing; default false.
    std::function<bool()> form_closing;
    // The department groups fetched and read; the count read, or -1 when the fetch failed.
    std::function<int()> read_dept_group;
    // Deletes the hidden form pages written for the outside browsers (the 100033 schedule).
    std::function<void()> delete_web_temp_files;
    // The unread counts shown again (memo, chat, link, telephone buttons).
    std::function<void()> refresh_unread_counts;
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
