// The main window's handlers of the packets that change the server buttons, the unread counts,
// the deputies and the emoticons, and of the small tree-refresh work messages: the end of a
// button package (the service tab and the buddy-tree popup rebuilt, then the after-login state
// step, the hot clips and the start button deferred), the total unread counts (4262), the deputy
// list (4254), the emoticon change (4771), the new-chat badge and the first buddy row (99972).
//
// Threads: main thread only.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "core/call_slot.h"

class TNY_chat_room_list;
struct TNY_dadi_btn_object;

struct TNY_change_handler_calls {
    // The service tab refilled from the function and then the count buttons.
    TNY_call<void()> build_service_tab{"change_handler", "build_service_tab"};
    // The server items of the buddy-tree popup rebuilt from the function list.
    TNY_call<void()> make_user_popup_items{"change_handler", "make_user_popup_items"};
    // The function and count bars made and laid out again.
    TNY_call<void()> rebuild_func_buttons{"change_handler", "rebuild_func_buttons"};
    TNY_call<void(bool visible)> rebuild_count_buttons{"change_handler", "rebuild_count_buttons"};
    // Whether the count bar has height; the message balloon hidden after a package.
    TNY_call<bool()> count_panel_has_height{"change_handler", "count_panel_has_height"};
    TNY_call<void()> hide_hint{"change_handler", "hide_hint"};
    // PL_login_after_change_state; the hot-clip window (when not open).
    TNY_call<void()> login_after_change_state{"change_handler", "login_after_change_state"};
    TNY_call<bool()> hotclip_open{"change_handler", "hotclip_open"};
    TNY_call<void()> open_hot_clips{"change_handler", "open_hot_clips"};
    // The memo, chat, link and telephone buttons show the unread counts again.
    TNY_call<void()> refresh_unread_counts{"change_handler", "refresh_unread_counts"};
    // The own profile read again on a background person search; a search runs.
    TNY_call<void(const QString& ids)> search_profiles{"change_handler", "search_profiles"};
    TNY_call<bool()> loading_profiles{"change_handler", "loading_profiles"};
    TNY_call<void()> start_emoticon_download{"change_handler", "start_emoticon_download"};
    // The top chat button's badge (false: there is no such button).
    TNY_call<bool(int count)> set_chat_badge{"change_handler", "set_chat_badge"};
    // The buddy tree's first row selected (false: the tree has no rows).
    TNY_call<bool()> select_first_buddy_row{"change_handler", "select_first_buddy_row"};
    // The display name of the first user of the current tree (filter "all"); empty when none.
    TNY_call<QString()> first_user_of_current_tree{"change_handler", "first_user_of_current_tree"};
    // The program-search button's popup address opened for a user's name.
    TNY_call<void(TNY_dadi_btn_object* button, const QString& user_name)> run_btn_popup_url{
        "change_handler", "run_btn_popup_url"};
    // A function button run as the bar's click runs it.
    TNY_call<void(TNY_dadi_btn_object* button)> click_main_func_btn{"change_handler",
                                                                    "click_main_func_btn"};
};

// The deputies of the signed-in user: ids each followed by "|", start and end dates.
struct TNY_deputy_state {
    QString ids, start_date, end_date;
};
[[nodiscard]] TNY_deputy_state& deputy_state();

class TNY_change_handlers {
public:
    TNY_change_handlers() = default;
    TNY_change_handlers(const TNY_change_handlers&) = delete;
    TNY_change_handlers& operator=(const TNY_change_handlers&) = delete;

    TNY_change_handler_calls calls;
    int profile_wait_ms = 20000;

    void PL_recieved_ns_button_data_ok(const QByteArray& packet);
    void PL_recieved_ns_unreadall_count(const QByteArray& packet);
    void PL_recieved_deputy_list(const QByteArray& packet);
    void PL_recieve_recv_emoticon();
    void PL_chat_rooms_change_new_count(const TNY_chat_room_list& list);
    void PL_data_velmor_tr_user_buddy_visible();
    // A server item of the buddy-tree popup, by its hint "user_popup|<index>" into the function
    // list's popup items; a missing, negative or unknown index does nothing.
    void PL_click_user_popup_btn(const QString& hint);

    // Registers 4262, 4254, 4771 and 99972, the button-package call of the dispatcher's own
    // rows, and the main chat list's new-count event. Main thread.
    void install();
    void release();
};
