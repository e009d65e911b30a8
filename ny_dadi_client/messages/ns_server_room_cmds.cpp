// Pushed server commands that change rooms: unread counts of rooms and lines, the automatic
// translation switch, reactions, and the line key the server renamed.
#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/token_strings.h"
#include "messages/chat_out.h"
#include "messages/ns_server_cmds.h"
#include "messages/pending_uploads.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/work_records.h"
#include "ns/ns_records.h"

namespace {

[[nodiscard]] bool chat_tab_shows(const TNY_chat_room_item* room) {
    auto& hook = chat_window_calls().main.chat_tab_room;
    return room && hook && hook() == room;
}

// The room's chat window and, when it shows the room, the main window's chat tab (null).
template <typename Fn>
void for_room_views(TNY_chat_room_item* room, Fn&& fn) {
    if (room->Fform) fn(room->Fform);
    if (chat_tab_shows(room)) fn(nullptr);
}

}  // namespace

TNY_chat_room_item* find_pushed_room(const QString& room_key) {
    for (TNY_chat_room_list* list :
         {&chat_room_list_main(), &chat_room_list_agile(), &chat_room_list_open()})
        if (TNY_chat_room_item* room = list->get_chat_item_in_chattingroom(room_key)) return room;
    return nullptr;
}

void recieved_ns_chatroom_unread_cnt(const QByteArray& packet) {
    const QString key = get_ns_text(packet, 8, 129);
    const int count = get_ns_int32(packet, 140);
    add_log(QStringLiteral("recieved_ns_chatroom_unread_cnt - room_key[%1] unread_count[%2]")
                .arg(key)
                .arg(count),
            0);
    if (is_blank(key)) return;
    if (TNY_chat_room_item* room = find_pushed_room(key)) room->set_new_count(count);
}

void recieved_ns_chatline_unread_cnt(const QByteArray& packet) {
    const QString key = get_ns_text(packet, 8, 129);
    const QString body = QString::fromUtf8(packet.mid(144));
    add_log(QStringLiteral("[recieved_ns_chatline_unread_cnt] room_key[%1] all_line_key => %2")
                .arg(key, body),
            3);
    TNY_chat_room_item* room = find_pushed_room(key);
    if (!room) return;
    const TNY_server_cmd_calls& calls = server_cmd_calls();
    bool entries = false, chat_form_updated = false;
    for (const QString& entry : body.split(u'|', Qt::SkipEmptyParts)) {
        const QString line_key = entry.section(u',', 0, 0).trimmed();
        if (line_key.isEmpty()) continue;
        entries = true;
        const int count = entry.section(u',', 1).trimmed().toInt();
        save_line_unread_count(room, line_key, count);
        if (!calls.set_line_unread) continue;
        if (room->Fform && calls.set_line_unread(room->Fform, line_key, count))
            chat_form_updated = true;
        if (chat_tab_shows(room)) calls.set_line_unread(nullptr, line_key, count);
    }
    if (!entries || !calls.refresh_transcript) return;
    if (room->Fform && chat_form_updated) calls.refresh_transcript(room->Fform);
    if (chat_tab_shows(room)) calls.refresh_transcript(nullptr);
}

void recieved_ns_set_trans_lang(const QByteArray& packet) {
    const QString key = get_ns_text(packet, 68, 128);
    const QString lang = get_ns_text(packet, 196, 8);
    const int use = get_ns_int32(packet, 204);
    add_log(QStringLiteral("[recieved_ns_set_trans_lang] result [%1] room_key [%2] target_lang "
                           "[%3]")
                .arg(use)
                .arg(key, lang),
            0);
    if (use < 0) return;
    TNY_chat_room_item* room = find_pushed_room(key);
    if (!room) return;
    const bool on = use == 1;
    room->Fauto_trans_status = on;
    room->Fauto_trans_lang = on ? lang : QString();
    if (auto& apply = server_cmd_calls().apply_auto_translate)
        for_room_views(room, [&](TNY_form* form) { apply(form, on); });
}

void update_reaction(const QByteArray& packet) {
    const QString key = get_ns_text(packet, 8, 128);
    const QString line_key = get_ns_text(packet, 136, 128);
    const QString user_id = get_ns_text(packet, 264, 60);
    const QString reaction = get_ns_text(packet, 324, 8);
    const QString action = get_ns_text(packet, 352, 8);
    const int a = get_ns_int32(packet, 360), b = get_ns_int32(packet, 364);
    QString reactions;
    if (a >= 0 && b > 0 && qint64(368) + a + b <= packet.size())
        reactions = QString::fromUtf8(packet.mid(368 + a, b));
    QString own;
    if (user_id == own_user_id())
        own = action == QStringLiteral("DEL") ? QStringLiteral(" ") : reaction;
    TNY_chat_room_item* room = find_pushed_room(key);
    auto& hook = server_cmd_calls().update_reaction;
    if (!room || !hook) return;
    if (room->Fform) hook(room->Fform, line_key, reactions, own);
    if (room->FThreadForm) hook(room->FThreadForm, line_key, reactions, own);
    if (chat_tab_shows(room)) hook(nullptr, line_key, reactions, own);
}

void recieved_ns_chat_linekey_response(const QByteArray& packet) {
    try {
        const QString key = get_ns_text(packet, 8, 129);
        const QString keys = get_ns_text(packet, 137, 131);
        const QString old_key = keys.section(u'|', 0, 0);
        const QString new_key = keys.section(u'|', 1, 1);
        // Line keys name files of the room's folders: a rename to an unsafe key is refused.
        if (!is_safe_room_key(old_key) || !is_safe_room_key(new_key)) {
            add_log(QStringLiteral("[recieved_ns_chat_linekey_response] refused keys of room [%1]")
                        .arg(key),
                    1);
            return;
        }
        forget_unanswered_line(old_key);
        forget_pending_upload(old_key);
        TNY_chat_room_item* room = nullptr;
        for (TNY_chat_room_list* list :
             {&chat_room_list_main(), &chat_room_list_open(), &chat_room_list_agile()})
            if ((room = list->get_chat_item_in_chattingroom(key))) break;
        if (!room) return;
        room->dml_chat_line_search_update(old_key, new_key);
        room->dml_chat_line_recv_update(old_key, new_key);
        auto job = std::make_unique<TNY_collection_data>();
        job->cmd = 4;
        job->room_key = key;
        job->line_key = old_key;
        job->content = new_key;
        push_collection_data(std::move(job));
        if (auto& rename = server_cmd_calls().rename_line)
            for_room_views(room, [&](TNY_form* form) { rename(form, old_key, new_key); });
        room->Flast_line_key = new_key;
    } catch (const std::exception&) {
        // A failed rename leaves the old key; nothing else depends on it.
    }
}
