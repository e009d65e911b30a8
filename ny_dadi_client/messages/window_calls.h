// What the chat-line handlers ask of windows and of the outside programs, as small call sets
// that the window layer installs at start-up: the open-window registry and the chat window's
// transcript calls, the main window's chat tab and card tests, hints, the chat sound and the
// remote-PC starter. The handlers stay free of widgets; every call is skipped (or answers its
// stated default) while unset, so the data-model side runs alone in tests.
//
// Also here: the process-wide chat values the handlers share - the remote-PC session record,
// the last alerted room, the relay server of remote-PC shares, and the per-room guard that
// keeps a waiting handler from being re-entered for the same room.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <functional>

#include "core/call_slot.h"
#include "core/info_records.h"
#include "core/shell_helpers.h"  // TNY_remote_info

class TNY_form;
class TNY_chat_room_item;
class TNY_chat_params;
class TNY_contacts_item;

// The calls of one chat window (the room's Fform) and of its thread window.
struct TNY_chat_form_calls {
    // The form is a chat window (the room's Fform may hold another kind of window).
    TNY_call<bool(TNY_form*)> is_chat_form{"chat_form",
                                           "is_chat_form"};  // default: true for a non-null form
    TNY_call<bool(TNY_form*)> is_active{"chat_form", "is_active"};  // default: false
    TNY_call<bool(TNY_form*)> is_blinking{"chat_form",
                                          "is_blinking"};  // FC_blink_form; default: false
    TNY_call<void(TNY_form*, TNY_chat_params&, TNY_contacts_item*, bool insert)> add_chat{
        "chat_form", "add_chat"};
    TNY_call<void(TNY_form*, TNY_chat_params&)> set_recommend{"chat_form", "set_recommend"};
    TNY_call<void(TNY_form*, int cmd, const QString& id, const QString& name)> add_info{"chat_form",
                                                                                        "add_info"};
    TNY_call<void(TNY_form*, const QString& key, const QString& keys, const QString& reader)>
        read_chat_line{"chat_form", "read_chat_line"};
    TNY_call<void(TNY_form*, const QString& sender)> shake_window{"chat_form", "shake_window"};
    TNY_call<void(TNY_form*)> check_room_notice{"chat_form", "check_room_notice"};
    TNY_call<void(TNY_form*, bool on)> remote_btn_enable{"chat_form", "remote_btn_enable"};
    TNY_call<void(TNY_form*)> flash{"chat_form", "flash"};
    TNY_call<void(TNY_form*, const QString& key)> delete_line{
        "chat_form", "delete_line"};  // transcript delete_linekey
    TNY_call<void(TNY_form*, const QString& key, const QString& text)> update_line_text{
        "chat_form", "update_line_text"};
    // TFM_thread.PL_add_chat on the room's thread window.
    TNY_call<void(TNY_form*, TNY_chat_params&, TNY_contacts_item*, bool insert)> thread_add_chat{
        "chat_form", "thread_add_chat"};
};

// The main window: its chat tab, cards and the lookups it offers the handlers.
struct TNY_main_form_calls {
    TNY_call<TNY_form*()> main_form{"main_form", "main_form"};
    // The room shown in the chat tab (chat_tab_room); default: none.
    TNY_call<TNY_chat_room_item*()> chat_tab_room{"main_form", "chat_tab_room"};
    TNY_call<bool()> is_active{"main_form",
                               "is_active"};  // active window and its frame reports active
    TNY_call<bool()> shows_chat_card{"main_form", "shows_chat_card"};  // default: false
    TNY_call<bool()> shows_buddy_or_lock{"main_form",
                                         "shows_buddy_or_lock"};  // the buddy card or the lock card
    TNY_call<bool()> stay_on_top{"main_form", "stay_on_top"};     // default: false
    TNY_call<void()> shake{"main_form", "shake"};                 // the main window shakes
    TNY_call<void()> flash{"main_form", "flash"};                 // flashes the main window
    TNY_call<void()> focus_chat_input{"main_form",
                                      "focus_chat_input"};  // ED_chat_data takes the focus
    TNY_call<void(bool on)> remote_btn_enable{"main_form", "remote_btn_enable"};
    TNY_call<void(TNY_chat_params&, TNY_contacts_item*, bool insert, const QString& room)>
        add_chat_at_chat_tab{"main_form", "add_chat_at_chat_tab"};
    TNY_call<void(TNY_chat_params&)> set_recommend{"main_form", "set_recommend"};
    TNY_call<void(int cmd, const QString& id, const QString& name)> add_info_at_chat_tab{
        "main_form", "add_info_at_chat_tab"};
    TNY_call<void()> check_room_notice{"main_form", "check_room_notice"};
    TNY_call<void(const QString& key, const QString& text)> update_line_text{"main_form",
                                                                             "update_line_text"};
    TNY_call<void(const QString& key)> delete_line{"main_form", "delete_line"};
    // apply_unread_line_keys on the chat tab's view.
    TNY_call<void(TNY_chat_room_item*, const QString& key, const QString& reader,
                  const QString& keys)>
        apply_unread_line_keys{"main_form", "apply_unread_line_keys"};
    // PL_show_chat_form (room, stay-on-top, open kind).
    TNY_call<void(TNY_chat_room_item*, bool stay_on_top, int open_kind)> show_chat_form{
        "main_form", "show_chat_form"};
    // PL_get_contacts_item_userid: the entry of an id, searched when asked; default: the
    // registry entry.
    TNY_call<TNY_contacts_item*(const QString& id, bool search)> get_contacts_item_userid{
        "main_form", "get_contacts_item_userid"};
    // PL_search_ps (command 6005, buddy search, chat pictures, wait animation on the panel).
    TNY_call<void(const QString& ids, void* panel)> search_ps{"main_form", "search_ps"};
    // PL_select_chat_collect_room_key: the room loaded from the server's room list, or null.
    TNY_call<TNY_chat_room_item*(const QString& room_key, const QString& gubun)>
        select_chat_collect_room_key{"main_form", "select_chat_collect_room_key"};
    TNY_call<QString(const QString& ids)> get_username{"main_form",
                                                       "get_username"};  // PL_get_username
    // get_recv_line_key: the server's next line key of the room (1,000 ms); empty when none.
    TNY_call<QString(TNY_chat_room_item*)> get_recv_line_key{"main_form", "get_recv_line_key"};
    // Registers the ids as watched friends.
    TNY_call<void(const QString& ids)> register_friends{"main_form", "register_friends"};
    // The link-talk loader: fills contents and the system URL from the record's text; false
    // when the text is no link-talk record.
    TNY_call<bool(const QString& line_key, const QString& text, QString& contents,
                  QString& system_url)>
        read_link_talk{"main_form", "read_link_talk"};
    // A record kept while its room's handler waited, handled afterwards: its alert flags.
    TNY_call<void(TNY_info_chat_record&, TNY_chat_room_item*)> deferred_record{"main_form",
                                                                               "deferred_record"};
};

// Hints, sound and the remote-PC programs.
struct TNY_shell_calls {
    // display_hint (form, text, title, ms); a null form centres it.
    TNY_call<void(TNY_form*, const QString& text, const QString& title, int ms)> display_hint{
        "shell", "display_hint"};
    // play_sound (file, ms); default: the sound thread, silent without a device.
    TNY_call<void(const QString& file, int ms)> play_sound{"shell", "play_sound"};
    // ny_self_call_pcshare (self flag, room, user id, the session): true when the share started;
    // default: ny_self_call_pcshare of the model routines.
    TNY_call<bool(bool self, TNY_chat_room_item*, const QString& user_id, const TNY_remote_info&)>
        start_pcshare{"shell", "start_pcshare"};
    TNY_call<void()> kill_remote_server{"shell", "kill_remote_server"};
    // Asks the user before a share connects to an address that is not the configured relay;
    // default: refused.
    TNY_call<bool(const QString& ip, const QString& port, const QString& sender)>
        confirm_remote_address{"shell", "confirm_remote_address"};
    // The pause before a share starts (3,000 ms); tests shorten it.
    int remote_wait_ms = 3000;
};

struct TNY_chat_window_calls {
    TNY_chat_form_calls chat;
    TNY_main_form_calls main;
    TNY_shell_calls shell;
};

void set_chat_window_calls(const TNY_chat_window_calls& calls);
[[nodiscard]] TNY_chat_window_calls& chat_window_calls();

// ---- shared chat values ----------------------------------------------------------------------

// The one remote-PC session of the process.
[[nodiscard]] TNY_remote_info& remote_info();
// The room of the last alert (may be stale: compare, never dereference without a lookup).
[[nodiscard]] TNY_chat_room_item*& last_alerted_room();
// The relay that set_remote_pc_server chose last ("" when none); a share to it needs no
// confirmation, as one to Env_rs_ip and Env_rs_port does not.
void set_remote_pc_relay(const QString& ip, const QString& port);
[[nodiscard]] bool is_configured_remote_relay(const QString& ip, const QString& port);

// Marks a room as being handled while a handler waits with the event loop running; a second
// handler for the same room during the wait is refused (busy() true). Main thread.
class TNY_room_handler_guard {
public:
    explicit TNY_room_handler_guard(const QString& room_key);
    ~TNY_room_handler_guard();
    TNY_room_handler_guard(const TNY_room_handler_guard&) = delete;
    TNY_room_handler_guard& operator=(const TNY_room_handler_guard&) = delete;
    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] static bool is_busy(const QString& room_key);

private:
    QString key_;
    bool busy_ = false;
};

// Resets the call sets and the shared values (logout, tests).
void reset_chat_window_state();
