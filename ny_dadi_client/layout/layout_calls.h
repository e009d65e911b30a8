// What the main window's layout asks of the concerns that own the lists and panes it shows:
// the list readers and finds (chat, memo, link and call lists, the buddy and organisation
// trees, the person search), the detail panes' documents, the chat tab's room and the
// notices. app/ installs them when it assembles the main window; each is skipped while unset
// (answers false or 0), so the layout runs alone in tests, which record the calls.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <functional>

#include "core/call_slot.h"

class TOnTreeviewWidget;

struct TNY_layout_calls {
    // ---- notices and balloons
    // A short notice at the main window (display_hint with its title and picture).
    TNY_call<void(const QString& text, const QString& title, int ms)> show_notice{"layout",
                                                                                  "show_notice"};
    TNY_call<void()> hide_hint{"layout", "hide_hint"};
    // The chat tab's help balloon.
    TNY_call<void()> hide_chat_help{"layout", "hide_chat_help"};

    // ---- documents and views of the panes
    TNY_call<void()> clear_internet_doc{"layout", "clear_internet_doc"};
    TNY_call<void()> clear_memo_doc{"layout", "clear_memo_doc"};
    TNY_call<void()> clear_link_doc{"layout", "clear_link_doc"};
    // The chat tab's transcript (VIEW_chat): still transferring files; cleared.
    TNY_call<bool()> chat_view_transferring{"layout", "chat_view_transferring"};
    TNY_call<void()> clear_chat_view{"layout", "clear_chat_view"};
    // The room shown in the chat tab loses its main-window link and the tab's room is none.
    TNY_call<void()> forget_chat_tab_room{"layout", "forget_chat_tab_room"};
    // The list-view options of the mode (hide top buttons, time at the right).
    TNY_call<void(bool hide_top_buttons, bool right_time)> apply_view_list_options{
        "layout", "apply_view_list_options"};
    // The chat pane's title after a mode change.
    TNY_call<void()> reposition_right_chat_title{"layout", "reposition_right_chat_title"};
    // Clears the list views' top buttons and sets their list kinds (rooms, memos), once.
    TNY_call<void()> init_view_lists{"layout", "init_view_lists"};

    // ---- tab entry views
    TNY_call<bool()> addr_book_exists{"layout", "addr_book_exists"};
    TNY_call<bool()> addr_book_loading{"layout", "addr_book_loading"};
    TNY_call<void()> show_addr_list{"layout", "show_addr_list"};
    // The message tab's view button handler with a button code ("recv_link").
    TNY_call<void(const QString& code)> inout_click{"layout", "inout_click"};
    // The notice view button handler with "noti_all" or "noti_part".
    TNY_call<void(const QString& code)> noti_click{"layout", "noti_click"};
    // The organisation selection with an organisation tab button's code and tag.
    TNY_call<void(const QString& code, int tag)> click_btn_org_select{"layout",
                                                                      "click_btn_org_select"};
    // Builds the organisation tree of tab 1..3 (the own department's or another chart).
    TNY_call<void(int tab, bool own_department)> build_org_tree{"layout", "build_org_tree"};
    // Raises the pressed function button.
    TNY_call<void()> reset_top_buttons_down{"layout", "reset_top_buttons_down"};
    // Presses the organisation list's function button (an organisation tab chosen from another
    // list's pane).
    TNY_call<void()> press_org_func_button{"layout", "press_org_func_button"};

    // ---- list readers
    // The memo list find (text, the list's changed flag) of the current memo list.
    TNY_call<void(const QString& code, const QString& text, bool changed)> view_msg_find{
        "layout", "view_msg_find"};
    // The next memo page of the list (by tab code) in the order of the sort item.
    TNY_call<void(const QString& code, const QString& order)> view_msg{"layout", "view_msg"};
    // Sorts the agile room tree in place by its order (FOrderType).
    TNY_call<void(TOnTreeviewWidget* tree)> sort_agile_list{"layout", "sort_agile_list"};
    // The next chat-list page from the server.
    TNY_call<void(TOnTreeviewWidget* tree)> view_chat_collect_fetch{"layout",
                                                                    "view_chat_collect_fetch"};
    // Shows found rooms of kind ("chat", "open") from offset; answers how many it showed.
    TNY_call<int(const QString& kind, int offset)> view_data{"layout", "view_data"};
    // Shows rooms matching the text after the room of the tree's last node; answers how many.
    TNY_call<int(const QString& kind, const QString& text, TOnTreeviewWidget* tree)>
        find_data_offset{"layout", "find_data_offset"};
    TNY_call<void()> read_link_list{"layout", "read_link_list"};
    TNY_call<void()> read_call_list{"layout", "read_call_list"};
    // The model lists' paging: a read runs, or no rows are left (memo lists by code, "link",
    // "phone").
    TNY_call<bool(const QString& list)> list_reading{"layout", "list_reading"};
    TNY_call<bool(const QString& list)> list_at_end{"layout", "list_at_end"};
    TNY_call<void(const QString& list)> clear_list{"layout", "clear_list"};

    // ---- finds
    TNY_call<void(const QString& text)> filter_user_buddy{"layout", "filter_user_buddy"};
    TNY_call<void(bool all)> refresh_user_buddy{"layout", "refresh_user_buddy"};
    TNY_call<void()> reset_contacts{"layout", "reset_contacts"};
    // Sorts the buddy tree's rows again in place by the settings' order.
    TNY_call<void()> sort_buddy_tree{"layout", "sort_buddy_tree"};
    TNY_call<void(const QString& text, TOnTreeviewWidget* tree, bool first)>
        org_treeview_find_buddy{"layout", "org_treeview_find_buddy"};
    TNY_call<void(const QString& text, const QString& type, const QString& company)>
        user_search_buddy{"layout", "user_search_buddy"};
    TNY_call<void(const QString& text)> view_phone_find{"layout", "view_phone_find"};
    TNY_call<void(const QString& text)> view_link_find{"layout", "view_link_find"};
    TNY_call<void(const QString& text, TOnTreeviewWidget* tree)> view_chat_collect_find{
        "layout", "view_chat_collect_find"};
    TNY_call<void()> clear_search_org_keys{"layout", "clear_search_org_keys"};
    // The organisation search's current index.
    TNY_call<int()> org_search_index{"layout", "org_search_index"};

    // ---- buttons of the bars whose commands live elsewhere
    // A create button of the title bar by its field name ("FC_create_group_menu" ...).
    TNY_call<void(const QString& button)> title_button_click{"layout", "title_button_click"};
    // A sort or filter popup of a find bar ("PM_chat_collect_opt" ...) at a screen point.
    TNY_call<void(const QString& menu, int x, int y)> popup_menu{"layout", "popup_menu"};

    // ---- own data
    // The user's IP-phone number and group are both known.
    TNY_call<bool()> has_ip_phone{"layout", "has_ip_phone"};
    // The missed-call count on the phone function button.
    TNY_call<void(int missed)> sync_phone_btn{"layout", "sync_phone_btn"};
};
