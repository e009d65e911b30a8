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

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TNY_chat_room_item;
class TNY_form;
class TNY_ns_packet_object;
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
    std::function<TNY_chat_room_item*()> tab_room;
    std::function<void(TNY_chat_room_item*)> set_tab_room;
    // PL_use_right: the right-hand pane is in use; default: true.
    std::function<bool()> use_right;
    // The chat tab's transcript still transfers files.
    std::function<bool()> transfers_running;
    // The transcript's line count, and whether a jump to the newest line is pending.
    std::function<int()> transcript_lines;
    std::function<bool()> goto_final_pending;
    // Empties the tab's input.
    std::function<void()> clear_input;
    // Reselects the row of the room loaded last (a click during a history read).
    std::function<void(const QString& room_key)> reselect_row;
    // PL_setup_chat_form_at_right, hide_bottom_notify of the row, PL_reposition_right_chat_title.
    std::function<void()> setup_look, hide_bottom_notify, layout_title;
    // Shows the room in the pane: releases the previous room, clears the transcript, sets
    // the cache folders, the look, the members and the paging record, reads the history and
    // closes the room's alert popup.
    std::function<void(TNY_chat_room_item* room, TNY_chat_room_item* previous)> load_room;
    // PA_tab_right_chat_form shown (PA_tab_right_chat_empty hidden) or hidden.
    std::function<void(bool shown)> show_pane;
    // The room's chat window; the memo compose window for its members.
    std::function<void(TNY_chat_room_item*)> open_chat_window;
    std::function<void(TNY_chat_room_item*)> show_send_msg_to_room;
    // The row's quick input: attached (true) or removed; whether it is attached now.
    std::function<bool(const QString& room_key)> has_quick_input;
    std::function<void(const QString& room_key, bool attach)> set_quick_input;
    // Removes the selected node of TR_chat_list unless that tree lists left rooms.
    std::function<void()> delete_selected_room_node;
    // Dims (true) or undims the list view while marked rooms are left.
    std::function<void(bool on)> shade_list;
    // The logged-in NS client; default: ns_client().
    std::function<TNY_ns_packet_object*()> ns;
};

class TNY_chat_list_view {
public:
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

private:
    [[nodiscard]] bool loading() const;
    void show_pane_buttons(TNY_chat_room_item* room);
    bool ask_leave(const TNY_chat_room_item* room);
};
