// Process-wide state that windows, threads and server clients read: the login and logout
// phases, the power and lock states that decide whether popups may show, the own identity and
// this PC's addresses, the unread-count record and a few shared values.
//
// Flags and integers are atomics: any thread reads them, the main thread writes them (the
// notification client clears the resumed flag on its own thread). Texts and lists sit behind
// one lock and are read by copy. Tokens kept here (user_jwt and its siblings) are secrets:
// never log them.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>

// ---- identity and machine -------------------------------------------------------------------

// Fills windows_user, local_ip, local_mac and start_day_stamp (the day in the given stamp form
// "yyyymmdd"; the caller passes the server-time day). Main thread, at start.
void init_process_state(const QString& start_day);

[[nodiscard]] QString own_user_id();
void set_own_user_id(const QString& id);
[[nodiscard]] QString own_user_name();
void set_own_user_name(const QString& name);
[[nodiscard]] QString windows_user();
[[nodiscard]] QString local_ip();
[[nodiscard]] QString local_mac();
void set_local_address(const QString& ip, const QString& mac);
[[nodiscard]] QString start_day_stamp();

// Shared texts written by other layers.
[[nodiscard]] QString main_program_title();
void set_main_program_title(const QString& title);
struct TNY_rest_tokens {
    QString user_jwt, user_refresh_jwt, user_sid, user_str_id;
};
[[nodiscard]] TNY_rest_tokens rest_tokens();
void set_rest_tokens(const TNY_rest_tokens& tokens);

// Shared lists (copies).
[[nodiscard]] QStringList office_ip_prefixes();
void set_office_ip_prefixes(const QStringList& list);
[[nodiscard]] QStringList blocked_ips();
void set_blocked_ips(const QStringList& list);

// The memo kinds, in their fixed order.
inline constexpr std::array<const char*, 12> memo_kind_names = {
    "ADMIN",      "COMMON", "COMMON_IN", "COMMON_PD",  "CONFIRM", "CONFIRM_IN",
    "CONFIRM_PD", "SENDER", "COMMON_NI", "CONFIRM_NI", "POLL",    "POLL_RST"};

// ---- waiting values -------------------------------------------------------------------------

// Milliseconds the DS server-list request may take (10,000 at start).
extern std::atomic<int> ds_bandwidth_wait;
// The away time in milliseconds (60,000 at start).
extern std::atomic<int> away_time_ms;
// Set when the main window begins its final clean-up; workers stop their pages on it.
extern std::atomic<bool> main_closing_flag;

// ---- phase flags (all false at start) -------------------------------------------------------

void set_logining();
void clear_logining();
[[nodiscard]] bool is_logining();
void set_logouting();
void clear_logouting();
[[nodiscard]] bool is_logouting();
void set_logged_out(bool on);
[[nodiscard]] bool is_logged_out();
void set_confirm_syncing();
void clear_confirm_syncing();
[[nodiscard]] bool is_confirm_syncing();
void set_pc_suspended();
void clear_pc_suspended();
[[nodiscard]] bool is_pc_suspended();
void set_pc_resume();
void clear_pc_resume();
[[nodiscard]] bool is_pc_resume();
void set_chat_reloading();
void clear_chat_reloading();
[[nodiscard]] bool is_chat_reloading();
void set_workstation_locked(bool on);
[[nodiscard]] bool is_workstation_locked();
void set_use_computer(bool on);
[[nodiscard]] bool is_use_computer();
void set_background_working();
void clear_background_working();
[[nodiscard]] bool is_background_working();
void set_program_close();
[[nodiscard]] bool is_program_close();
// Set by a window or popup that used an Esc key itself, so that the main window does not close
// on the same key.
void set_esc_key_handled(bool on);
[[nodiscard]] bool is_esc_key_handled();
// The settings' program lock, mirrored here by the settings object whenever it changes, so
// that this layer need not know the settings.
void set_program_lock_state(bool on);
[[nodiscard]] bool program_lock_state();

// False while the workstation or the screen is locked or the screen saver runs (idle source,
// core/idle_time.h); otherwise true only when the program lock is off and no login, logout,
// suspended state or program close is in progress. Any thread.
[[nodiscard]] bool is_popup_allowed();

// Every flag false, every value its start value: for tests and a fresh start.
void reset_process_state();

// ---- unread counts --------------------------------------------------------------------------

// The unread counts of the message lists and which lists are still to be loaded. Main thread
// only (the message views own it).
struct TUnReadCountRecord {
    int chat_count = 0, msg_count = 0, link_count = 0, agile_count = 0, open_count = 0,
        urgent_count = 0;
    bool msg_unread_first = false, msg_recv_first = false, msg_recv_im_first = false,
         msg_recv_bl_first = false, msg_recv_noti_first = false, msg_send_first = false,
         msg_send_res_first = false, msg_recv_favor_first = false, msg_send_favor_first = false;
    bool msg_unread_change = false, msg_recv_change = false, msg_recv_im_change = false,
         msg_recv_bl_change = false, msg_recv_noti_change = false, msg_send_change = false,
         msg_link_change = false, msg_send_res_change = false;
    QString msg_login_local_db_recv_line_num_gate, msg_login_local_db_recv_noti_line_num_gate,
        msg_login_local_db_send_line_num_gate, msg_login_local_db_send_res_line_num_gate;
    QString msg_new_unread_line_num_gate, msg_new_recv_line_num_gate, msg_new_recv_im_line_num_gate,
        msg_new_recv_bl_line_num_gate, msg_new_recv_noti_line_num_gate, msg_new_send_line_num_gate,
        msg_new_res_line_num_gate, msg_new_link_line_num_gate, msg_local_msg_line_num_gate,
        msg_favor_msg_line_num_gate, msg_new_recv_favor_line_num_gate,
        msg_new_send_favor_line_num_gate;
    QString phone_recv_read_count, phone_recv_absent_read_count, phone_absent_read_count,
        phone_send_read_count;
    bool noti_dml_user = false;
    QString notice_all_page, notice_part_page;

    // Resets the counts, flags and gates; agile_count, open_count, urgent_count and the local
    // and favourite message gates keep their values.
    void Create();
    // Marks every list as not loaded yet.
    void msg_initialize();
    // Marks the unread and received lists as not loaded yet.
    void msg_recv_initialize();

    void loaded_unread_message() { msg_unread_first = false; }
    void loaded_recv_message() { msg_recv_first = false; }
    void loaded_recv_message_im() { msg_recv_im_first = false; }
    void loaded_recv_message_bl() { msg_recv_bl_first = false; }
    void loaded_recv_message_noti() { msg_recv_noti_first = false; }
    void loaded_send_message() { msg_send_first = false; }
    void loaded_send_res_message() { msg_send_res_first = false; }
    void loaded_recv_favor_message() { msg_recv_favor_first = false; }
    void loaded_send_favor_message() { msg_send_favor_first = false; }
    [[nodiscard]] bool is_unread_message() const { return msg_unread_first; }
    [[nodiscard]] bool is_recv_message() const { return msg_recv_first; }
    [[nodiscard]] bool is_recv_message_im() const { return msg_recv_im_first; }
    [[nodiscard]] bool is_recv_message_bl() const { return msg_recv_bl_first; }
    [[nodiscard]] bool is_recv_message_noti() const { return msg_recv_noti_first; }
    [[nodiscard]] bool is_send_message() const { return msg_send_first; }
    [[nodiscard]] bool is_send_res_message() const { return msg_send_res_first; }
    [[nodiscard]] bool is_recv_favor_message() const { return msg_recv_favor_first; }
    [[nodiscard]] bool is_send_favor_message() const { return msg_send_favor_first; }
};

// The common helpers' record (main thread only).
TUnReadCountRecord& unread_counts();
