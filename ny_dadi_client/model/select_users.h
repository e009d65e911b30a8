// Picked-user lists (TNY_select_users objects owned by the list) built from id lists and user
// entries, the destination-user values of a URL template, and small helpers: the chat tab's
// paging record and the names of memo window kinds.
//
// Threads: main thread only (picked-user lists belong to the window that made them).
#pragma once

#include <QString>
#include <vector>

#include "model/url_params_item.h"

class TNY_contacts_item;
struct TNY_select_users;

// A picked-user list; the list owns its objects (free_ny_select_users frees them).
using TNY_select_users_list = std::vector<TNY_select_users*>;

// Adds the people of a "|" id list in order: a "VIRTUAL_GROUP" item as a whole group (its name
// the second BEL field), a registered id through add_select_user; unregistered ids are skipped.
void make_select_users_of_ids(TNY_select_users_list* list, const QString& ids);
// Refreshes the user's picked object in place, or appends a new one; the entry's permission
// flags are recomputed first.
void add_select_user(TNY_select_users_list* list, TNY_contacts_item* user);
// Frees every picked object (last first) and empties the list.
void free_ny_select_users(TNY_select_users_list* list);
// Frees and removes the last picked object of this id.
void delete_ny_select_users(TNY_select_users_list* list, const QString& user_id);

// mode "CLEAR" empties the values (user_query_data stays), "ASSIGN" puts the person's values of
// the placeholders in url in front of the fields (each followed by sep), "LAST" removes one
// trailing sep. The values stay raw: the template engine encodes them.
void fill_dest_url_params(const QString& mode, TNY_url_params_item& params, const QString& url,
                          const QString& sep, const TNY_select_users* user);

// The paging and search state of the main window's chat tab.
struct TNY_chat_tab_view_record {
    QString room_key;
    bool first = false;
    bool loading_data = false;
    QString last_num_date, last_num_date_unread, history_date, history_last_date;
    bool typing = false, chatbot = false, find_chat = false, find_read = false;
    int find_idx = 0, current_find_idx = 0;
    QString prev_find_data;
    int find_chat_count = 0;
};
// Back to the first page (the room and the search state stay).
void clear_chat_tab_view_record(TNY_chat_tab_view_record& record);

enum TNY_msg_form_kind {
    umfk_recv,
    umfk_send,
    umfk_link,
    umfk_web,
    umfk_web_poll,
    umfk_web_notice,
    umfk_chat_notice,
    umfk_recv_noti,
    umfk_web_edge,
    umfk_web_button,
    umfk_period_web
};
// The kind's name ("umfk_recv" ...), "None" for the kinds without one.
[[nodiscard]] QString msg_form_kind_to_text(TNY_msg_form_kind kind);
