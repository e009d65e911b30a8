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
#include <QStringList>
#include <cstdint>
#include <functional>

#include "core/call_slot.h"
#include "core/rect.h"

class QPoint;
class QWidget;
class TNY_form;
class TNYChatLineInfo;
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
    // The notice line of the bar in its own window beside the main window.
    TNY_call<void(TNYChatLineInfo* line)> show_chat_line_popup{"chat_tab", "show_chat_line_popup"};
    TNY_call<void(TNY_chat_room_item* room)> room_enabled_check{"chat_tab", "room_enabled_check"};
    // Stops the main window's taskbar flashing.
    TNY_call<void()> stop_flash{"chat_tab", "stop_flash"};
    // Removes the room's popup notification.
    TNY_call<void(const QString& room_key)> remove_popup{"chat_tab", "remove_popup"};
    // The member picker of a room row's picture (at the screen point) and a user's profile card
    // beside the list, at the row's picture (its box in the list).
    TNY_call<void(TNY_chat_room_item* room, const QPoint& at)> show_room_members{
        "chat_tab", "show_room_members"};
    TNY_call<void(const QString& user_id, QWidget* list, const TRect& picture)> show_profile{
        "chat_tab", "show_profile"};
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

    // ---- what the transcript's and the room's menus open elsewhere ----
    // The import approval of "<room key>|<line key>": true when known, with the item's caption,
    // the approved file's path and the state.
    TNY_call<bool(const QString& key, QString& message, QString& path, QString& state)>
        check_importing{"chat_tab", "check_importing"};
    // The reply-thread window of the room for the thread key.
    TNY_call<void(TNY_chat_room_item* room, const QString& thread_key)> show_thread_form{
        "chat_tab", "show_thread_form"};
    // The capture of the selected lines (selected) or of the visible transcript.
    TNY_call<void(bool selected)> capture{"chat_tab", "capture"};
    // The AI window translating the text of a line of the room.
    TNY_call<void(const QString& text, TNY_chat_room_item* room)> show_ai_line_trans{
        "chat_tab", "show_ai_line_trans"};
    // The AI summary of the room from the line key on.
    TNY_call<void(const QString& line_key, TNY_chat_room_item* room)> show_ai_summary{
        "chat_tab", "show_ai_summary"};
    // A web window (kind 4 or 6) keyed by key with the options and the address, placed at
    // the side of the main window.
    TNY_call<void(const QString& key, int kind, const QString& options, const QString& url)>
        show_web_window{"chat_tab", "show_web_window"};
    // The room settings window, the room's lines saved as text (xls false) or spreadsheet.
    TNY_call<void(TNY_chat_room_item* room)> show_chat_setup{"chat_tab", "show_chat_setup"};
    TNY_call<void(bool xls)> save_chat{"chat_tab", "save_chat"};
    // Leaves the room (the question is asked there).
    TNY_call<void(TNY_chat_room_item* room)> exit_chat_room{"chat_tab", "exit_chat_room"};
    // The room's members (without the user) into a buddy group; caption proposed.
    TNY_call<void(const QString& ids, const QString& caption)> add_to_buddy{"chat_tab",
                                                                            "add_to_buddy"};
    // The memo compose window to the room's members, quoting the transcript or not.
    TNY_call<void(TNY_chat_room_item* room, bool quote)> show_send_msg_to_room{
        "chat_tab", "show_send_msg_to_room"};
    // The program-search button's caption in the user's language; empty: there is none.
    TNY_call<QString()> search_url_caption{"chat_tab", "search_url_caption"};
    // Opens the program-search button's popup address with the text.
    TNY_call<void(const QString& text)> run_search_url{"chat_tab", "run_search_url"};
    // Opens an address with the system's open verb.
    TNY_call<void(const QString& url)> open_url{"chat_tab", "open_url"};
    // The picker of a file line's existing translations (the list text as the server gave
    // it, the attachment size); its choice requests that translation.
    TNY_call<void(TNYChatLineInfo* line, const QString& list, const QPoint& at)>
        show_translation_picker{"chat_tab", "show_translation_picker"};
    // The translations the file server holds for the file line ("[]": none; "" on failure).
    TNY_call<QString(TNYChatLineInfo* line)> translate_file_list{"chat_tab", "translate_file_list"};
    // A new translation request for the file line (the language is asked there).
    TNY_call<void(TNYChatLineInfo* line)> request_file_translate{"chat_tab",
                                                                 "request_file_translate"};
    // The cancel request of a pending import; the reply's result text.
    TNY_call<QString(const QString& key)> cancel_importing{"chat_tab", "cancel_importing"};
    // The pinned notice of the room (key, kind) into line; false when it has none.
    TNY_call<bool(const QString& room_key, const QString& kind, TNYChatLineInfo& line)>
        check_notice{"chat_tab", "check_notice"};
    // ---- the title bar's search and collection button
    // The main window's buddy page, dimmed with the chat pane while a hit's history is read.
    TNY_call<QWidget*()> buddy_page{"chat_tab", "buddy_page"};
    // A chat window's find answer: its hit keys in order (the rows the server found) for its
    // own walk; and the window enabled again after a find that could not run.
    TNY_call<void(TNY_form* form, const QStringList& keys, int rows)> window_find_result{
        "chat_tab", "window_find_result"};
    TNY_call<void(TNY_form* form)> enable_form{"chat_tab", "enable_form"};
    // A chat window's search text (the word its find asks for).
    TNY_call<QString(TNY_form* form)> window_find_text{"chat_tab", "window_find_text"};
    // The room's collection window, top-most as the window skin.
    TNY_call<void(TNY_chat_room_item* room)> show_collect_form{"chat_tab", "show_collect_form"};
    // The board list read again newest first (the board tree's sort command).
    TNY_call<void()> reload_agile_recent{"chat_tab", "reload_agile_recent"};
    // The alert button of a room's chat window pressed (alerts off) or not.
    TNY_call<void(TNY_form* form, bool off)> set_window_alert{"chat_tab", "set_window_alert"};
    // The room's floating title window ("float_" + room key), opened once.
    TNY_call<void(TNY_chat_room_item* room)> show_floating{"chat_tab", "show_floating"};
    // The room's member picker of the kind (a TNY_dadi_ViewKinds value) under the anchor.
    TNY_call<void(TNY_chat_room_item* room, int kind, QWidget* anchor)> show_member_picker{
        "chat_tab", "show_member_picker"};
    // The text translated into the target language ("" source: detect); "" on failure.
    TNY_call<QString(const QString& source, const QString& target, const QString& text)> translate{
        "chat_tab", "translate"};
};
