// What the memo compose window asks of other windows and of the main window, as a call set
// that app/ installs: balloons, the person server and the registry search, the selection
// popups, the main window's memo lists and the message box, the reply mark, the server checks
// of urgent memos and the message wall, virtual groups, the attachment uploads. Every call is
// skipped (or answers its stated default) while unset, so the window runs alone in tests; the
// ones marked "when set" replace the window's own work and are not reported while unset.
//
// Also here: the two program-wide flags of the selection popups.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <functional>

#include "core/call_slot.h"

class QWidget;
class TNY_form;
class TOnChatView;
struct TNY_info_message_record;

// The selection popups the compose window opens.
enum TNY_memo_popup_kind {
    mpk_msg_person,    // the editor's recipients
    mpk_person_find,   // people matching a typed text
    mpk_group_find,    // virtual groups matching a typed text
    mpk_msg_tmp_list,  // the unsent drafts
    mpk_color,         // the body text's colour
    mpk_font_back_color,
    mpk_back_color,  // the body's background
    mpk_emo          // the emoticons
};

// What a popup hands the window's select and close handlers.
struct TNY_memo_popup_answer {
    TNY_memo_popup_kind kind = mpk_person_find;
    QString value;        // the value the popup was opened with (a draft's HTML for drafts)
    QString line_key;     // the chosen line's key (a user id, a group's key)
    QString line_sender;  // the chosen line's sender name (a group's name)
    QString line_url;     // the chosen line's address (a colour, an emoticon's file)
    bool chosen = false;  // a line was chosen
    bool changed = false;
    QString change_ids;  // the value without the ids of the deleted lines
    bool click_invite = false;
};
using TNY_memo_popup_event = std::function<void(TNY_memo_popup_answer&)>;

struct TNY_memo_window_calls {
    // A balloon at the window (null: the screen centre); error shows the error picture.
    TNY_call<void(QWidget* at, const QString& text, const QString& title, int ms, bool error)>
        display_hint{"memo_window", "display_hint"};
    // Asks the person server (6005) for the profiles of a "|" id list and returns when the
    // answer filled the registry.
    TNY_call<void(const QString& ids)> search_ps{"memo_window", "search_ps"};
    // The registry search by name: the number of matches.
    TNY_call<int(const QString& kind, const QString& text)> search_condition{"memo_window",
                                                                             "search_condition"};
    // Opens a selection popup under anchor; select is called for a choice, close when it goes.
    TNY_call<void(TNY_form* owner, TNY_memo_popup_kind kind, const QString& title,
                  const QString& value, QWidget* anchor, TNY_memo_popup_event select,
                  TNY_memo_popup_event close)>
        show_view_kinds_picker{"memo_window", "show_view_kinds_picker"};
    // The presence picture of a state number; empty when none.
    TNY_call<QString(int state)> get_state_filename{"memo_window", "get_state_filename"};
    // The members of virtual groups: the request JSON, answered with "to\rcc\rbcc" id lists.
    TNY_call<QString(const QString& request)> get_virtual_group_user{"memo_window",
                                                                     "get_virtual_group_user"};
    // When set, replace asking the notification server: the urgent-memo allowance (false when
    // the server did not answer), and the message-wall check (true when "100" came in time).
    TNY_call<bool(int& available, int& used)> check_hot_message{"memo_window", "check_hot_message"};
    TNY_call<bool(const QString& request)> get_wall_check_list{"memo_window",
                                                               "get_wall_check_list"};
    // A sent memo goes into the main window's lists (reserved first when res_date is set,
    // "YYYYMMDDHHNN00" UTC), then into the message box (kind "res" or "send") when it is open.
    TNY_call<void(const TNY_info_message_record& memo, const QString& res_date)> append_sent_lists{
        "memo_window", "append_sent_lists"};
    TNY_call<void(const TNY_info_message_record& memo, const QString& kind)> msgbox_add_msg_list{
        "memo_window", "msgbox_add_msg_list"};
    // The reply mark of the memo replied to or forwarded.
    TNY_call<void(const QString& key, const QString& type)> send_msg_reply{"memo_window",
                                                                           "send_msg_reply"};
    // Gives the attachment list its uploads (the transcript's file handlers on the list's file
    // thread); called once, when the list is made. Unset: nothing uploads.
    TNY_call<void(TNY_form* window, TOnChatView* list)> bind_file_list{"memo_window",
                                                                       "bind_file_list"};
    // When set, these replace the list's own work: the uploads before a send (1 all sent, 0 a
    // file was cancelled, -1 failed), whether it still transfers, and its cancel.
    TNY_call<int(TNY_form* window)> send_all_files{"memo_window", "send_all_files"};
    TNY_call<bool(TNY_form* window)> file_work_running{"memo_window", "file_work_running"};
    TNY_call<void(TNY_form* window)> cancel_file_queue{"memo_window", "cancel_file_queue"};
    TNY_call<bool()> is_pc_suspended{"memo_window", "is_pc_suspended"};
    // When set, replaces writing the unsent memo's draft file.
    TNY_call<void(TNY_form* window, const QString& html)> save_temp_msg{"memo_window",
                                                                        "save_temp_msg"};
    // When set, the capture tool's program instead of the one beside the client.
    TNY_call<QString()> capture_program{"memo_window", "capture_program"};
    // The people ("|" ids) a drag out of the main window's person trees carries; empty for
    // any other drag.
    TNY_call<QString()> dragged_users{"memo_window", "dragged_users"};
    // A picture at a web address downloaded into the folder; its file, empty when it failed.
    TNY_call<QString(const QString& url, const QString& folder)> download_picture{
        "memo_window", "download_picture"};
    // Steps the main window aside while a screen capture runs: true when it was hidden (a
    // minimised one stays as it is); the capture's end brings it back.
    TNY_call<bool()> hide_main_for_capture{"memo_window", "hide_main_for_capture"};
    TNY_call<void()> show_main_after_capture{"memo_window", "show_main_after_capture"};
    // The stay-on-top state of the main window; default: false.
    TNY_call<bool()> main_topmost{"memo_window", "main_topmost"};
};

void set_memo_window_calls(const TNY_memo_window_calls& calls);
[[nodiscard]] TNY_memo_window_calls& memo_window_calls();

// True while a window's selection popup is open (Esc then closes only the popup).
[[nodiscard]] bool& picker_open();
// Set when a popup opens; the next Esc clears it instead of closing a window.
[[nodiscard]] bool& picker_escape_guard();
