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

class TOnTreeviewWidget;

struct TNY_layout_calls {
    // ---- notices and balloons
    // A short notice at the main window (display_hint with its title and picture).
    std::function<void(const QString& text, const QString& title, int ms)> show_notice;
    std::function<void()> hide_hint;
    // The chat tab's help balloon.
    std::function<void()> hide_chat_help;

    // ---- documents and views of the panes
    std::function<void()> clear_internet_doc, clear_memo_doc, clear_link_doc;
    // The chat tab's transcript (VIEW_chat): still transferring files; cleared.
    std::function<bool()> chat_view_transferring;
    std::function<void()> clear_chat_view;
    // The room shown in the chat tab loses its main-window link and the tab's room is none.
    std::function<void()> forget_chat_tab_room;
    // The list-view options of the mode (hide top buttons, time at the right).
    std::function<void(bool hide_top_buttons, bool right_time)> apply_view_list_options;
    // The chat pane's title after a mode change.
    std::function<void()> reposition_right_chat_title;
    // Clears the list views' top buttons and sets their list kinds (rooms, memos), once.
    std::function<void()> init_view_lists;

    // ---- tab entry views
    std::function<bool()> addr_book_exists, addr_book_loading;
    std::function<void()> show_addr_list;
    // The message tab's view button handler with a button code ("recv_link").
    std::function<void(const QString& code)> inout_click;
    // The notice view button handler with "noti_all" or "noti_part".
    std::function<void(const QString& code)> noti_click;
    // The organisation selection with an organisation tab button's code and tag.
    std::function<void(const QString& code, int tag)> click_btn_org_select;
    // Builds the organisation tree of tab 1..3 (the own department's or another chart).
    std::function<void(int tab, bool own_department)> build_org_tree;
    // Raises the pressed function button.
    std::function<void()> reset_top_buttons_down;

    // ---- list readers
    // The memo list find (text, the list's changed flag) of the current memo list.
    std::function<void(const QString& code, const QString& text, bool changed)> view_msg_find;
    // The next memo page of the list (by tab code) in the order of the sort item.
    std::function<void(const QString& code, const QString& order)> view_msg;
    // Sorts the agile room tree in place by its order (FOrderType).
    std::function<void(TOnTreeviewWidget* tree)> sort_agile_list;
    // The next chat-list page from the server.
    std::function<void(TOnTreeviewWidget* tree)> view_chat_collect_fetch;
    // Shows found rooms of kind ("chat", "open") from offset; answers how many it showed.
    std::function<int(const QString& kind, int offset)> view_data;
    // Shows rooms matching the text after the room of the tree's last node; answers how many.
    std::function<int(const QString& kind, const QString& text, TOnTreeviewWidget* tree)>
        find_data_offset;
    std::function<void()> read_link_list, read_call_list;
    // The model lists' paging: a read runs, or no rows are left (memo lists by code, "link",
    // "phone").
    std::function<bool(const QString&list)> list_reading, list_at_end;
    std::function<void(const QString& list)> clear_list;

    // ---- finds
    std::function<void(const QString& text)> filter_user_buddy;
    std::function<void(bool all)> refresh_user_buddy;
    std::function<void()> reset_contacts;
    // Sorts the buddy tree's rows again in place by the settings' order.
    std::function<void()> sort_buddy_tree;
    std::function<void(const QString& text, TOnTreeviewWidget* tree, bool first)>
        org_treeview_find_buddy;
    std::function<void(const QString& text, const QString& type, const QString& company)>
        user_search_buddy;
    std::function<void(const QString&text)> view_phone_find, view_link_find;
    std::function<void(const QString& text, TOnTreeviewWidget* tree)> view_chat_collect_find;
    std::function<void()> clear_search_org_keys;
    // The organisation search's current index.
    std::function<int()> org_search_index;

    // ---- buttons of the bars whose commands live elsewhere
    // A create button of the title bar by its field name ("FC_create_group_menu" ...).
    std::function<void(const QString& button)> title_button_click;
    // A sort or filter popup of a find bar ("PM_chat_collect_opt" ...) at a screen point.
    std::function<void(const QString& menu, int x, int y)> popup_menu;

    // ---- own data
    // The user's IP-phone number and group are both known.
    std::function<bool()> has_ip_phone;
    // The missed-call count on the phone function button.
    std::function<void(int missed)> sync_phone_btn;
};
