// The small command records of the notification client and their senders.
#include "ns/ns_commands.h"

#include <QDir>
#include <QFileInfo>

#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/token_strings.h"
#include "net/command_codes.h"
#include "ns/ns_client.h"
#include "ns/ns_records.h"

namespace {

bool not_connected(TNY_ns_packet_object& ns, const char* name) {
    if (ns.Connected()) return false;
    ns.report_not_connected(QLatin1String(name));
    return true;
}

// Own id (w 50) and a trimmed text after it: the layout of 4610, 3022 and send_user_data.
QByteArray make_user_text_packet(int command, const QString& own_id, const QString& text) {
    const QByteArray bytes = trim_text(text).toUtf8();
    QByteArray record = make_ns_record(command, 60);
    put_ns_int32(record, 4, 60 + int(bytes.size()));
    put_ns_text(record, 8, own_id, 50);
    return record + bytes;
}

// The reasons a buddy-list packet is refused; false (reported) when one applies.
bool buddy_packet_ok(TNY_ns_packet_object& ns, const char* name, const QString& xml) {
    const QString who = QLatin1String(name);
    if (ns.user_id().isEmpty()) {
        ns.DoError(who + QStringLiteral(" : The user id field is empty."), uep_error);
        return false;
    }
    if (trim_text(xml).isEmpty()) {
        ns.DoError(who + QStringLiteral(" : It do not exist the buddy data to save."), uep_error);
        return false;
    }
    return true;
}

}  // namespace

bool send_set_trans_lang(TNY_ns_packet_object& ns, bool use, const QString& room_key,
                         const QString& target_lang) {
    QByteArray record = make_ns_record(NS_SET_TRANS_LANG, 208);
    put_ns_text(record, 8, ns.user_id(), 59);
    put_ns_text(record, 68, room_key, 127);
    put_ns_text(record, 196, use ? target_lang : QString(), 7);
    put_ns_int32(record, 204, use ? 1 : 0);
    return ns.add_send_data(NS_SET_TRANS_LANG, record);
}

bool send_reaction(TNY_ns_packet_object& ns, const QString& room_key, const QString& line_key,
                   const QString& reaction, const QString& send_date, const QString& gubun,
                   const QString& target_ids, const QString& chat_kind) {
    const int command = chat_kind == QStringLiteral("open")    ? NS_REACTION_OPEN
                        : chat_kind == QStringLiteral("agile") ? NS_REACTION_AGILE
                                                               : NS_REACTION;
    const QByteArray ids = target_ids.toUtf8();
    QByteArray record = make_ns_record(command, 368);
    put_ns_int32(record, 4, 368 + int(ids.size()));
    put_ns_text(record, 8, room_key, 127);
    put_ns_text(record, 136, line_key, 127);
    put_ns_text(record, 264, ns.user_id(), 59);
    put_ns_text(record, 324, reaction, 7);
    put_ns_text(record, 332, send_date, 19);
    put_ns_text(record, 352, gubun, 7);
    put_ns_int32(record, 360, int(ids.size()));
    return ns.add_send_data(command, record + ids);
}

bool send_custom_json_data(TNY_ns_packet_object& ns, const QString& target_id,
                           const QString& data) {
    const QByteArray a = target_id.toUtf8(), b = data.toUtf8();
    QByteArray record = make_ns_record(NS_CUSTOM_JSON_DATA, 76);
    put_ns_int32(record, 4, 76 + int(a.size() + b.size()));
    put_ns_text(record, 8, ns.user_id(), 59);
    put_ns_int32(record, 68, int(a.size()));
    put_ns_int32(record, 72, int(b.size()));
    return ns.add_send_data(NS_CUSTOM_JSON_DATA, record + a + b);
}

bool send_favor_message(TNY_ns_packet_object& ns, const QString& line_key, const QString& type,
                        const QString& action) {
    const QByteArray key = line_key.toUtf8();
    QByteArray record = make_ns_record(NS_FAVOR_MESSAGE, 88);
    put_ns_int32(record, 4, 88 + int(key.size()));
    put_ns_text(record, 8, ns.user_id(), 59);
    put_ns_text(record, 68, type, 7);
    put_ns_text(record, 76, action, 7);
    put_ns_int32(record, 84, int(key.size()));
    return ns.add_send_data(NS_FAVOR_MESSAGE, record + key);
}

bool send_notify_friends(TNY_ns_packet_object& ns, const QString& ids) {
    return ns.add_send_data(NS_NOTIFY_FRIENDS, make_ns_text_packet(NS_NOTIFY_FRIENDS, ids));
}

bool send_change_buddy(TNY_ns_packet_object& ns, const QString& xml) {
    if (!buddy_packet_ok(ns, "send_change_buddy", xml)) return false;
    return ns.add_send_data(NS_CHANGE_BUDDY,
                            make_user_text_packet(NS_CHANGE_BUDDY, ns.user_id(), xml));
}

bool save_buddy_data(TNY_ns_packet_object& ns, const QString& xml, bool direct) {
    if (not_connected(ns, "save_buddy_data")) return false;
    if (!buddy_packet_ok(ns, "save_buddy_data", xml)) return false;
    const QByteArray packet = make_user_text_packet(NS_SAVE_BUDDY_DATA, ns.user_id(), xml);
    if (direct) return ns.send_data(NS_SAVE_BUDDY_DATA, packet.constData(), int(packet.size()));
    return ns.add_send_data(NS_SAVE_BUDDY_DATA, packet);
}

bool send_user_data(TNY_ns_packet_object& ns, int command, const QString& text) {
    if (not_connected(ns, "send_user_data")) return false;
    if (ns.user_id().isEmpty()) {
        ns.DoError(QStringLiteral("send_user_data : The user id field is empty."), uep_error);
        return false;
    }
    return ns.add_send_data(command, make_user_text_packet(command, ns.user_id(), text));
}

bool req_deputy_user_list(TNY_ns_packet_object& ns) {
    if (not_connected(ns, "req_deputy_user_list")) return false;
    QByteArray record = make_ns_record(4254, 64);
    put_ns_text(record, 8, ns.user_id(), 50);
    return ns.add_send_data(4254, record);
}

bool send_delete_link(TNY_ns_packet_object& ns, const QString& key) {
    if (not_connected(ns, "send_delete_msg")) return false;
    const QByteArray bytes = key.toUtf8();
    QByteArray record = make_ns_record(NS_DELETE_LINK, 72);
    put_ns_int32(record, 4, 72 + int(bytes.size()));
    put_ns_text(record, 8, ns.user_id(), 59);
    put_ns_int32(record, 68, int(bytes.size()));
    return ns.add_send_data(NS_DELETE_LINK, record + bytes);
}

bool send_custom_link(TNY_ns_packet_object& ns, const QString& term, const QString& system_name,
                      const QString& gubun) {
    if (not_connected(ns, "send_delete_msg")) return false;
    QByteArray record = make_ns_record(NS_CUSTOM_LINK, 120);
    put_ns_int32(record, 8, term.trimmed().toInt());
    put_ns_text(record, 12, ns.user_id(), 59);
    put_ns_text(record, 72, system_name, 39);
    put_ns_text(record, 112, gubun, 7);
    return ns.add_send_data(NS_CUSTOM_LINK, record);
}

bool send_count_info(TNY_ns_packet_object& ns) {
    if (!ns.Connected()) return false;
    QByteArray record = make_ns_record(NS_USER_COUNT_INFO, 60);
    put_ns_text(record, 8, ns.user_id(), 50);
    return ns.add_send_data(NS_USER_COUNT_INFO, record);
}

// ---- button packages -----------------------------------------------------------------------

QByteArray make_button_request(int command, const QString& code, const QString& version) {
    QByteArray record = make_ns_record(command, 48);
    put_ns_text(record, 8, code, 32);
    put_ns_text(record, 41, version, 5);
    return record;
}

bool send_get_button(TNY_ns_packet_object& ns, TNY_dadi_func_kind kind, const QString& code,
                     const QString& version) {
    const QString dat =
        QDir(folder_tree().buttons_dir)
            .filePath(code + QStringLiteral("_ver_") + version + QStringLiteral(".dat"));
    // Without its unpacked file a version means nothing here: ask for the whole package.
    const QString sent = QFileInfo(dat).isFile() ? version : QString();
    const int command = kind == utfk_func    ? NS_GET_BTN_FUNC
                        : kind == utfk_count ? NS_GET_BTN_COUNT
                                             : NS_GET_BTN_END;
    const char* name = kind == utfk_func    ? "NS_GET_BTN_FUNC"
                       : kind == utfk_count ? "NS_GET_BTN_COUNT"
                                            : "NS_GET_BTN_END";
    add_log(QStringLiteral("send_get_button - %1 : code [%2] ver [%3]")
                .arg(QLatin1String(name), code, sent),
            3);
    return ns.add_send_data(command, make_button_request(command, code, sent));
}

bool send_group_buttons(TNY_ns_packet_object& ns, TNY_dadi_func_kind kind, bool gubun) {
    try {
        const bool func = kind == utfk_func;
        if (func) {
            func_btn_list().clear();
            config()->set_default_func_buttons();
        } else {
            count_btn_list().clear();
        }
        struct TAsk {
            QString code, version;
        };
        std::vector<TAsk> asks;
        const auto c = config();
        const TNY_dadi_button_group_list& groups =
            func ? c->Env_buttons_grp_caption : c->Env_buttons;
        for (const auto& g : groups)
            if (g->Fbtn_kind == kind && (!func || !g->Fbtn_code.isEmpty()))
                asks.push_back({g->Fbtn_code, g->Fbtn_ver});
        // One published change for every group asked, also when a request fails midway.
        QStringList asked;
        const auto clear_new_flags = [&] {
            if (asked.isEmpty()) return;
            update_config([&](TNY_dadi_config& cfg) {
                TNY_dadi_button_group_list& list =
                    func ? cfg.Env_buttons_grp_caption : cfg.Env_buttons;
                for (const QString& code : asked)
                    if (auto* g = list.Find_button(code)) g->Fbtn_new = false;
            });
        };
        for (const TAsk& a : asks) {
            if (!send_get_button(ns, kind, a.code, a.version)) {
                clear_new_flags();
                return false;
            }
            asked << a.code;
        }
        clear_new_flags();
        if (!gubun) return send_get_button(ns, utfk_none, {}, {});
        if (asked.isEmpty()) return send_get_button(ns, kind, {}, {});
        return true;
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[TNY_ns_packet_object.send_group_buttons] ") +
                    QString::fromUtf8(e.what()),
                1);
        return false;
    }
}

void PG_push_work_message(TNY_ns_packet_object& ns, int command, const QString& user_ids,
                          const QString& data) {
    add_log(QStringLiteral("[PG_push_work_message] command = ") + get_data_command_name(command),
            0);
    ns.add_msg_data_work(command, nullptr, user_ids, data, {});
}
