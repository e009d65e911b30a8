// Pushed server commands without rooms: the other login, user changes, outside-system counts,
// administration-tool changes, JSON and data pushes, new versions, outside-system requests,
// the unread totals, and the friend announcements.
#include "messages/ns_server_cmds.h"

#include <map>

#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/schedules.h"
#include "core/secure_random.h"
#include "core/token_strings.h"
#include "messages/window_calls.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/friends.h"
#include "model/user_names.h"
#include "net/command_codes.h"
#include "net/ds_client.h"
#include "net/xml_reader.h"
#include "ns/ns_client.h"
#include "ns/ns_commands.h"
#include "ns/ns_records.h"

namespace {

// Reads pushed packets at fixed byte offsets and turns them into changes of the contact entries
// and unread counters, work messages for the windows, or delayed schedules. Where one text carries
// two values, this character separates them. Most handlers finish within one call and keep
// nothing; what outlasts them lies in the shared contact, count and friend objects. The friend
// functions at the end change the set first and then announce the ids, and they return true when
// nothing was sent.
const QChar kBel(7);

// An offset at or beyond the end gives an empty text, so the callers can treat a short packet like
// one with an empty body.
QString body_text(const QByteArray& packet, int offset) {
    return QString::fromUtf8(packet.mid(offset));
}

// a bytes at offset, or empty when they run past the packet.
QByteArray sized_part(const QByteArray& packet, int offset, int a) {
    // The sum is made in 64 bits because the length comes from the packet: 72 plus 2147483647
    // would overflow an int. A part that does not fit is refused whole, whereas mid() alone would
    // return a shortened one.
    if (a <= 0 || offset < 0 || qint64(offset) + a > packet.size()) return {};
    return packet.mid(offset, a);
}

// A random pause of 3 to 32 seconds, so that the clients of an organisation do not all ask
// the servers at once.
int spread_seconds() {
    // The random part is 0 to 29, which gives the 3 to 32.
    return 3 + int(secure_random_below(30));
}

void post_count(TNY_ns_packet_object& ns, const QString& text) {
    PG_push_work_message(ns, DATA_VELMOR_DISPLAY_COUNT_BTN, text);
    if (config()->Env_use_func_count)
        PG_push_work_message(ns, DATA_VELMOR_DISPLAY_FUNC_BTN_COUNT, text);
}

// The window layer's hook takes precedence, and it alone receives the search flag; without it this
// is a plain find by id. The result may be null.
TNY_contacts_item* lookup_user(const QString& id, bool search) {
    auto& hook = chat_window_calls().main.get_contacts_item_userid;
    return hook ? hook(id, search) : find_contacts_item_of_id(id);
}

}  // namespace

TNY_server_cmd_calls& server_cmd_calls() {
    static TNY_server_cmd_calls calls;
    return calls;
}

void set_server_cmd_calls(const TNY_server_cmd_calls& calls) {
    server_cmd_calls() = calls;
}

QString json_command_name(int command) {
    static const std::map<int, const char*> names = {
        {4657, "RECOMMEND_LIST"},        {4661, "CREATE_OPEN_CHAT"},
        {4663, "CHANGE_OPEN_OWNER"},     {4664, "CHANGE_OPEN_ROOM_TYPE"},
        {4666, "CHANGE_OPEN_ROOM"},      {4667, "CHANGE_OPEN_ALERT"},
        {4668, "OPEN_USERLIST"},         {4669, "SEARCH_OPEN_ROOM"},
        {4670, "JOIN_OPEN_CHAT"},        {4685, "CHANGE_NOTICE"},
        {4686, "CHAT_LIST_PIN"},         {4688, "ALLOW_LINK_SET"},
        {4689, "ALLOW_LINK_LIST"},       {4776, "SEND_CHANGE_PASS"},
        {4820, "SEND_LINK_READ_DELETE"}, {4821, "SEND_LINK_READ_DELETE_ALL"},
        {4823, "NS_BUDDY_REQUEST"},      {4824, "NS_BUDDY_REQUEST_ALERT"},
        {4825, "NS_BUDDY_RESPONSE"},     {4826, "NS_BUDDY_RESPONSE_ALERT"},
        {4850, "KESTRUM_ADD_BUDDY"},     {4851, "KESTRUM_EDIT_BUDDY"},
        {4852, "KESTRUM_DEL_BUDDY"},     {4857, "SEND_CONTACTS"},
        {4858, "ADD_CONTACTS"},          {4859, "EDIT_DEPT_CONTACTS"},
        {4860, "CHANGE_USERLIST"}};
    // A code missing from the table is no error: 4664 gives "CHANGE_OPEN_ROOM_TYPE", while 4665
    // gives "AGILE".
    const auto it = names.find(command);
    return QLatin1String(it == names.end() ? "AGILE" : it->second);
}

// ---- the other login and user changes ---------------------------------------------------------

bool recieved_dup_user(const QByteArray& packet, TNS_coonect_ip_info& info) {
    add_log(QStringLiteral("Recieved the data of DS_DUP_USER."), 3);
    const QString xml = body_text(packet, 60);
    add_log(xml, 0);
    // Returns before info is cleared, so an empty body leaves the caller's old values in place.
    // After a body with text the result is true, and an address whose tag is missing is empty.
    if (xml.trimmed().isEmpty()) return false;
    info = {};
    TNY_xml_parser parser;
    parser.scan_xml_data(xml);
    const TNY_xml_node& items = parser.XmlNode();
    auto first = [&](const char* tag) {
        for (int i = 0; i < items.Count(); ++i) {
            const TNY_xml_node_item* item = items.Items(i);
            // Closing tags are items of the list too and carry the same name, hence the EndTag
            // test. The first opening tag in document order wins.
            if (!item->EndTag() && item->NameTag() == QLatin1String(tag)) return item->GetContent();
        }
        return QString();
    };
    info.connect_ip = first("connect_ip");
    info.connect_peerip = first("connect_peerip");
    info.connect_mac = first("connect_mac");
    return true;
}

void recieved_ns_change_user(int command, const QByteArray& packet) {
    // The id fills bytes 8 to 59, and the body starts right behind it at 60.
    const QString id = get_ns_text(packet, 8, 52);
    const QString body = body_text(packet, 60);
    add_log(QStringLiteral("Recieved the data of NS_CHANGE_USER.[%1] user id=%2")
                .arg(get_ns_command_name(command), id),
            3);
    add_log(body, 0);
    // Only 4054 asks for a search; the other commands pass false. A user who is still not found
    // ends the handler without a change.
    TNY_contacts_item* user = lookup_user(id, command == 4054);
    if (!user) return;
    const bool own = id == own_user_id();
    TNY_registry_lock lock;
    // 4055 goes past the flag update, because its branch below sets the state and disables the
    // buttons itself.
    if (command != 4055) {
        if (own) apply_self_user_info(user);
        set_user_enabled_flags(user);
    }
    switch (command) {
        case 4054:
            user->refresh_treenode_items(QStringLiteral("recieved_ns_change_user"));
            break;
        case 4030:
            user->user_aliasname = trim_text(body);
            user->refresh_treenode_items(QStringLiteral("recieved_ns_change_user"));
            break;
        case 4055: {
            // The two hook calls form a pair around the change and the repaint. A return added
            // between them would leave the tree's mouse handler detached.
            auto& hook = server_cmd_calls().tree_mouse_move;
            if (hook) hook(false);
            user->user_state = -9;
            user->enable_buttons(0);
            user->refresh_treenode_items(QStringLiteral("recieved_ns_change_user"));
            if (hook) hook(true);
            break;
        }
        case 4052:
            user->user_field1 = body;
            // The own user is held twice, as a contact entry and as the self item. Both need the
            // new value here, since apply_self_user_info ran before the entry changed. 4056 does
            // the same.
            if (own) self_contacts_item().user_field1 = body;
            break;
        case 4056:
            user->user_remote_tel_ipphone = body;
            if (own) self_contacts_item().user_remote_tel_ipphone = body;
            break;
        // Commands without a branch, such as 4041, end here with just the update made before the
        // switch.
        default:
            break;
    }
}

// ---- counts and administration-tool changes -------------------------------------------------

void recieved_count_user_put_data(TNY_ns_packet_object& ns, const QByteArray& packet) {
    if (packet.size() <= 64) return;
    const QString xml = body_text(packet, 64);
    add_log(QStringLiteral("[recieved_count_user_put_data] ") + xml, 0);
    TNY_xml_parser parser;
    parser.scan_xml_data(xml);
    const TNY_xml_node& items = parser.XmlNode();
    QString value;
    int count = 0;
    for (int i = 0; i < items.Count(); ++i) {
        const TNY_xml_node_item* item = items.Items(i);
        // A closing tag must not get through, as it would replace the value and count just read.
        // Both are overwritten together on each match, so they come from the same element; a count
        // that is missing or not a number becomes 0.
        if (item->EndTag() || item->NameTag() != QStringLiteral("SYSTEM_NAME")) continue;
        value = TNY_xml_node::get_attr_content(item, QStringLiteral("value"));
        count = TNY_xml_node::get_attr_content(item, QStringLiteral("count")).trimmed().toInt();
    }
    add_log(QStringLiteral("[recieved_count_user_put_data] %1,%2").arg(value).arg(count), 0);
    if (!value.isEmpty()) post_count(ns, value + kBel + QString::number(count));
}

void recieved_count_put_data(TNY_ns_packet_object& ns, const QByteArray& packet) {
    // The name fills bytes 8 to 63, the rest of the 64-byte record.
    const QString name = get_ns_text(packet, 8, 56);
    // The count stands beyond the 64-byte record; only a packet that holds it is read there.
    const int count = packet.size() >= 116 ? get_ns_int32(packet, 112) : 0;
    add_log(QStringLiteral("[DEBUG] recieved_count_put_data - %1[%2]").arg(name).arg(count), 0);
    if (!name.isEmpty()) post_count(ns, name + kBel + QString::number(count));
}

int recieved_ds_tool_change_buddy(const QByteArray& /*packet*/) {
    const int seconds = spread_seconds();
    // Uses the same schedule number as recieved_ds_tool_apply_env. The first argument tells them
    // apart: "5" here, "1" to "3" there.
    add_dadi_schedule(DATA_VELMOR_MSG_CHANGE_APPLY_ENV, QStringLiteral("조직도변경"), seconds,
                      {QStringLiteral("5")});
    add_log(QStringLiteral("[recieved_ds_tool_change_buddy]  [%1]").arg(seconds), 3);
    return seconds;
}

int recieved_ds_tool_apply_env(const QByteArray& packet) {
    const QString xml = body_text(packet, 60);
    add_log(QStringLiteral("[recieved_ds_tool_apply_env] ") + xml, 3);
    TNY_xml_parser parser;
    parser.scan_xml_data(xml);
    bool is_number = false;
    int gubun =
        parser.XmlNode().get_content(QStringLiteral("chg_gubun")).trimmed().toInt(&is_number);
    // toInt gives 0 for text that is no number; -1 marks that case. Both lie outside 1 to 3, so
    // nothing is scheduled and the function returns 0.
    if (!is_number) gubun = -1;
    const QString code = parser.XmlNode().get_content(QStringLiteral("chg_code"));
    int seconds = 0;
    if (gubun >= 1 && gubun <= 3) {
        seconds = spread_seconds();
        add_dadi_schedule(DATA_VELMOR_MSG_CHANGE_APPLY_ENV, QStringLiteral("서버룰 적용"), seconds,
                          {QString::number(gubun), code.section(kBel, 0, 0)});
    }
    add_log(QStringLiteral("[recieved_ds_tool_apply_env] time interval [%1 sec.]").arg(seconds), 0);
    return seconds;
}

// ---- JSON and data pushes -----------------------------------------------------------------------

void recieved_json_cmd(TNY_ns_packet_object& ns, const QByteArray& packet) {
    const QString json = body_text(packet, 8).trimmed();
    if (json.isEmpty()) return;
    // The JSON is passed on unparsed; the command name goes with it as the second text, so that
    // the receiver can tell the commands apart.
    PG_push_work_message(ns, DATA_VELMOR_COMMON_JSON_CMD, json,
                         json_command_name(get_ns_int32(packet, 0)));
}

void recieved_custom_json_data(TNY_ns_packet_object& ns, const QByteArray& packet) {
    const int a = get_ns_int32(packet, 68), b = get_ns_int32(packet, 72);
    if (a < 0 || b <= 0) return;
    // Two lengths precede the data, and the first part is skipped: with a = 10 and b = 20 the text
    // is read from bytes 86 to 105. a may be 0, and the text then starts at 76.
    const QString data = QString::fromUtf8(sized_part(packet, 76 + a, b));
    if (!is_blank(data)) PG_push_work_message(ns, DATA_VELMOR_CUSTOM_DATA, data);
}

void recieved_translate_callback(TNY_ns_packet_object& ns, const QByteArray& packet) {
    // A zero, negative or too large length gives an empty part, and then nothing is posted.
    const QString json = QString::fromUtf8(sized_part(packet, 72, get_ns_int32(packet, 68)));
    if (!is_blank(json)) PG_push_work_message(ns, DATA_VELMOR_FILE_TRANSLATE_CALLBACK, json);
}

void recieved_ns_new_version(TNY_ns_packet_object& ns, const QByteArray& packet) {
    const int command = get_ns_int32(packet, 0);
    // Stored before the message is posted, so whoever handles the upgrade question finds the new
    // version. 4682 stops after storing it.
    set_server_messenger_version(body_text(packet, 8).trimmed());
    if (command == 4681 || command == 4687) PG_push_work_message(ns, DATA_VELMOR_ASK_UPGRADE, {});
}

void recieved_hs_data(TNY_ns_packet_object& ns, const QByteArray& packet) {
    const int command = get_ns_int32(packet, 0);
    const QString body = body_text(packet, 8);
    // The body is "<user id>" BEL "<text>". For the user "kim01", "kim01" BEL "42" posts "42"; the
    // same body is ignored when another user is logged in.
    if (body.section(kBel, 0, 0) != ns.user_id()) return;
    PG_push_work_message(
        ns, command == 10010 ? DATA_VELMOR_SHOW_SEND_MSG_FORM : DATA_VELMOR_SHOW_BLINKED_CHAT,
        body.section(kBel, 1, 1));
}

void recieved_hs_call_data(TNY_ns_packet_object& ns, const QByteArray& packet) {
    const QString body = body_text(packet, 72).trimmed();
    if (body.isEmpty()) return;
    PG_push_work_message(ns, DATA_VELMOR_CALL_HISTORY, body,
                         QString::number(get_ns_int32(packet, 68)));
}

void recieved_hs_select_data_chat(TNY_ns_packet_object& ns, const QByteArray& packet) {
    // Two adjacent fields of 128 bytes: the second starts at 68 + 128 = 196.
    PG_push_work_message(ns, DATA_VELMOR_SHOW_CHAT_ROOM, get_ns_text(packet, 68, 128),
                         get_ns_text(packet, 196, 128));
}

void recieved_hs_select_data_msg(TNY_ns_packet_object& ns, const QByteArray& packet) {
    // Here the first field is 80 bytes long, so the second starts at 148.
    PG_push_work_message(ns, DATA_VELMOR_SHOW_SERVER_MSG, get_ns_text(packet, 68, 80),
                         get_ns_text(packet, 148, 8));
}

// ---- unread totals --------------------------------------------------------------------------

void recieved_ns_unreadall_count(TNY_ns_packet_object& ns, const QByteArray& packet,
                                 const std::function<void()>& refresh) {
    // The last count stands at 80 and takes 4 bytes, hence 84. A shorter packet is dropped whole,
    // so the counters are not left half updated.
    if (packet.size() < 84) {
        add_log(QStringLiteral("[recieved_ns_unreadall_count] short packet, size %1")
                    .arg(packet.size()),
                1);
        return;
    }
    TUnReadCountRecord& u = unread_counts();
    const bool retry = is_pc_resume() || ns.reconnecting();
    const int msg = get_ns_int32(packet, 60);
    // Must run before msg_count is overwritten, or the difference is lost. Outside a resume or
    // reconnect a changed count is stored without marking the lists. The flags are set here but
    // not cleared.
    if (retry && msg != u.msg_count) {
        u.msg_unread_change = true;
        u.msg_recv_change = true;
    }
    u.msg_count = msg;
    u.chat_count = get_ns_int32(packet, 64);
    u.link_count = get_ns_int32(packet, 68);
    u.urgent_count = get_ns_int32(packet, 72);
    u.agile_count = get_ns_int32(packet, 76);
    u.open_count = get_ns_int32(packet, 80);
    add_log(QStringLiteral("[recieved_ns_unreadall_count-redis] unreadall_count - retry[%1] "
                           "msg[%2] chat[%3] link[%4] urgency[%5]")
                .arg(retry ? QStringLiteral("True") : QStringLiteral("False"))
                .arg(u.msg_count)
                .arg(u.chat_count)
                .arg(u.link_count)
                .arg(u.urgent_count),
            3);
    chat_room_list_main().set_new_chat_count(u.chat_count);
    // Comes last, so that the refresh finds the new counts in place.
    if (refresh) refresh();
}

// ---- friends ----------------------------------------------------------------------------------

bool register_friends(TNY_ns_packet_object& ns, const QString& ids, bool no_new_friend) {
    const QString announce = user_friends().add_friends(ids, no_new_friend);
    if (announce.isEmpty()) return true;
    send_notify_friends(ns, announce);
    return false;
}

bool unregister_friends(TNY_ns_packet_object& ns, const QString& ids, bool chat) {
    TNY_friends& friends = user_friends();
    int removed = 0;
    for (const QString& id : ids.split(u'|', Qt::SkipEmptyParts)) {
        if (!friends.find_user(id)) continue;
        bool drop;
        {
            // The lock covers the lookup and the test of the entry, and is released before
            // delete_user_id. The pointer ends with this block; only the decision leaves it.
            TNY_registry_lock lock;
            const TNY_contacts_item* user = find_contacts_item_of_id(id);
            // With chat, a user who still has a node in the tree stays a friend; without chat, one
            // whose user_search_type is 1 stays. An id without a contact entry is dropped in both
            // cases.
            drop = chat ? (!user || user->Fcontacts_nodes.count() == 0)
                        : (!user || user->user_search_type != 1);
        }
        // An id the set fails to delete is not counted, so with chat it does not trigger an
        // announcement.
        if (!drop || !friends.delete_user_id(id)) continue;
        ++removed;
        add_log(QStringLiteral("[unregister_friends] delete friend => ") + id, 0);
    }
    // Without chat the remaining ids are announced even when nothing was removed.
    if (chat && removed == 0) return friends.Count() == 0;
    // Read after the loop, so it holds the set that is left; that set is sent, not the removed
    // ids.
    const QString rest = friends.get_friend_ids();
    if (rest.isEmpty()) return true;
    send_notify_friends(ns, rest);
    return false;
}
