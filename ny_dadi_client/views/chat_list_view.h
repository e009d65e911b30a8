// The chat card's room list views (VIEW_chat_list and VIEW_chat_list_sub): a click or a
// moving key loads the row's room into the chat pane docked at the right of the main window,
// the row buttons open the room's chat or memo window, toggle the row's quick input or leave
// the room, and marked rows can be left together.
//
// The docked pane itself (its transcript, history, look and members) belongs to the chat tab:
// what this class needs of it and of the main window comes through TNY_chat_list_calls, each
// skipped (or answering its stated default) while unset.
//
// Threads: main thread only.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/call_slot.h"

class QLineEdit;
class QWidget;
class TNYChatLineInfo;
class TNY_chat_room_item;
class TNY_form;
class TNY_ns_packet_object;
class TOnChatView;
class TOnGraphicButton;
struct TNY_chat_tab_view_record;

// The room tree the list belongs to.
enum TNY_chat_list_tree { uclt_chat, uclt_open, uclt_agile };

// The chat pane's buttons whose visibility follows the loaded room.
struct TNY_chat_pane_buttons {
    QWidget *BTN_emo = nullptr, *BTN_font = nullptr, *BTN_capture = nullptr, *BTN_file = nullptr,
            *BTN_schedule = nullptr, *BTN_remote_pc = nullptr, *BTN_workcard = nullptr,
            *BTN_workdoc = nullptr, *BTN_text_trans_ai = nullptr, *BTN_nudge = nullptr,
            *BTN_zoom = nullptr, *BTN_text_trans = nullptr, *BTN_save = nullptr,
            *BTN_emoji = nullptr, *BTN_conference = nullptr;
};

struct TNY_chat_list_calls {
    // chat_tab_room and its setter.
    TNY_call<TNY_chat_room_item*()> tab_room{"chat_list", "tab_room"};
    TNY_call<void(TNY_chat_room_item*)> set_tab_room{"chat_list", "set_tab_room"};
    // PL_use_right: the right-hand pane is in use; default: true.
    TNY_call<bool()> use_right{"chat_list", "use_right"};
    // The chat tab's transcript still transfers files.
    TNY_call<bool()> transfers_running{"chat_list", "transfers_running"};
    // The transcript's line count, and whether a jump to the newest line is pending.
    TNY_call<int()> transcript_lines{"chat_list", "transcript_lines"};
    TNY_call<bool()> goto_final_pending{"chat_list", "goto_final_pending"};
    // Empties the tab's input.
    TNY_call<void()> clear_input{"chat_list", "clear_input"};
    // Reselects the row of the room loaded last (a click during a history read).
    TNY_call<void(const QString& room_key)> reselect_row{"chat_list", "reselect_row"};
    // PL_setup_chat_form_at_right, hide_bottom_notify of the row, PL_reposition_right_chat_title.
    TNY_call<void()> setup_look{"chat_list", "setup_look"};
    TNY_call<void()> hide_bottom_notify{"chat_list", "hide_bottom_notify"};
    TNY_call<void()> layout_title{"chat_list", "layout_title"};
    // Shows the room in the pane: releases the previous room, clears the transcript, sets
    // the cache folders, the look, the members and the paging record, reads the history and
    // closes the room's alert popup.
    TNY_call<void(TNY_chat_room_item* room, TNY_chat_room_item* previous)> load_room{"chat_list",
                                                                                     "load_room"};
    // PA_tab_right_chat_form shown (PA_tab_right_chat_empty hidden) or hidden.
    TNY_call<void(bool shown)> show_pane{"chat_list", "show_pane"};
    // The room's chat window; the memo compose window for its members.
    TNY_call<void(TNY_chat_room_item*)> open_chat_window{"chat_list", "open_chat_window"};
    TNY_call<void(TNY_chat_room_item*)> show_send_msg_to_room{"chat_list", "show_send_msg_to_room"};
    // The row's quick input: attached (true) or removed; whether it is attached now.
    TNY_call<bool(const QString& room_key)> has_quick_input{"chat_list", "has_quick_input"};
    TNY_call<void(const QString& room_key, bool attach)> set_quick_input{"chat_list",
                                                                         "set_quick_input"};
    // Removes the selected node of TR_chat_list unless that tree lists left rooms.
    TNY_call<void()> delete_selected_room_node{"chat_list", "delete_selected_room_node"};
    // Dims (true) or undims the list view while marked rooms are left.
    TNY_call<void(bool on)> shade_list{"chat_list", "shade_list"};
    // The logged-in NS client; default: ns_client().
    TNY_call<TNY_ns_packet_object*()> ns{"chat_list", "ns"};

    // ---- the list's own events
    // The user picker for a new chat (no preselection, top-most as the window skin);
    // default: PL_show_select_user_form of kind usuk_chat.
    TNY_call<void()> show_select_user{"chat_list", "show_select_user"};
    // A work message (command, ids) to the main window's queue.
    TNY_call<void(int command, const QString& ids)> push_work_message{"chat_list",
                                                                      "push_work_message"};
    // The member popup of a room (the picker-open flag set), anchored at the view's point.
    TNY_call<void(TNY_chat_room_item* room, QWidget* view, const QPoint& at)> show_member_popup{
        "chat_list", "show_member_popup"};
    // The web memo window of a poll row, beside the main window.
    TNY_call<void(const QString& row_key, TNYChatLineInfo* row)> show_poll{"chat_list",
                                                                           "show_poll"};
    // PL_view_chat_collect_fetch of the current room tree (the next page).
    TNY_call<void()> read_next_page{"chat_list", "read_next_page"};
    // The emoticon picker (kind utvk_emo, title 2530, "ALL") under the anchor; the chosen
    // emoticon's line goes to on_choice.
    TNY_call<void(QWidget* anchor, std::function<void(TNYChatLineInfo* line)> on_choice)>
        show_emoticon_picker{"chat_list", "show_emoticon_picker"};
    // The files dialog of the quick input (its choice is not used further); default: the
    // program's open dialog.
    TNY_call<void(QWidget* owner)> open_files_dialog{"chat_list", "open_files_dialog"};
    // The quick send: the text, or an emoticon line sent as its picture; true when sent.
    TNY_call<bool(const QString& text, TNYChatLineInfo* line, bool picture)> quick_send{
        "chat_list", "quick_send"};
};

class TNY_chat_list_view {
public:
    TNY_chat_list_view() = default;
    // Unbinds the attached view and frees the quick input (both call into this object).
    ~TNY_chat_list_view();
    TNY_chat_list_view(const TNY_chat_list_view&) = delete;
    TNY_chat_list_view& operator=(const TNY_chat_list_view&) = delete;

    TNY_chat_list_calls calls;
    TNY_chat_tab_view_record* FC_select_tab_room_var = nullptr;  // the chat tab's record
    TNY_chat_pane_buttons buttons;
    TNY_chat_list_tree FC_current_tree = uclt_chat;
    TNY_form* form = nullptr;  // the main window
    // The row (room key) loaded last.
    QString FC_selected_chat_line_key;

    // Loads the room of the row key into the docked pane (a click on a row). False when it
    // was refused or only remembered.
    bool VIEW_chat_listClick(const QString& row_key);
    // Enter loads the row (or opens the room's chat window without the right pane); the
    // moving keys load the newly selected row.
    void VIEW_chat_listKeyDown(int key, const QString& row_key);
    void VIEW_chat_listKeyUp(int key, const QString& row_key);
    // The row's buttons: 0 and 1 chat and memo (swapped by Env_use_top_msg_first), 2 the
    // quick input, 3 leaving.
    void VIEW_chat_listTopButtonClick(const QString& row_key, int button);
    // Leaves the room of the row after the question; the leave notice goes out last.
    bool PL_exit_chat_room(const QString& row_key);
    // Leaves every marked room ("|" of marked row keys) after one question.
    int PL_exit_marked_rooms(const QStringList& marked_keys);

    // ---- the list view's own events; attach() binds them (and the row loading) to a view.
    void attach(TOnChatView* view);
    void VIEW_chat_listAddBtnClick();
    void VIEW_chat_listBottomInfoClick(TOnChatView* view, TNYChatLineInfo* row);
    // A subject or button link of a room row (link_left and mouse_y in view pixels).
    void VIEW_chat_listLink(TOnChatView* view, TNYChatLineInfo* row, int link_kind, int link_left,
                            int mouse_y, const QString& caption, const QString& url);
    // The view reached its end: the next page, queued to the main thread.
    void VIEW_chat_listReadData(TOnChatView* view);

    // ---- the quick input under a row (PA_chat_edit)
    QPointer<QWidget> PA_chat_edit;
    QLineEdit* ED_chat_data = nullptr;
    TOnGraphicButton *BTN_chat_emo = nullptr, *BTN_chat_file = nullptr, *BTN_chat_send = nullptr;
    // Attaches the input to the row (focused), or takes it off when the row hosts it.
    void toggle_quick_input(TOnChatView* view, TNYChatLineInfo* row);
    // BTN_chat_send and Enter in ED_chat_data; BTN_chat_emo and BTN_chat_file.
    bool PL_send_chat_data(TNYChatLineInfo* line, bool picture);
    void BTN_chat_emoClick();
    void BTN_chat_fileClick();

private:
    void build_quick_input(QWidget* parent);
    [[nodiscard]] bool loading() const;
    void show_pane_buttons(TNY_chat_room_item* room);
    bool ask_leave(const TNY_chat_room_item* room);
    // The row key of a line (the room key of a list-entry row).
    [[nodiscard]] static QString key_of(const TNYChatLineInfo* row);
    bool reading_ = false;  // a next page was queued and has not run yet
    std::vector<QPointer<TOnChatView>> views_;
    // The context of queued steps: they are dropped with this object.
    QObject queue_context_;
};
