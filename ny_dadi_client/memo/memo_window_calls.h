// What the memo compose window asks of other windows and of the main window, as a call set
// that app/ installs: balloons, the person server and the registry search, the selection
// popups, the main window's memo lists and the message box, the reply mark, the server checks
// of urgent memos and the message wall, virtual groups, the attachment uploads. Every call is
// skipped (or answers its stated default) while unset, so the window runs alone in tests.
//
// Also here: the two program-wide flags of the selection popups.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <functional>

class QWidget;
class TNY_form;
class TOnChatView;
struct TNY_info_message_record;

// The selection popups the compose window opens.
enum TNY_memo_popup_kind {
    mpk_msg_person,   // the editor's recipients
    mpk_person_find,  // people matching a typed text
    mpk_group_find,   // virtual groups matching a typed text
    mpk_msg_tmp_list  // the unsent drafts
};

// What a popup hands the window's select and close handlers.
struct TNY_memo_popup_answer {
    TNY_memo_popup_kind kind = mpk_person_find;
    QString value;        // the value the popup was opened with (a draft's HTML for drafts)
    QString line_key;     // the chosen line's key (a user id, a group's key)
    QString line_sender;  // the chosen line's sender name (a group's name)
    bool chosen = false;  // a line was chosen
    bool changed = false;
    QString change_ids;  // the value without the ids of the deleted lines
    bool click_invite = false;
};
using TNY_memo_popup_event = std::function<void(TNY_memo_popup_answer&)>;

struct TNY_memo_window_calls {
    // A balloon at the window (null: the screen centre); error shows the error picture.
    std::function<void(QWidget* at, const QString& text, const QString& title, int ms, bool error)>
        display_hint;
    // Asks the person server (6005) for the profiles of a "|" id list and returns when the
    // answer filled the registry.
    std::function<void(const QString& ids)> search_ps;
    // The registry search by name: the number of matches.
    std::function<int(const QString& kind, const QString& text)> search_condition;
    // Opens a selection popup under anchor; select is called for a choice, close when it goes.
    std::function<void(TNY_form* owner, TNY_memo_popup_kind kind, const QString& title,
                       const QString& value, QWidget* anchor, TNY_memo_popup_event select,
                       TNY_memo_popup_event close)>
        show_view_kinds_picker;
    // The presence picture of a state number; empty when none.
    std::function<QString(int state)> get_state_filename;
    // The members of virtual groups: the request JSON, answered with "to\rcc\rbcc" id lists.
    std::function<QString(const QString& request)> get_virtual_group_user;
    // When set, replace asking the notification server: the urgent-memo allowance (false when
    // the server did not answer), and the message-wall check (true when "100" came in time).
    std::function<bool(int& available, int& used)> check_hot_message;
    std::function<bool(const QString& request)> get_wall_check_list;
    // A sent memo goes into the main window's lists (reserved first when res_date is set,
    // "YYYYMMDDHHNN00" UTC), then into the message box (kind "res" or "send") when it is open.
    std::function<void(const TNY_info_message_record& memo, const QString& res_date)>
        append_sent_lists;
    std::function<void(const TNY_info_message_record& memo, const QString& kind)>
        msgbox_add_msg_list;
    // The reply mark of the memo replied to or forwarded.
    std::function<void(const QString& key, const QString& type)> send_msg_reply;
    // Gives the attachment list its uploads (the transcript's file handlers on the list's file
    // thread); called once, when the list is made. Unset: nothing uploads.
    std::function<void(TNY_form* window, TOnChatView* list)> bind_file_list;
    // When set, these replace the list's own work: the uploads before a send (1 all sent, 0 a
    // file was cancelled, -1 failed), whether it still transfers, and its cancel.
    std::function<int(TNY_form* window)> send_all_files;
    std::function<bool(TNY_form* window)> file_work_running;
    std::function<void(TNY_form* window)> cancel_file_queue;
    std::function<bool()> is_pc_suspended;
    // When set, replaces writing the unsent memo's draft file.
    std::function<void(TNY_form* window, const QString& html)> save_temp_msg;
    // The stay-on-top state of the main window; default: false.
    std::function<bool()> main_topmost;
};

void set_memo_window_calls(const TNY_memo_window_calls& calls);
[[nodiscard]] TNY_memo_window_calls& memo_window_calls();

// True while a window's selection popup is open (Esc then closes only the popup).
[[nodiscard]] bool& picker_open();
// Set when a popup opens; the next Esc clears it instead of closing a window.
[[nodiscard]] bool& picker_escape_guard();
