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

#include "core/info_records.h"
#include "core/shell_helpers.h"  // TNY_remote_info

class TNY_form;
class TNY_chat_room_item;
class TNY_chat_params;
class TNY_contacts_item;

// The calls of one chat window (the room's Fform) and of its thread window.
struct TNY_chat_form_calls {
    // The form is a chat window (the room's Fform may hold another kind of window).
    std::function<bool(TNY_form*)> is_chat_form;  // default: true for a non-null form
    std::function<bool(TNY_form*)> is_active;     // default: false
    std::function<bool(TNY_form*)> is_blinking;   // FC_blink_form; default: false
    std::function<void(TNY_form*, TNY_chat_params&, TNY_contacts_item*, bool insert)> add_chat;
    std::function<void(TNY_form*, TNY_chat_params&)> set_recommend;
    std::function<void(TNY_form*, int cmd, const QString& id, const QString& name)> add_info;
    std::function<void(TNY_form*, const QString& key, const QString& keys, const QString& reader)>
        read_chat_line;
    std::function<void(TNY_form*, const QString& sender)> shake_window;
    std::function<void(TNY_form*)> check_room_notice;
    std::function<void(TNY_form*, bool on)> remote_btn_enable;
    std::function<void(TNY_form*)> flash;
    std::function<void(TNY_form*, const QString& key)> delete_line;  // transcript delete_linekey
    std::function<void(TNY_form*, const QString& key, const QString& text)> update_line_text;
    // TFM_thread.PL_add_chat on the room's thread window.
    std::function<void(TNY_form*, TNY_chat_params&, TNY_contacts_item*, bool insert)>
        thread_add_chat;
};

// The main window: its chat tab, cards and the lookups it offers the handlers.
struct TNY_main_form_calls {
    std::function<TNY_form*()> main_form;
    // The room shown in the chat tab (chat_tab_room); default: none.
    std::function<TNY_chat_room_item*()> chat_tab_room;
    std::function<bool()> is_active;            // active window and its frame reports active
    std::function<bool()> shows_chat_card;      // default: false
    std::function<bool()> shows_buddy_or_lock;  // the buddy card or the lock card
    std::function<bool()> stay_on_top;          // default: false
    std::function<void()> shake;                // the main window shakes
    std::function<void()> flash;                // flashes the main window
    std::function<void()> focus_chat_input;     // ED_chat_data takes the focus
    std::function<void(bool on)> remote_btn_enable;
    std::function<void(TNY_chat_params&, TNY_contacts_item*, bool insert, const QString& room)>
        add_chat_at_chat_tab;
    std::function<void(TNY_chat_params&)> set_recommend;
    std::function<void(int cmd, const QString& id, const QString& name)> add_info_at_chat_tab;
    std::function<void()> check_room_notice;
    std::function<void(const QString& key, const QString& text)> update_line_text;
    std::function<void(const QString& key)> delete_line;
    // apply_unread_line_keys on the chat tab's view.
    std::function<void(TNY_chat_room_item*, const QString& key, const QString& reader,
                       const QString& keys)>
        apply_unread_line_keys;
    // PL_show_chat_form (room, stay-on-top, open kind).
    std::function<void(TNY_chat_room_item*, bool stay_on_top, int open_kind)> show_chat_form;
    // PL_get_contacts_item_userid: the entry of an id, searched when asked; default: the
    // registry entry.
    std::function<TNY_contacts_item*(const QString& id, bool search)> get_contacts_item_userid;
    // PL_search_ps (command 6005, buddy search, chat pictures, wait animation on the panel).
    std::function<void(const QString& ids, void* panel)> search_ps;
    // PL_select_chat_collect_room_key: the room loaded from the server's room list, or null.
    std::function<TNY_chat_room_item*(const QString& room_key, const QString& gubun)>
        select_chat_collect_room_key;
    std::function<QString(const QString& ids)> get_username;  // PL_get_username
    // get_recv_line_key: the server's next line key of the room (1,000 ms); empty when none.
    std::function<QString(TNY_chat_room_item*)> get_recv_line_key;
    // Registers the ids as watched friends.
    std::function<void(const QString& ids)> register_friends;
    // The link-talk loader: fills contents and the system URL from the record's text; false
    // when the text is no link-talk record.
    std::function<bool(const QString& line_key, const QString& text, QString& contents,
                       QString& system_url)>
        read_link_talk;
    // A record kept while its room's handler waited, handled afterwards: its alert flags.
    std::function<void(TNY_info_chat_record&, TNY_chat_room_item*)> deferred_record;
};

// Hints, sound and the remote-PC programs.
struct TNY_shell_calls {
    // display_hint (form, text, title, ms); a null form centres it.
    std::function<void(TNY_form*, const QString& text, const QString& title, int ms)> display_hint;
    // play_sound (file, ms); default: the sound thread, silent without a device.
    std::function<void(const QString& file, int ms)> play_sound;
    // ny_self_call_pcshare (self flag, room, user id, the session): true when the share started;
    // default: ny_self_call_pcshare of the model routines.
    std::function<bool(bool self, TNY_chat_room_item*, const QString& user_id,
                       const TNY_remote_info&)>
        start_pcshare;
    std::function<void()> kill_remote_server;
    // Asks the user before a share connects to an address that is not the configured relay;
    // default: refused.
    std::function<bool(const QString& ip, const QString& port, const QString& sender)>
        confirm_remote_address;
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
