// The list popup's calls over the read list of the query server, a person search of its own and
// the desktop's file manager.
#include "app/view_kinds_calls.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUrl>

#include "config/dadi_config.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "dialogs/person.h"
#include "dispatch/memo_helpers.h"
#include "fetch/fetch_client.h"
#include "main_context/main_context.h"
#include "messages/chat_out.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/ps_tree.h"
#include "msgbox/view_kinds.h"
#include "ns/ns_requests.h"
#include "trees/person_search.h"
#include "trees/tree_calls.h"

void install_view_kinds_calls() {
    // The popup's searches only load users into the registry: no tree, no animation.
    static TNY_trees_context context;
    static TNY_person_search search(context);
    TNY_view_kinds_calls calls;
    calls.read_user_list = [](const QString& key, QStringList* list) {
        return PL_read_user_list_fetch(key, list);
    };
    calls.search_ps = [](int command, const QString& ids) {
        return search.PL_search_ps(command, false, 0, false, {}, upict_none, {}, ids);
    };
    calls.show_in_folder = [](const QString& file) { show_file_in_folder(file); };
    // The groups whose names hold the text, read from the person server's group reply.
    calls.search_groups = [](const QString& text) {
        const QString kind = QStringLiteral("GROUP");
        TNY_ps_tree found(QStringLiteral("VIEW_content"));
        if (!search.PL_search_user(6054, PL_make_ps_json_field_data(*config(), text, kind, {}), {},
                                   false, false, {&found, nullptr}, kind))
            return QStringList();
        return ps_group_lines(found);
    };
    // The members of a room in the server's order for the sort word.
    calls.sort_user_list = [](const QString& room_key, const QString& chat_kind,
                              const QString& sort) {
        TNY_fetch_packet_object client;
        client.command = 25027;
        client.set_user_id(own_user_id());
        client.sqlParams << room_key << (sort.isEmpty() ? QStringLiteral("name") : sort)
                         << chat_kind;
        client.sqlDBKind = server_db_kind();
        if (!client.Execute() || client.OccursError) return QString();
        return client.result_value;
    };
    calls.change_open_owner = [](const QString& room_key, const QString& old_owner,
                                 const QString& new_owner) {
        TNY_ns_packet_object* ns = ns_client();
        if (!ns) return;
        QJsonObject o;
        o.insert(QStringLiteral("room_key"), room_key);
        // The server takes each owner list as an array of ids.
        o.insert(QStringLiteral("del_owners"), QJsonArray{old_owner});
        o.insert(QStringLiteral("add_owners"), QJsonArray{new_owner});
        o.insert(QStringLiteral("user_id"), own_user_id());
        send_open_chat(*ns, 4663,
                       QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    };
    // A kick: the room comes from the joined open chats or from the main room list.
    calls.open_out_user = [](const QString& room_key, const QString& user_id, bool open) {
        TNY_ns_packet_object* ns = ns_client();
        TNY_chat_room_list& list = open ? chat_room_list_open() : chat_room_list_main();
        TNY_chat_room_item* room = list.get_chat_item_in_chattingroom(room_key);
        if (ns && room) send_out_user(*ns, room, user_id, nullptr);
    };
    calls.userlist_open_chat = [](const QString& json) {
        if (TNY_ns_packet_object* ns = ns_client()) send_open_chat(*ns, 4668, json);
    };
    // The users of the main window's buddy tree, each once.
    calls.buddy_users = [] {
        std::vector<TNY_contacts_item*> users;
        if (!self_tree_user_node) return users;
        QSet<TNY_contacts_item*> seen;
        for (const TNY_contacts_node_copy& node : self_tree_user_node->snapshot())
            if (!node.group && node.data && !seen.contains(node.data)) {
                seen.insert(node.data);
                users.push_back(node.data);
            }
        return users;
    };
    calls.show_user_profile = [](TNY_contacts_item* user, const TRect& rect,
                                 std::function<void()> on_close) {
        if (!user) return;
        // Without an anchor the card stands at the mouse rectangle (on the screen).
        user->Fmsg_list_rect = user->Fmouse_rect = rect;
        QWidget* card = show_user_profile_local(user, nullptr);
        if (card && on_close) QObject::connect(card, &QObject::destroyed, on_close);
    };
    calls.display_hint = [](QWidget* near, int text, int ms) {
        if (const auto& hint = chat_window_calls().shell.display_hint)
            hint(qobject_cast<TNY_form*>(near), dictionary_text(text), dictionary_text(91739), ms);
    };
    set_view_kinds_calls(calls);
}

bool show_file_in_folder(const QString& file) {
    // The file manager selects the file (freedesktop FileManager1); without one on the session
    // bus, the folder opens with the desktop opener. Nothing is ever run from the file itself.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage) return true;
    return shell_open(QFileInfo(file).absolutePath());
}
