// What the main window's chat tab asks of the rest of the program, as one call set that app/
// fills when it assembles the main window, and the description of a window whose transcript
// the history routines fill (the chat tab itself, a chat room window, the message box).
//
// Each call is skipped (or answers its stated default) while unset, so the tab runs alone in
// tests.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "core/call_slot.h"

class QPoint;
class TNY_form;
class TNY_chat_params;
class TNY_chat_room_item;
class TOnChatView;
class TNY_recommend_list;

// One window whose transcript a history read fills: its paging fields and its steps.
struct TNY_history_form {
    enum Kind { none = 0, chat_tab, chat_window, message_box };
    Kind kind = none;
    TNY_form* form = nullptr;
    TOnChatView* view = nullptr;
    // The paging fields (last_num_date_unread is null for the message box).
    QString* last_num_date = nullptr;
    QString* last_num_date_unread = nullptr;
    QString* history_date = nullptr;
    QString* history_last_date = nullptr;
    // The first page is not yet shown at the bottom (the tab's first, the window's show flag).
    bool* show_pending = nullptr;
    // The chat window's first-load flag; true for the other windows.
    bool first_load = true;
    // The window is the active window (never for the message box).
    bool active = false;
    std::function<void(bool on)> set_loading;
    // Adds one history line to the window's transcript.
    std::function<void(TNY_chat_params& params, bool insert)> add_chat;
    // The end of a read: flags back, the window enabled.
    std::function<void()> loading_end;
    // The window's find after a history-find read, told whether older lines are exhausted.
    std::function<void(bool eof)> find_history;
    // Marks the hits of the window's find word in its transcript.
    std::function<void()> find_chat_data;
    std::function<void()> enable;
    std::function<void()> set_recommend;
};

struct TNY_chat_tab_calls {
    // The program's recommended answers; null while none are loaded.
    TNY_call<const TNY_recommend_list*()> recommend_list{"chat_tab", "recommend_list"};
    // A short notice (text, title, milliseconds).
    TNY_call<void(const QString& text, const QString& title, int ms)> display_hint{"chat_tab",
                                                                                   "display_hint"};
    // The right-hand pane is in use (PL_use_right); default: true.
    TNY_call<bool()> use_right{"chat_tab", "use_right"};
    // The chat card is the main window's active tab card; default: false.
    TNY_call<bool()> chat_card_active{"chat_tab", "chat_card_active"};
    // The main window is the active window; default: its isActiveWindow.
    TNY_call<bool()> is_active{"chat_tab", "is_active"};
    // The person server is asked for the "|" ids and answers before rows are drawn.
    TNY_call<void(const QString& ids)> search_ps_wait{"chat_tab", "search_ps_wait"};
    TNY_call<void(const QString& ids)> search_ps{"chat_tab", "search_ps"};
    TNY_call<void(const QString& ids)> register_friends{"chat_tab", "register_friends"};
    // A double click: brings up the room's window or opens one.
    TNY_call<void(TNY_chat_room_item* room)> show_chat_form{"chat_tab", "show_chat_form"};
    // The room notice check and the room's enabled state.
    TNY_call<void()> check_room_notice{"chat_tab", "check_room_notice"};
    TNY_call<void(TNY_chat_room_item* room)> room_enabled_check{"chat_tab", "room_enabled_check"};
    // Stops the main window's taskbar flashing.
    TNY_call<void()> stop_flash{"chat_tab", "stop_flash"};
    // Removes the room's popup notification.
    TNY_call<void(const QString& room_key)> remove_popup{"chat_tab", "remove_popup"};
    // The member picker of a room row's picture (at the screen point) and a user's profile card.
    TNY_call<void(TNY_chat_room_item* room, const QPoint& at)> show_room_members{
        "chat_tab", "show_room_members"};
    TNY_call<void(const QString& user_id)> show_profile{"chat_tab", "show_profile"};
    // The full background read of the room lists (job 100630 or 100631 on its worker).
    TNY_call<void(int job)> queue_list_job{"chat_tab", "queue_list_job"};
    // A work message (command, id text, text, data) to the main window's queue.
    TNY_call<void(int command, const QString& ids, const QString& text, const QString& data)>
        push_work_message{"chat_tab", "push_work_message"};
    // Describes another window whose transcript a history read fills; false: not such a window.
    TNY_call<bool(TNY_form* form, TNY_history_form& out)> describe_form{"chat_tab",
                                                                        "describe_form"};
    // The automatic translation language of a room ("" or "none": off).
    TNY_call<QString(const QString& room_key)> trans_lang{"chat_tab", "trans_lang"};
    // Clears the program-wide "a picker is open" flag (the picker's result arrived).
    TNY_call<void()> picker_closed{"chat_tab", "picker_closed"};
    // The 64-bit tick count in milliseconds; default: a monotonic clock.
    TNY_call<std::int64_t()> tick_ms{"chat_tab", "tick_ms"};
};
