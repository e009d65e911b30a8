// Waiting requests of the notification client, their packets and the storing of their answers.
#include "ns/ns_requests.h"

#include "config/small_lists.h"
#include "core/common_helpers_html.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "net/command_codes.h"
#include "ns/ns_client.h"
#include "ns/ns_records.h"
#include "platform/event_wait.h"

namespace {

constexpr int kSendChangePass = 4776;

bool not_connected(TNY_ns_packet_object& ns, const char* name) {
    if (ns.Connected()) return false;
    ns.report_not_connected(QLatin1String(name));
    return true;
}

bool no_room_key(TNY_ns_packet_object& ns, const QString& room_key, const char* name) {
    if (!room_key.isEmpty()) return false;
    ns.DoError(QStringLiteral("[%1] [Did not exists the room key]...").arg(QLatin1String(name)),
               uep_error);
    return true;
}

bool send_json(TNY_ns_packet_object& ns, int command, const QString& json) {
    if (json.isEmpty()) return false;
    return ns.add_send_data(command, make_ns_text_packet(command, json));
}

QString body_text(const QByteArray& packet) {
    return QString::fromUtf8(packet.mid(8)).trimmed();
}

// Holds the one waiting place of a kind; refused while another caller of the kind waits.
class TWaitTurn {
public:
    TWaitTurn(TNY_ns_packet_object& ns, TNY_ns_wait_kind kind, const char* name)
        : flag_(ns.Replies.waiting[size_t(kind)]), mine_(!flag_) {
        if (mine_)
            flag_ = true;
        else
            add_log(QStringLiteral("[%1] a request of this kind is still waiting")
                        .arg(QLatin1String(name)),
                    1);
    }
    ~TWaitTurn() {
        if (mine_) flag_ = false;
    }
    TWaitTurn(const TWaitTurn&) = delete;
    TWaitTurn& operator=(const TWaitTurn&) = delete;
    explicit operator bool() const { return mine_; }

private:
    bool& flag_;
    bool mine_;
};

// Clears the text slot, sends, waits for it; the slot's text (empty on time-out or failure).
// With an answered slot the wait ends when that is set, an empty text being an answer too.
QString wait_text(TNY_ns_packet_object& ns, TNY_ns_wait_kind kind, const char* name,
                  TNY_reply_slot<QString>& slot, int ms, const std::function<bool()>& send,
                  TNY_reply_slot<bool>* answered = nullptr) {
    TWaitTurn turn(ns, kind, name);
    if (!turn) return {};
    slot.clear();
    if (answered) answered->clear();
    if (!send()) return {};
    delay_until_text(ms, [&] {
        if (!answered) return slot.get();
        return answered->get() ? QStringLiteral("answered") : QString();
    });
    return slot.get();
}

}  // namespace

// ---- request packets ---------------------------------------------------------------------------

bool send_get_line_key(TNY_ns_packet_object& ns, const QString& room_key) {
    if (not_connected(ns, "send_get_line_key")) return false;
    if (no_room_key(ns, room_key, "send_get_line_key")) return false;
    QByteArray record = make_ns_record(NS_CHAT_LINEKEY, 268);
    put_ns_text(record, 8, room_key, 128);
    return ns.add_send_data(NS_CHAT_LINEKEY, record);
}

bool send_status_trans_lang(TNY_ns_packet_object& ns, const QString& room_key) {
    if (not_connected(ns, "send_status_trans_lang")) return false;
    if (no_room_key(ns, room_key, "send_status_trans_lang")) return false;
    QByteArray record = make_ns_record(NS_STATUS_TRANS_LANG, 204);
    put_ns_text(record, 8, ns.user_id(), 59);
    put_ns_text(record, 68, room_key, 127);
    return ns.add_send_data(NS_STATUS_TRANS_LANG, record);
}

bool send_hot_message(TNY_ns_packet_object& ns) {
    if (not_connected(ns, "send_hot_message")) return false;
    QByteArray record = make_ns_record(NS_HOT_MESSAGE, 88);
    put_ns_int32(record, 8, -1);
    put_ns_int32(record, 12, -1);
    put_ns_text(record, 16, ns.user_id(), 59);
    put_ns_text(record, 76, get_today_stamp(true), 11);
    return ns.add_send_data(NS_HOT_MESSAGE, record);
}

bool send_json_cmd_packet(TNY_ns_packet_object& ns, int command, const QString& json) {
    if (json.isEmpty()) return false;
    add_log(QStringLiteral("########### send common json data ########"), 0);
    // A password change carries the passwords: only its size reaches the log.
    const QString shown =
        command == kSendChangePass ? QStringLiteral("(%1 characters)").arg(json.size()) : json;
    add_log(QStringLiteral("cmd : %1json : %2").arg(get_ns_command_name(command), shown), 0);
    add_log(QString(42, u'#'), 0);
    return send_json(ns, command, json);
}

bool send_open_chat(TNY_ns_packet_object& ns, int command, const QString& json) {
    return send_json(ns, command, json);
}

bool send_vacation_line_key(TNY_ns_packet_object& ns, const QString& json) {
    return send_json(ns, NS_VACATION_LINE_KEY, json);
}

bool send_agile_create_ch(TNY_ns_packet_object& ns, const QString& json) {
    return send_json(ns, NS_AGILE_CREATE_CH, json);
}

QByteArray make_read_delete_all_record(const QString& own_id, const QString& gubun,
                                       const QString& type, const QString& action) {
    QByteArray record = make_ns_record(NS_READ_DELETE_ALL, 92);
    put_ns_text(record, 8, own_id, 59);
    put_ns_text(record, 68, gubun, 7);
    put_ns_text(record, 76, type, 7);
    put_ns_text(record, 84, action, 7);
    return record;
}

// ---- waiting requests --------------------------------------------------------------------------

QString get_recv_line_key(TNY_ns_packet_object& ns, const QString& room_key) {
    const QString key =
        wait_text(ns, TNY_ns_wait_kind::line_key, "get_recv_line_key", ns.Replies.Frecv_line_key,
                  kNsShortWaitMs, [&] { return send_get_line_key(ns, room_key); });
    add_log(QStringLiteral("[get_recv_line_key] ") + key, 0);
    return key;
}

QString get_vacation_line_key(TNY_ns_packet_object& ns, const QString& json) {
    const QString key = wait_text(
        ns, TNY_ns_wait_kind::vacation_line_key, "get_vacation_line_key",
        ns.Replies.Fvacation_line_key, kNsShortWaitMs,
        [&] { return send_vacation_line_key(ns, json); }, &ns.Replies.Fvacation_answered);
    add_log(QStringLiteral("[get_vacation_line_key] ") + key, 0);
    return key;
}

QString get_recv_status_trans_lang(TNY_ns_packet_object& ns, const QString& room_key) {
    const QString lang = wait_text(ns, TNY_ns_wait_kind::trans_lang, "get_recv_auto_trans_lang",
                                   ns.Replies.Frecv_trans_lang, kNsShortWaitMs,
                                   [&] { return send_status_trans_lang(ns, room_key); });
    add_log(QStringLiteral("[get_recv_auto_trans_lang] ") + lang, 0);
    return lang;
}

bool check_hot_message(TNY_ns_packet_object& ns) {
    TWaitTurn turn(ns, TNY_ns_wait_kind::hot_message, "check_hot_message");
    if (!turn) return false;
    auto& slot = ns.Replies.Fhot;
    slot.clear();
    if (!send_hot_message(ns)) return false;
    delay_until_text(kNsMediumWaitMs, [&] { return slot.get().id; });
    const TNY_hot_check_reply r = slot.get();
    add_log(QStringLiteral("[check_hot_message] Fhot_avail_count=[%1] Fhot_current_count [%2]")
                .arg(r.avail)
                .arg(r.current),
            0);
    return r.current >= 0 || r.avail >= 0;
}

bool get_wall_check_list(TNY_ns_packet_object& ns, int command, const QString& json) {
    const QString result = wait_text(ns, TNY_ns_wait_kind::wall_check, "get_wall_check_list",
                                     ns.Replies.Fcheck_msg_result, kNsMediumWaitMs,
                                     [&] { return send_json_cmd_packet(ns, command, json); });
    return result == QStringLiteral("100");
}

bool send_recommend(TNY_ns_packet_object& ns, int command, const QString& json) {
    TWaitTurn turn(ns, TNY_ns_wait_kind::recommend, "send_recommend");
    if (!turn) return false;
    auto& slot = ns.Replies.Frec;
    slot.clear();
    if (!send_json_cmd_packet(ns, command, json)) return false;
    delay_until_text(kNsMediumWaitMs, [&] { return slot.get().result; });
    if (slot.get().result.isEmpty()) return false;
    const TNY_recv_block_lists lists = ns.Replies.Flists.get();
    add_log(QStringLiteral("[get_wall_check_list] recv_list=[%1] blocklist [%2]")
                .arg(lists.recv_list, lists.block_list),
            0);
    return true;
}

bool get_usermemo(TNY_ns_packet_object& ns, int command, const QString& json, QString* memo) {
    const QString result =
        wait_text(ns, TNY_ns_wait_kind::usermemo, "get_usermemo", ns.Replies.Fmemo_result,
                  kNsMediumWaitMs, [&] { return send_json_cmd_packet(ns, command, json); });
    add_log(QStringLiteral("[get_usermemo] Fmemo_result=[%1]").arg(result), 0);
    if (memo) *memo = result;
    return !result.isEmpty() && result != QStringLiteral("NO_RESULT");
}

bool send_msg_read_or_delete_all(TNY_ns_packet_object& ns, const QString& gubun,
                                 const QString& type, const QString& action) {
    const QString result = wait_text(
        ns, TNY_ns_wait_kind::read_delete_all, "send_msg_read_or_delete_all",
        ns.Replies.Fsalert_result, kNsLongWaitMs, [&] {
            return ns.add_send_data(NS_READ_DELETE_ALL,
                                    make_read_delete_all_record(ns.user_id(), gubun, type, action));
        });
    if (result != QStringLiteral("END")) return false;
    add_log(QStringLiteral("[send_msg_read_or_delete_all end]"), 0);
    return true;
}

QString get_open_chat_join(TNY_ns_packet_object& ns, int command, const QString& json,
                           QString* room_key) {
    TWaitTurn turn(ns, TNY_ns_wait_kind::open_chat, "get_open_chat_join");
    if (!turn) return {};
    auto& slot = ns.Replies.Fopenchat;
    slot.clear();
    if (!send_open_chat(ns, command, json)) return {};
    delay_until_text(kNsLongWaitMs, [&] { return slot.get().result; });
    const TNY_open_chat_reply r = slot.get();
    if (room_key) *room_key = r.room_key;
    return r.result;
}

// ---- answers
// -------------------------------------------------------------------------------------

namespace {

void store_recommend(TNY_ns_packet_object& ns, int command, const QByteArray& packet) {
    const QString json = body_text(packet);
    TNY_recommend_reply r;
    r.result = get_json_value(json, QStringLiteral("result"));
    const bool ok = r.result == QStringLiteral("100");
    if (ok) {
        r.key = get_json_value(json, QStringLiteral("answer_id"));
        if (command != 4655) {
            r.keyword = get_json_value(json, QStringLiteral("keyword"));
            r.contents = get_json_value(json, QStringLiteral("answer_content"));
        }
    }
    ns.Replies.Frec.put(r);
    // The answer list belongs to the main thread: it changes there, from the queue.
    if (ok && command != 4654) ns.add_msg_data(command, int(packet.size()), packet);
}

void store_memo(TNY_ns_packet_object& ns, const QByteArray& packet) {
    const QString json = body_text(packet);
    QString result = get_json_value(json, QStringLiteral("result"));
    if (result == QStringLiteral("100")) {
        result = get_json_value(json, QStringLiteral("memo"));
        if (result.isEmpty()) result = QStringLiteral("NO_RESULT");
    }
    ns.Replies.Fmemo_result.put(result);
}

void store_lists(TNY_ns_packet_object& ns, const QByteArray& packet) {
    const int a = get_ns_int32(packet, 76), b = get_ns_int32(packet, 80);
    if (packet.size() < 84 || a < 0 || b < 0 || qint64(84) + a + b > packet.size()) return;
    ns.Replies.Flists.put(
        {QString::fromUtf8(packet.mid(84, a)), QString::fromUtf8(packet.mid(84 + a, b))});
}

}  // namespace

void store_ns_reply(TNY_ns_packet_object& ns, int command, const QByteArray& packet) {
    TNY_ns_replies& r = ns.Replies;
    switch (command) {
        case NS_CHAT_LINEKEY:
            r.Frecv_line_key.put(get_ns_text(packet, 137, 131));
            break;
        case NS_VACATION_LINE_KEY:
            r.Fvacation_line_key.put(
                get_json_value(body_text(packet), QStringLiteral("line_date")));
            r.Fvacation_answered.put(true);
            break;
        case NS_STATUS_TRANS_LANG:
            r.Frecv_trans_lang.put(get_ns_text(packet, 196, 8));
            break;
        case NS_HOT_MESSAGE:
            if (packet.size() >= 16)
                r.Fhot.put({get_ns_text(packet, 16, 60), get_ns_int32(packet, 8),
                            get_ns_int32(packet, 12)});
            break;
        case NS_RECV_BLOCK_LIST:
            store_lists(ns, packet);
            break;
        case NS_READ_DELETE_ALL:
            r.Fsalert_result.put(QStringLiteral("END"));
            break;
        case 4654:
        case 4655:
        case 4656:
            store_recommend(ns, command, packet);
            break;
        case NS_USER_MEMO:
            store_memo(ns, packet);
            break;
        case NS_CHAT_LINEKEY_RESPONSE:
            // The rooms and views it changes belong to the main thread.
            ns.add_msg_data(command, int(packet.size()), packet);
            break;
        default:
            break;
    }
}

void recieved_recommend_list_change(const QByteArray& packet, TNY_recommend_list& list) {
    const int command = get_ns_int32(packet, 0);
    const QString json = body_text(packet);
    if (get_json_value(json, QStringLiteral("result")) != QStringLiteral("100")) return;
    const QString key = get_json_value(json, QStringLiteral("answer_id"));
    if (command == 4656)
        list.update_recommend(key, get_json_value(json, QStringLiteral("keyword")), {},
                              QStringLiteral("UPDATE"),
                              get_json_value(json, QStringLiteral("answer_content")));
    else if (command == 4655)
        list.delete_recommend(key);
}

void recieved_check_msg_callback(TNY_ns_packet_object& ns, const QByteArray& packet) {
    ns.Replies.Fcheck_msg_result.put(get_json_value(body_text(packet), QStringLiteral("result")));
}

void apply_common_json_result(TNY_ns_packet_object& ns, const QString& json, const QString& name) {
    if (name != QStringLiteral("JOIN_OPEN_CHAT")) return;
    ns.Replies.Fopenchat.put({get_json_value(json, QStringLiteral("result")),
                              get_json_value(json, QStringLiteral("room_key"))});
}
