// recieved_sb_chat_user_change: members added to, leaving or removed from a room.
#include "config/dadi_config.h"
#include "core/dadi_buffer.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/token_strings.h"
#include "messages/chat_in.h"
#include "messages/chat_in_private.h"
#include "messages/window_calls.h"
#include "model/chat_line_in.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "model/work_records.h"
#include "ns/ns_client.h"
#include "treenodes/tree_nodes.h"

namespace {

// Work number of the chat-list job that updates a room's title, member names and members.
constexpr int kChatListSaveMembers = 100642;

QString names_of(const QString& ids) {
    auto& fn = chat_window_calls().main.get_username;
    return fn ? fn(ids) : get_user_names_of_ids(0, ids, u',', false, {}, 0);
}

QString without_name(const QString& names, const QString& name) {
    if (name.trimmed().isEmpty()) return names;
    QStringList kept;
    for (const QString& n : names.split(QLatin1Char(',')))
        if (n.trimmed() != name.trimmed()) kept << n;
    return kept.join(QLatin1Char(','));
}

// Stores the change as a line of the room and shows it; the room's list row shows the new
// member count.
void add_and_show(TNY_info_chat_record& r, TNY_chat_room_item* room) {
    auto& calls = chat_window_calls();
    if (TOnTreeNode* row = room->Ftreenode; row && row->Owner()) row->Owner()->NodeChanged(row);
    TNY_chat_params params;
    room->add_chat(r, nullptr, ucic_Read_nominus, &params, false);
    if (room->Fform && calls.chat.add_chat)
        calls.chat.add_chat(room->Fform, params, nullptr, false);
    auto& tab = calls.main.chat_tab_room;
    if (tab && tab() == room && calls.main.add_chat_at_chat_tab)
        calls.main.add_chat_at_chat_tab(params, nullptr, false, room->room_key());
}

void handle_user_change(TNY_ns_packet_object& ns, TNY_info_chat_record& r) {
    auto& calls = chat_window_calls();
    const QString own = own_user_id();
    const QString changed = get_token(2, r.chat_data, u'\r');
    if (r.chat_gubun == QStringLiteral("open") && r.chat_cmd == 15001 &&
        cut_last_delimiter(changed, u'|') == own) {
        if (calls.main.select_chat_collect_room_key)
            calls.main.select_chat_collect_room_key(r.room_key, QStringLiteral("open"));
        return;
    }
    TNY_chat_room_item* room = chat_room_list_main().get_chat_item_in_chattingroom(r.room_key);
    if (!room) room = chat_room_list_agile().get_chat_item_in_chattingroom(r.room_key);
    if (!room) room = chat_room_list_open().get_chat_item_in_chattingroom(r.room_key);
    if (!room) {
        add_log(QStringLiteral("[PL_recieved_ns_chat_user_change] - FL_room_item is not assigned. "
                               "room key[%1]")
                    .arg(r.room_key),
                0);
        return;
    }
    add_log(QStringLiteral("[recieved_sb_chat_user_change] before[%1] after[%2|%3]")
                .arg(room->Fattend_ids, room->Fattend_ids, changed),
            0);
    if (calls.main.get_contacts_item_userid) {
        QStringList ids;
        get_token(0, changed, u'|', &ids);
        for (const QString& id : ids)
            if (!id.trimmed().isEmpty()) calls.main.get_contacts_item_userid(id.trimmed(), true);
    }

    const int cmd = r.chat_cmd;
    if (cmd == 15001) {
        room->set_attend_ids(
            sort_unique_tokens(room->Fattend_ids + QLatin1Char('|') + changed, u'|'));
        room->Froom_members = names_of(room->Fattend_ids_noself);
        push_db_send_data(TNY_db_send_data::of_room(kChatListSaveMembers, *room));
        add_and_show(r, room);
        return;
    }
    if (cmd != 15002 && cmd != 15041) return;
    if (room->Froom_type == 1 && r.send_id != own) return;
    const QString removed = cmd == 15002 ? r.send_id : cut_last_delimiter(changed, u'|').trimmed();
    TNY_contacts_item* user = find_contacts_item_of_id(removed);
    const QString name = user ? get_user_display_name(nullptr, user, 0, false, false) : removed;
    room->Froom_members = without_name(room->Froom_members, name);
    if (removed == own) {
        add_log((cmd == 15002 ? QStringLiteral("[recieved_sb_chat_user_change] CHAT_DEL_USER.[")
                              : QStringLiteral("[recieved_sb_chat_user_change] CHAT_OUT_USER.[")) +
                    room->Fattend_names + QLatin1Char(']'),
                0);
        ns.add_msg_data_work(cmd == 15002 ? 100610 : 100609, nullptr, r.room_key, {}, {});
        return;
    }
    const QString left = remove_token(room->Fattend_ids, removed, u'|');
    if (token_index(left, removed, u'|') < 0) {
        room->set_attend_ids(sort_unique_tokens(left, u'|'));
        push_db_send_data(TNY_db_send_data::of_room(kChatListSaveMembers, *room));
        add_and_show(r, room);
    } else {
        add_log(QStringLiteral("[recieved_sb_chat_user_change-CHAT_DEL_USER] Exists new user_id. "
                               "after user list[%1] new user_id[%2]")
                    .arg(left, removed),
                0);
    }
}

}  // namespace

bool recieved_sb_chat_user_change(TNY_ns_packet_object& ns, const TNY_dadi_buffer& Adata) {
    try {
        TNY_info_chat_record r;
        if (!read_chat_line_record(Adata, r)) return false;
        add_log(QStringLiteral("[recieved_sb_chat_user_change] chat key[%1] chat data[%2] room "
                               "key[%3] line key[%4] sender[%5] own[%6]")
                    .arg(r.chat_key, r.chat_data, r.room_key, r.line_key, r.send_id, own_user_id()),
                3);
        if (defer_if_busy(r.room_key, Adata)) return false;
        {
            TNY_room_handler_guard guard(r.room_key);
            handle_user_change(ns, r);
        }
        replay_deferred(ns, r.room_key, nullptr);
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[recieved_sb_chat_user_change] ") + QString::fromUtf8(e.what()), 0);
    }
    return false;
}
