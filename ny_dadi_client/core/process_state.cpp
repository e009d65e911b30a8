// Process-wide flags, identity and shared values.
#include "core/process_state.h"

#include <mutex>

#include "core/idle_time.h"
#include "core/shell_helpers.h"

// reset_process_state repeats the start values of these three, so change them in both places.
std::atomic<int> ds_bandwidth_wait{10000};
std::atomic<int> away_time_ms{60000};
std::atomic<bool> main_closing_flag{false};

namespace {

// Each flag is atomic on its own; reading several in a row gives no common snapshot. A new flag
// also needs an entry in the list of reset_process_state.
std::atomic<bool> g_logining{false}, g_logouting{false}, g_logged_out{false},
    g_confirm_syncing{false}, g_pc_suspended{false}, g_pc_resume{false}, g_chat_reloading{false},
    g_workstation_locked{false}, g_use_computer{false}, g_background_working{false},
    g_program_close{false}, g_program_lock{false}, g_esc_key_handled{false};

// Everything that cannot be atomic lives in this one struct, so a single lock covers it and
// assigning a fresh Texts resets it whole, later members included.
struct Texts {
    QString own_user_id, own_user_name, windows_user, local_ip, local_mac, start_day_stamp,
        main_program_title;
    TNY_rest_tokens tokens;
    QStringList office_ip_prefixes, blocked_ips;
};

// Not recursive: code holding it must not call the getters and setters below, which take it
// themselves.
std::mutex g_lock;
Texts g_texts;

// The member pointer picks the field. The return value is copied before the guard releases the
// lock, so the caller's copy is unaffected by later writes.
template <typename T>
T read(T Texts::*field) {
    std::lock_guard g(g_lock);
    return g_texts.*field;
}

template <typename T>
void write(T Texts::*field, const T& value) {
    std::lock_guard g(g_lock);
    g_texts.*field = value;
}

}  // namespace

void init_process_state(const QString& start_day) {
    // The lookups run before the lock is taken, so readers do not wait for them. The address comes
    // first because the MAC lookup takes it as its argument.
    const QString user = get_windows_user();
    const QString ip = get_local_ip(false);
    const QString mac = get_mac_address(ip);
    std::lock_guard g(g_lock);
    g_texts.windows_user = user;
    g_texts.local_ip = ip;
    g_texts.local_mac = mac;
    g_texts.start_day_stamp = start_day;
}

QString own_user_id() {
    return read(&Texts::own_user_id);
}
void set_own_user_id(const QString& id) {
    write(&Texts::own_user_id, id);
}
QString own_user_name() {
    return read(&Texts::own_user_name);
}
void set_own_user_name(const QString& name) {
    write(&Texts::own_user_name, name);
}
QString windows_user() {
    return read(&Texts::windows_user);
}
QString local_ip() {
    return read(&Texts::local_ip);
}
QString local_mac() {
    return read(&Texts::local_mac);
}
// Both change under one lock instead of through two write calls. A reader still fetches them with
// two getters, so a change may fall between its two reads.
void set_local_address(const QString& ip, const QString& mac) {
    std::lock_guard g(g_lock);
    g_texts.local_ip = ip;
    g_texts.local_mac = mac;
}
QString start_day_stamp() {
    return read(&Texts::start_day_stamp);
}
QString main_program_title() {
    return read(&Texts::main_program_title);
}
void set_main_program_title(const QString& title) {
    write(&Texts::main_program_title, title);
}
// The four tokens travel as one value, so a reader gets them all from the same set_rest_tokens
// call, never a mixture of two logins.
TNY_rest_tokens rest_tokens() {
    return read(&Texts::tokens);
}
void set_rest_tokens(const TNY_rest_tokens& tokens) {
    write(&Texts::tokens, tokens);
}
QStringList office_ip_prefixes() {
    return read(&Texts::office_ip_prefixes);
}
// Replaces the whole list; adding one entry by reading, appending and setting would not be one
// atomic step.
void set_office_ip_prefixes(const QStringList& list) {
    write(&Texts::office_ip_prefixes, list);
}
QStringList blocked_ips() {
    return read(&Texts::blocked_ips);
}
void set_blocked_ips(const QStringList& list) {
    write(&Texts::blocked_ips, list);
}

void set_logining() {
    g_logining = true;
}
void clear_logining() {
    g_logining = false;
}
bool is_logining() {
    return g_logining;
}
void set_logouting() {
    g_logouting = true;
}
void clear_logouting() {
    g_logouting = false;
}
bool is_logouting() {
    return g_logouting;
}
// Independent of the logouting flag: neither setter touches the other, and is_popup_allowed looks
// only at logouting.
void set_logged_out(bool on) {
    g_logged_out = on;
}
bool is_logged_out() {
    return g_logged_out;
}
void set_confirm_syncing() {
    g_confirm_syncing = true;
}
void clear_confirm_syncing() {
    g_confirm_syncing = false;
}
bool is_confirm_syncing() {
    return g_confirm_syncing;
}
void set_pc_suspended() {
    g_pc_suspended = true;
}
void clear_pc_suspended() {
    g_pc_suspended = false;
}
bool is_pc_suspended() {
    return g_pc_suspended;
}
// Does not end the suspended state; popups stay off until clear_pc_suspended is called.
void set_pc_resume() {
    g_pc_resume = true;
}
void clear_pc_resume() {
    g_pc_resume = false;
}
bool is_pc_resume() {
    return g_pc_resume;
}
void set_chat_reloading() {
    g_chat_reloading = true;
}
void clear_chat_reloading() {
    g_chat_reloading = false;
}
bool is_chat_reloading() {
    return g_chat_reloading;
}
void set_workstation_locked(bool on) {
    g_workstation_locked = on;
}
bool is_workstation_locked() {
    return g_workstation_locked;
}
void set_use_computer(bool on) {
    g_use_computer = on;
}
bool is_use_computer() {
    return g_use_computer;
}
void set_background_working() {
    g_background_working = true;
}
void clear_background_working() {
    g_background_working = false;
}
bool is_background_working() {
    return g_background_working;
}
// There is no matching clear: once set, only reset_process_state takes it back.
void set_program_close() {
    g_program_close = true;
}
bool is_program_close() {
    return g_program_close;
}
void set_esc_key_handled(bool on) {
    g_esc_key_handled = on;
}
bool is_esc_key_handled() {
    return g_esc_key_handled;
}
void set_program_lock_state(bool on) {
    g_program_lock = on;
}
bool program_lock_state() {
    return g_program_lock;
}

bool is_popup_allowed() {
    // The stored flag is tested first, so the idle source is not asked when the workstation is
    // already known to be locked.
    if (g_workstation_locked || is_desktop_locked() || is_screen_saver_running()) return false;
    // One set flag is enough to refuse. The flags are read one after another, so the answer holds
    // for the moment of the call only.
    return !g_program_lock && !g_logining && !g_logouting && !g_pc_suspended && !g_program_close;
}

void reset_process_state() {
    // Goes through pointers because atomics cannot be copied into a list.
    for (auto* f : {&g_logining, &g_logouting, &g_logged_out, &g_confirm_syncing, &g_pc_suspended,
                    &g_pc_resume, &g_chat_reloading, &g_workstation_locked, &g_use_computer,
                    &g_background_working, &g_program_close, &g_program_lock, &g_esc_key_handled})
        f->store(false);
    ds_bandwidth_wait = 10000;
    away_time_ms = 60000;
    main_closing_flag = false;
    // Guards only the texts. The atomics above change one by one, so another thread may meanwhile
    // see a half-reset state.
    std::lock_guard g(g_lock);
    // The user, addresses and start day become empty too, until init_process_state runs again. The
    // unread_counts record is not touched by this reset.
    g_texts = Texts{};
}

// Leaves all the "first" flags false, which the is_... methods report as nothing left to load.
// Call msg_initialize after this, not before, or its marks are wiped.
void TUnReadCountRecord::Create() {
    chat_count = msg_count = link_count = 0;
    msg_unread_first = msg_recv_first = msg_recv_im_first = msg_recv_bl_first =
        msg_recv_noti_first = msg_send_first = msg_send_res_first = msg_recv_favor_first =
            msg_send_favor_first = false;
    msg_unread_change = msg_recv_change = msg_recv_im_change = msg_recv_bl_change =
        msg_recv_noti_change = msg_send_change = msg_link_change = msg_send_res_change = false;
    // Empty text is the start value of a gate, unlike the counts below.
    for (QString* s :
         {&msg_login_local_db_recv_line_num_gate, &msg_login_local_db_recv_noti_line_num_gate,
          &msg_login_local_db_send_line_num_gate, &msg_login_local_db_send_res_line_num_gate,
          &msg_new_unread_line_num_gate, &msg_new_recv_line_num_gate,
          &msg_new_recv_im_line_num_gate, &msg_new_recv_bl_line_num_gate,
          &msg_new_recv_noti_line_num_gate, &msg_new_send_line_num_gate, &msg_new_res_line_num_gate,
          &msg_new_link_line_num_gate, &msg_new_recv_favor_line_num_gate,
          &msg_new_send_favor_line_num_gate})
        s->clear();
    // These counts are kept as text and start at "0"; in a record on which Create has not run they
    // are still empty strings.
    for (QString* s :
         {&phone_recv_read_count, &phone_recv_absent_read_count, &phone_absent_read_count,
          &phone_send_read_count, &notice_all_page, &notice_part_page})
        *s = QStringLiteral("0");
    noti_dml_user = false;
}

// Sets the nine flags that the loaded_... methods clear one at a time, as each list arrives.
// Counts, gates and change flags stay as they are.
void TUnReadCountRecord::msg_initialize() {
    msg_unread_first = msg_recv_first = msg_recv_im_first = msg_recv_bl_first =
        msg_recv_noti_first = msg_send_first = msg_send_res_first = msg_recv_favor_first =
            msg_send_favor_first = true;
}

// The other seven lists keep their state, so one already loaded is not marked for loading again.
void TUnReadCountRecord::msg_recv_initialize() {
    msg_unread_first = msg_recv_first = true;
}

// One record for the whole program, built on the first call without running Create. The reference
// stays valid and carries no lock.
TUnReadCountRecord& unread_counts() {
    static TUnReadCountRecord record;
    return record;
}
