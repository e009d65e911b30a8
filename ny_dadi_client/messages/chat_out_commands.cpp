// The room commands over send_chat_data, the local echo of a sent line and the 4045 file
// announcement.
#include <QFileInfo>
#include <QHash>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "config/prog_opt.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "graphics/picture_formats.h"
#include "messages/chat_out.h"
#include "messages/chat_out_private.h"
#include "messages/window_calls.h"
#include "model/chat_line_in.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/model_routines.h"
#include "model/user_names.h"
#include "ns/chat_packet.h"
#include "ns/memo_packet.h"
#include "ns/ns_client.h"

namespace {

// Takes the place of the line key in a receipt that covers several lines; the real keys then
// travel in the content, joined with '|'. keep_refused relies on it to tell a list from a single
// key.
const QString kAllUnreadKey = QStringLiteral("ALL_UNREAD_KEY");

// Tests the start of the JPEG signature. make_file_description uses it to pass a JPEG through
// unconverted.
bool is_jpeg(const QByteArray& bytes) {
    return bytes.size() > 3 && bytes.startsWith("\xFF\xD8\xFF");
}

// The shared guard of the leave, removal and vacation commands. A missing link is reported through
// the client under the caller's name, while a null room just gives false without a report.
bool needs_room(TNY_ns_packet_object& ns, TNY_chat_room_item* room, const QString& name) {
    if (!ns.Connected()) {
        ns.report_not_connected(name);
        return false;
    }
    return room != nullptr;
}

// The server's next key; an empty answer shows the notice and stops.
bool server_key_ok(TNY_form* form, TNY_chat_room_item* room,
                   const std::function<QString()>& get_line_key, QString* key) {
    // The caller's get_line_key takes precedence: when it is given and answers blank, the window
    // call is not tried as a second source.
    auto& hook = chat_window_calls().main.get_recv_line_key;
    const QString k = get_line_key ? get_line_key() : hook ? hook(room) : QString();
    // Handed out before the blank test, so the caller's key is overwritten on failure too. A null
    // key means the caller wants just the yes or no, as send_remote_pc does.
    if (key) *key = k;
    if (!k.trimmed().isEmpty()) return true;
    auto& shell = chat_window_calls().shell;
    if (shell.display_hint)
        shell.display_hint(
            form, dictionary_text(600237).replace(QLatin1String("%s"), dictionary_text(2563)),
            dictionary_text(91739), 3000);
    return false;
}

// Sends a membership change as two records, first SB_CHAT_USER_CHANGE and then SB_CHAT_DATA, with
// the same content and options.
bool send_twice(TNY_ns_packet_object& ns, int chat_cmd, TNY_chat_room_item* room,
                const QString& content, TNY_form* form, bool send, const QString& json) {
    // Made once for both records. With a blank key, each send_chat_data call would make its own
    // and the two records would no longer share one.
    const QString key = get_unique_key();
    const bool a = send_chat_data(ns, SB_CHAT_USER_CHANGE, chat_cmd, room, nullptr, content, false,
                                  key, nullptr, form, send, nullptr, false, json);
    const bool b = send_chat_data(ns, SB_CHAT_DATA, chat_cmd, room, nullptr, content, false, key,
                                  nullptr, form, send, nullptr, false, json);
    // Both sends have run by now, so a refused first record does not hold back the second; the
    // result is true when both were queued.
    return a && b;
}

}  // namespace

// The local echo send_chat_data asks for after queueing (or when nothing is to be sent). It
// completes the record from the option JSON, turns it into window parameters, through the room's
// store unless assign_only, and then hands these to the windows that show the room.
void show_sent_line(TNY_chat_room_item* room, const TNY_info_chat_record& record,
                    const QString& json, const TNYChatLineInfo* line, const QString& data,
                    const TNYChatViewFontInfo& font, bool assign_only) {
    TNY_chat_params params;
    TNY_info_chat_record r = record;
    // The same options go to two places: params feeds the windows, r feeds the stored line.
    // Without JSON both keep what they had.
    if (!json.isEmpty()) {
        const TNY_chat_options o = read_chat_options(json);
        params.target_id = o.target_id;
        params.send_device = o.send_device;
        params.threadKey = o.thread_key;
        r.target_id = o.target_id;
        r.chat_gubun = o.chat_gubun;
        r.open_title = o.open_title;
        r.send_device = o.send_device;
        r.agile_code = o.agile_code;
        r.upper_roomkey = o.upper_roomkey;
        r.agile_title = o.agile_title;
    }
    TNY_contacts_item* me = own_entry();
    // With assign_only (translation and remote-PC kinds) or without a room, the parameters are
    // just copied from the record and the room stores nothing. Otherwise add_chat takes the line
    // into the room and is handed params as well.
    if (assign_only || !room)
        params.AssignParam(r);
    else
        room->add_chat(r, me, ucic_Send, &params, false);
    // Has to follow AssignParam or add_chat, because line_key is blank in a fresh params. It marks
    // a line whose key is still left to the server, such as "NO_LINE_KEY_5".
    params.ready = params.line_key.contains(QStringLiteral("NO_LINE_KEY"));
    params.font_info = font;
    params.send_ctrl_kind = ukscc_auto;
    if (line && (line->ViewCtrlKind == vck_file || line->ViewCtrlKind == vck_picture))
        params.chat_filename = line->file_name;
    // For type "R" the windows get the first '|' field alone: data "a|b|c" shows as "a". Other
    // types show the data whole.
    if (params.chat_type == QStringLiteral("R"))
        params.chat_data = params.last_chat_data = get_token(1, data, u'|');
    else
        params.chat_data = params.last_chat_data = data;

    // Everything below needs the room's forms or its key, so a first line without a room ends here
    // with no window told.
    if (!room) return;
    auto& calls = chat_window_calls();
    // Fform and FThreadForm are tested separately, so an open thread window gets the line even
    // when the chat window is closed. Each window call is optional and is tested before use.
    if (room->Fform) {
        add_log(QStringLiteral("PL_add_chat-") + room->room_key(), 3);
        if (calls.chat.add_chat) calls.chat.add_chat(room->Fform, params, me, false);
        if (calls.chat.set_recommend) calls.chat.set_recommend(room->Fform, params);
    }
    if (room->FThreadForm && calls.chat.thread_add_chat)
        calls.chat.thread_add_chat(room->FThreadForm, params, me, false);
    if (calls.main.add_chat_at_chat_tab)
        calls.main.add_chat_at_chat_tab(params, me, false, room->room_key());
    if (calls.main.set_recommend) calls.main.set_recommend(params);
}

namespace {

// Room key -> the line keys of receipts the link refused, oldest first.
QHash<QString, QStringList> g_refused_receipts;
// The key send_unread_line_key sends for a room without stored lines. It belongs to no kept line,
// so keep_refused leaves it out.
const QString kNoUnreadKey = QStringLiteral("9999999999999999");

// Adds refused keys to the room's list without duplicates. With "A" kept already, a refused list
// "A|B" leaves "A", "B".
void keep_refused(const QString& room_key, const QString& line_key, const QString& keys) {
    QStringList& kept = g_refused_receipts[room_key];
    const QStringList refused =
        line_key == kAllUnreadKey ? keys.split(u'|', Qt::SkipEmptyParts) : QStringList{line_key};
    for (const QString& key : refused)
        if (key != kNoUnreadKey && !kept.contains(key)) kept << key;
    // The operator[] above creates an entry even when nothing gets added, so an empty one is taken
    // out again; the map then holds just rooms with something to resend.
    if (kept.isEmpty()) g_refused_receipts.remove(room_key);
}

}  // namespace

// line_key goes out as the record's key and keys as its content. For a single line the key alone
// names it; for a list line_key is kAllUnreadKey.
bool send_read_ok(TNY_ns_packet_object& ns, TNY_chat_room_item* room, const QString& line_key,
                  TNY_form* form, const QString& keys) {
    if (line_key.trimmed().isEmpty()) return false;
    if (line_key == kAllUnreadKey && keys.isEmpty()) return false;
    // Taken before the send, because a receipt is kept for later just when the link was down at
    // that moment. A false result for another reason, such as a missing room, keeps nothing.
    const bool connected = ns.Connected();
    const bool sent = send_chat_data(ns, SB_CHAT_DATA, 15031, room, nullptr, keys, false, line_key,
                                     nullptr, form, true, nullptr, false, {});
    // A read line stays read: what the link refused goes out once it is back.
    if (!sent && !connected && room) keep_refused(room->room_key(), line_key, keys);
    return sent;
}

void resend_refused_receipts(TNY_ns_packet_object& ns, TNY_chat_room_item* room) {
    if (!room || !ns.Connected()) return;
    const auto kept = g_refused_receipts.find(room->room_key());
    if (kept == g_refused_receipts.end()) return;
    // A copy, since the erase below destroys the list that kept points to.
    const QStringList keys = *kept;
    // Erased before sending: if the link drops in between, send_read_ok puts the keys back through
    // keep_refused, and an erase after the send would throw them away again.
    g_refused_receipts.erase(kept);
    add_log(QStringLiteral("[resend_refused_receipts] %1 keys[%2]")
                .arg(room->room_key())
                .arg(keys.size()),
            3);
    // However the keys were refused, one by one or as a list, they go as a single list receipt:
    // "K1" and "K2" become "K1|K2".
    send_read_ok(ns, room, kAllUnreadKey, nullptr, keys.join(u'|'));
}

void resend_all_refused_receipts(TNY_ns_packet_object& ns) {
    // keys() returns a separate list, which the loop needs because resend_refused_receipts erases
    // entries from the map while it runs.
    for (const QString& key : g_refused_receipts.keys())
        for (TNY_chat_room_list* list :
             {&chat_room_list_main(), &chat_room_list_open(), &chat_room_list_agile()})
            if (TNY_chat_room_item* room = list->get_chat_item_in_chattingroom(key)) {
                resend_refused_receipts(ns, room);
                // The first list that knows the room is enough, as its receipts are gone from the
                // map by then. A room found in none of the three lists keeps its receipts for a
                // later call.
                break;
            }
}

QStringList refused_receipts(const QString& room_key) {
    return g_refused_receipts.value(room_key);
}

// Marks the room's stored lines as read and tells the server. The room's counters move on whatever
// send_read_ok answers; keys refused because the link was down wait in g_refused_receipts, so they
// need not be collected from the room again.
void send_unread_line_key(TNY_ns_packet_object& ns, TNY_chat_room_item* room) {
    if (!room) return;
    resend_refused_receipts(ns, room);
    if (room->real_chat_data().Count() > 0) {
        int read = 0;
        // Collects from the position the last call left and returns in read how many lines it
        // found. An empty list makes the send_read_ok below return without sending.
        const QString list = room->get_unread_linekey_list(room->Fread_line_key_count, read);
        add_log(QStringLiteral("[TNY_ns_packet_object-send_unread_line_key] start = %1 count = %2")
                    .arg(room->Fread_line_key_count)
                    .arg(read),
                0);
        send_read_ok(ns, room, kAllUnreadKey, nullptr, list);
        // Stores the index of the last line, not the count: with 10 stored lines the next call
        // starts from 9. The subtraction needs the Count() > 0 test above, or it would store -1.
        room->Fread_line_key_count = room->real_chat_data().Count() - 1;
        room->dec_new_count(read);
    } else {
        send_read_ok(ns, room, kAllUnreadKey, nullptr, QStringLiteral("9999999999999999"));
    }
}

bool send_shake_chat(TNY_ns_packet_object& ns, TNY_chat_room_item* room) {
    if (!room) return false;
    // The nudge carries no content, and its blank key makes send_chat_data create a new one.
    return send_chat_data(ns, SB_CHAT_DATA, 15020, room, nullptr, {}, false, {}, nullptr, nullptr,
                          true, nullptr, false, {});
}

bool send_chat_change_title(TNY_ns_packet_object& ns, TNY_chat_room_item* room,
                            const QString& title, bool own) {
    if (!room) return false;
    add_log(QStringLiteral("[send_chat_change_title] room_key[%1] title[%2]")
                .arg(room->room_key(), title),
            0);
    // own chooses between the two title commands, 15038 when true and 15037 when false. The title
    // is the record's content, and the room object is not changed here.
    return send_chat_data(ns, SB_CHAT_DATA, own ? 15038 : 15037, room, nullptr, title, false, {},
                          nullptr, nullptr, true, nullptr, false, {});
}

// The line is passed along so that its Linekey becomes the key of the record, naming the line to
// delete. 15039 is addressed to this user alone, 15040 to the room's members. The caches and
// windows change after the packet is queued, so a refused deletion leaves the line in place.
bool send_delete_chat_line(TNY_ns_packet_object& ns, TNY_chat_room_item* room,
                           TNYChatLineInfo& line, bool all) {
    if (!send_chat_data(ns, SB_CHAT_DATA, all ? 15040 : 15039, room, nullptr, {}, false, {}, &line,
                        nullptr, true, nullptr, false, {}))
        return false;
    if (!room) return true;
    auto& calls = chat_window_calls();
    if (all) {
        room->dml_delete_line_key(line.Linekey, true);
        // A deletion for all keeps the line's row in the window and replaces its text with this
        // notice; the other branch removes the row.
        const QString text = dictionary_text(600238);
        if (room->Fform && calls.chat.update_line_text)
            calls.chat.update_line_text(room->Fform, line.Linekey, text);
    } else {
        room->dml_delete_line_key(line.Linekey, false);
        if (room->Fform && calls.chat.delete_line)
            calls.chat.delete_line(room->Fform, line.Linekey);
    }
    return true;
}

bool send_invite_user(TNY_ns_packet_object& ns, TNY_chat_room_item* room, const QString& new_ids,
                      TNY_form* form, bool send) {
    if (!room) return false;
    // An invitation without new ids is logged and dropped before anything is registered or sent.
    if (new_ids.trimmed().isEmpty()) {
        add_log(QStringLiteral("[room key] %1 [send_invite_user] %2=>new user_id[Empty]")
                    .arg(room->room_key(), room->Fattend_ids),
                0);
        return false;
    }
    if (auto& reg = chat_window_calls().main.register_friends) reg(new_ids);
    // The content is the present members' names, a carriage return, then the new ids: names "A|B"
    // and new id "C" give "A|B\rC". The room's own member list is not extended here.
    return send_twice(ns, 15001, room, room->Fattend_names + QLatin1Char('\r') + new_ids, form,
                      send, {});
}

bool send_goodbye_user(TNY_ns_packet_object& ns, TNY_chat_room_item* room,
                       const QString& leaving_id, TNY_form* form) {
    if (!needs_room(ns, room, QStringLiteral("send_goodbye_user"))) return false;
    const QString own = own_user_id();
    bool own_leaves = false;
    // Another member can be named as leaving just in a room with more than two members or of a
    // type other than 1. In a type 1 room with "A|B" it is this user who leaves, whatever
    // leaving_id says; with "A|B|C" and leaving_id "B" it is B, and the room stays in the list.
    if (count_tokens(room->Fattend_ids, u'|') > 2 || room->Froom_type != 1) {
        // Must be set before send_twice: for a 15002 user change send_chat_data takes the sender's
        // id and name from Fsend_id.
        room->Fsend_id = leaving_id.isEmpty() ? own : leaving_id;
        own_leaves = room->Fsend_id == own;
    } else {
        room->Fsend_id = own;
        own_leaves = true;
    }
    add_log(QStringLiteral("[send_goodbye_user] room_key[%1] attend user ids[%2] sender_id[%3]")
                .arg(room->room_key(), room->Fattend_ids, leaving_id),
            0);
    const bool ok = send_twice(ns, 15002, room, room->Fattend_names + QLatin1Char('\r') + own, form,
                               true, make_room_json(room));
    // Comes after the send, because both records and their JSON are built from the room. The
    // unread count is taken back before the room leaves the main list, and room is not touched
    // after that.
    if (own_leaves) {
        room->dec_new_count(room->Fnew_count);
        chat_room_list_main().delete_chat_item(
            room, QStringLiteral("TNY_ns_packet_object.send_goodbye_user"));
    }
    return ok;
}

bool send_out_user(TNY_ns_packet_object& ns, TNY_chat_room_item* room, const QString& removed_id,
                   TNY_form* form) {
    if (!needs_room(ns, room, QStringLiteral("send_out_user"))) return false;
    // Unlike send_goodbye_user this leaves Fsend_id alone: the record goes out under this user's
    // id, and the removed id is the part of the content after the carriage return.
    return send_twice(ns, 15041, room, room->Fattend_names + QLatin1Char('\r') + removed_id, form,
                      true, make_room_json(room));
}

bool send_vacation_line(TNY_ns_packet_object& ns, TNY_chat_room_item* room, const QString& user_id,
                        TNY_form* form) {
    if (!needs_room(ns, room, QStringLiteral("send_vacation_line"))) return false;
    // A single record rather than the pair of send_twice; the content is the id of the user
    // concerned, and the blank key gets replaced by a new one.
    return send_chat_data(ns, SB_CHAT_DATA, 15790, room, nullptr, user_id, false, {}, nullptr, form,
                          true, nullptr, false, make_room_json(room));
}

bool send_conference(TNY_ns_packet_object& ns, int chat_cmd, const QString& data,
                     TNY_chat_room_item* room, const std::function<QString()>& get_line_key) {
    // Tested before server_key_ok, so that no key is requested and no key notice appears while the
    // link is down.
    if (!ns.Connected()) {
        ns.report_not_connected(QStringLiteral("send_conference"));
        return false;
    }
    QString key;
    if (room && !server_key_ok(nullptr, room, get_line_key, &key)) return false;
    return send_chat_data(ns, SB_CHAT_DATA, chat_cmd, room, nullptr, data, false, key, nullptr,
                          nullptr, true, nullptr, false, {});
}

bool send_remote_pc(TNY_ns_packet_object& ns, int chat_cmd, TNY_chat_room_item* room,
                    TNY_form* form, bool send, TNY_contacts_item* user, const QString& data,
                    const std::function<QString()>& get_line_key) {
    if (!ns.Connected()) {
        ns.report_not_connected(QStringLiteral("send_remote_pc"));
        return false;
    }
    // Just checks that the server gives a key; the key itself is dropped, and the record below
    // goes with a blank one that send_chat_data fills.
    if (room && !server_key_ok(form, room, get_line_key, nullptr)) return false;
    TNY_remote_info& info = remote_info();
    QString text;
    if (chat_cmd == 15015) {
        const bool linux_share = config()->Env_rs_company == QStringLiteral("LINUX");
        if (linux_share) {
            if (set_remote_pc_server()) {
                const auto chosen = config();
                set_remote_pc_relay(chosen->Env_rs_ip, QString::number(chosen->Env_rs_port));
            }
        }
        // Read again instead of reusing the earlier copies, so that the address comes from the
        // settings as they are after set_remote_pc_server.
        const auto cfg = config();
        info.server = false;
        info.remote_ip = cfg->Env_rs_ip;
        info.remote_port = QString::number(cfg->Env_rs_port);
        info.user_id = room ? room->room_key().left(20) : QString();
        text = info.remote_ip + QLatin1Char('|') + info.remote_port;
        // Gives "ip|port|PC|mac" for a "LINUX" share, the fields 3 and 4 that linux_accepts tests
        // at the other end; other shares send "ip|port" alone.
        if (linux_share) text += QStringLiteral("|PC|") + local_mac();
        info.chat_data = text;
    } else {
        text = data;
        // Fields count from 1. Text without a fifth field gets one more at its end:
        // "ip|port|PC|m1" becomes "ip|port|PC|m1|m2", m2 being this PC's MAC address, and
        // "ip|port" becomes "ip|port|NO".
        if (get_token(5, text, u'|').isEmpty()) {
            if (get_token(3, text, u'|') == QStringLiteral("PC"))
                text += QLatin1Char('|') + local_mac();
            else
                text += QStringLiteral("|NO");
        }
        info.chat_data = text;
    }
    return send_chat_data(ns, SB_CHAT_DATA, chat_cmd, room, nullptr, text, false, {}, nullptr, form,
                          send, user, false, {});
}

QString make_file_description(const TNYChatLineInfo& line, const QString& image_hex) {
    // The name goes without its folder. For "dir/a.txt" of 12 bytes saved on a server at port 21,
    // the text becomes "a.txt|12|SAVE_SERVER|host;21|stored name"; the P2P form ends with
    // line.file_name as it stands instead.
    QString d = QFileInfo(line.file_name).fileName() + QLatin1Char('|') +
                QString::number(qint64(line.file_size)) + QLatin1Char('|');
    if (line.ftp_p2p)
        d += QStringLiteral("P2P_SERVER|") + line.extra().ftp_host + QLatin1Char(';') +
             QString::number(line.ftp_port) + QLatin1Char('|') + line.file_name;
    else
        d += QStringLiteral("SAVE_SERVER|") + line.extra().ftp_all_host + QLatin1Char(';') +
             QString::number(line.ftp_port) + QLatin1Char('|') + line.extra().file_svr_name;
    // A ready image_hex takes precedence over the line's own picture and is appended unchanged.
    // The carriage return separates the picture from the '|' fields, so a reader can cut it off,
    // as send_file_info does for its log.
    if (!image_hex.isEmpty()) {
        d += QLatin1Char('\r') + image_hex;
    } else if (!line.graphic_stream.isEmpty()) {
        // The line's picture (a bitmap or PNG after its decoding and fitting) goes as JPEG:
        // the members' lines show it before anyone fetches the file.
        QByteArray jpeg;
        if (is_jpeg(line.graphic_stream))
            jpeg = line.graphic_stream;
        else if (!gfx_picture_stream_to_jpeg(line.graphic_stream, &jpeg))
            jpeg.clear();
        // A picture that could not be converted leaves jpeg empty, and the description then goes
        // without one instead of failing.
        if (!jpeg.isEmpty()) d += QLatin1Char('\r') + QString::fromLatin1(jpeg.toHex().toUpper());
    }
    return d;
}

QByteArray make_file_info_packet(const QString& room_key, const QString& attend_ids,
                                 const QString& names, const QString& description) {
    // The file announcement travels in the memo head: no cipher, kind "FILE", the room as key.
    TNY_memo_packet_fields f;
    f.command = 4045;
    f.msg_key = room_key;
    f.msg_gubun = QStringLiteral("FILE");
    f.send_id = own_user_id();
    // Cut to 90 QString characters, which can be more than 90 bytes once encoded.
    f.send_name = own_display_name().left(90);
    f.send_date = get_utc_now_stamp();
    f.msg_reg_gubun = 1;  // an ordinary message
    // The same "room key|member ids" form that send_chat_data builds as its chat key.
    f.content = room_key + QLatin1Char('|') + attend_ids;
    f.file_list = description;
    f.recvnames = names;
    f.all_recvids = attend_ids;
    f.recvids = attend_ids;
    return make_memo_packet(f);
}

// Announces the file with the 4045 packet and then sends the chat line, both with the same
// description. The announcement goes first, and if it is refused no chat line follows.
bool send_file_info(TNY_ns_packet_object& ns, TNY_chat_room_item* room, TNYChatLineInfo* line,
                    const QString& image_hex, TNY_form* form) {
    if (!ns.Connected()) {
        ns.report_not_connected(QStringLiteral("send_file_info"));
        return false;
    }
    if (!room || !line) return false;
    const QString description = make_file_description(*line, image_hex);
    const QString names = get_user_names_of_ids(0, room->Fattend_ids, u',', false, {}, 0);
    // Logs just the part before the carriage return, which keeps the picture's hex out of the log.
    add_log(QStringLiteral("[FILE-INFO] ") + description.section(QLatin1Char('\r'), 0, 0), 0);
    add_log(QStringLiteral("[FILE] ") + line->file_name, 0);
    add_log(QStringLiteral("[FILE-room key] ") + room->room_key(), 0);
    add_log(QStringLiteral("[FILE-DESTIDS] ") + room->Fattend_ids, 0);
    add_log(QStringLiteral("[FILE-DESTNAME] ") + names, 0);
    if (!ns.add_send_data(
            4045, make_file_info_packet(room->room_key(), room->Fattend_ids, names, description))) {
        // send_chat_data does not run on this path, so the line has to be reported as not sent
        // from here.
        notify_line_unsent(room, line->Linekey, description);
        return false;
    }
    return send_chat_data(ns, SB_CHAT_DATA, 15035, room, nullptr, description, false, line->Linekey,
                          line, form, true, nullptr, false,
                          PL_make_file_json_data(room, file_kind_code(line->file_name)));
}
