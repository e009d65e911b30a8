// Link alerts arriving on the main window, the link unread count and the JSON commands about
// alert systems and read or deleted alerts.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "chatlines/chat_line_data.h"
#include "config/alert_groups.h"
#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/schedules.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "dispatch/arrival.h"
#include "localdb/link_alert_store.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "messages/window_calls.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "ns/link_alert_packet.h"
#include "ns/ns_client.h"
#include "ns/ns_requests.h"

namespace {

constexpr int kPhoneAlertText = 2482, kPhoneCatchText = 2484, kAllSystems = 8000887;
constexpr int kConfirmOnServer = 4820, kReadNews = 100030;

// The notice fields of a "CNO_NOTIFICATION_NOTI" alert.
struct TNoti {
    QString pid, type, gubun, code, subject, contents, param_data, fwd_url;
};

QString no_blanks(QString text) {
    return text.remove(QLatin1Char(' '));
}

bool empty_stamp(const QString& stamp) {
    return stamp.trimmed().isEmpty() || stamp == QLatin1String("00000000000000000");
}

QString option(const TNY_info_message_record& m, const char* key) {
    return find_key_value(m.link_opt, QLatin1String(key), QStringLiteral(","), QStringLiteral("="))
        .trimmed();
}

QJsonObject json_object(const QString& json) {
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

bool result_ok(const QJsonObject& o) {
    return o.value(QLatin1String("result")).toVariant().toString() == QLatin1String("100");
}

// The text of a link line: line breaks kept, every tag removed.
QString line_text(QString html) {
    static const QRegularExpression breaks(QStringLiteral("<br\\s*/?>|\\\\n"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    html.replace(breaks, QStringLiteral("\n"));
    return html.remove(tags);
}

TNoti read_noti(const QString& contents, const QString& parsed_type) {
    TNoti n;
    n.type = parsed_type;
    const QJsonObject o = json_object(contents);
    const QJsonObject sso = o.value(QLatin1String("sso_data")).toObject();
    n.fwd_url = sso.value(QLatin1String("forwardUrl")).toString();
    const QJsonObject params = sso.value(QLatin1String("paramData")).toObject();
    QStringList pairs;
    for (auto it = params.begin(); it != params.end(); ++it)
        pairs << it.key() + u'=' + it.value().toVariant().toString().remove(QLatin1Char('\\'));
    n.param_data = pairs.join(QLatin1Char('&'));
    const auto text = [&](const char* key) { return o.value(QLatin1String(key)).toString(); };
    n.pid = text("noti_process_id");
    if (o.contains(QLatin1String("noti_type"))) n.type = text("noti_type");
    n.gubun = text("noti_type_name");
    n.code = text("noti_code_name");
    n.subject = text("noti_title");
    n.contents = text("noti_content");
    return n;
}

// Whether a new line shows under the link tab's filters.
bool line_visible(const TNY_arrival_calls& calls, const TNY_info_message_record& m) {
    const QString system = calls.link_system_filter ? calls.link_system_filter() : QString();
    const QString level = calls.link_type_filter ? calls.link_type_filter() : QString();
    bool visible = true;
    if (!system.isEmpty())
        visible = system == m.sysname;
    else if (!level.isEmpty())
        visible = level == m.alert_level;
    const QString find = calls.link_find_text ? calls.link_find_text() : QString();
    return visible && (find.isEmpty() || m.subject.contains(find) || m.url.contains(find));
}

TNY_contacts_item* contact_of(const QString& id) {
    const auto& get = chat_window_calls().main.get_contacts_item_userid;
    return get ? get(id, false) : find_contacts_item_of_id(id);
}

}  // namespace

QString link_popup_url(const QString& url, const QString& forward_url, const QString& param_data,
                       const QString& own_id, const QString& key, const QString& local_stamp) {
    if (forward_url.isEmpty()) return url;
    QString plain =
        QStringLiteral("reqTime=%1&cmpId=%2&empNo=%3&forwardUrl=%4")
            .arg(local_stamp, own_id.left(2), own_id.mid(2), url_encode_path(forward_url));
    if (!param_data.isEmpty()) plain += u'&' + param_data;
    return url + u'?' + url_encode_path(url_encode_path(aes_cbc_encrypt_text(key.toUtf8(), plain)));
}

void PL_recieved_link_alert(int command, const QByteArray& packet, bool left_msg) {
    TNY_arrival_calls& calls = arrival_calls();
    TNY_info_message_record m = recieved_new_link_alert(command, packet, left_msg);
    add_log(QStringLiteral("[ALERT]-[MULTI-LANG] system name[%1] subject[%2]")
                .arg(m.sysname, m.subject),
            left_msg ? 3 : 0);
    if (m.msg_result == QLatin1String("ERROR")) return;
    const auto c = config();
    if (!c->Env_recv_alert) {
        add_log(QStringLiteral("[ALERT-NO_RECV_ALERT]-[MULTI-LANG] system name[%1] subject[%2]")
                    .arg(m.sysname, m.subject),
                3);
        return;
    }
    int list_kind = utvk_link;
    bool no_save = false;
    TNY_contacts_item* sender = nullptr;
    const QString system = no_blanks(m.sysname);
    const bool alert_phone = !c->Env_send_ipphone_alert_sysname.isEmpty() &&
                             system == no_blanks(c->Env_send_ipphone_alert_sysname);
    const bool catch_phone = !c->Env_send_ipphone_catch_sysname.isEmpty() &&
                             system == no_blanks(c->Env_send_ipphone_catch_sysname);
    if (alert_phone || catch_phone) {
        if (c->Env_send_iphone_use_state) return;
        list_kind = utvk_phone_recv;
        const QString number = keep_dial_chars(m.subject);
        // The contact of that number, when one has it, becomes the sender.
        bool found = false;
        if (TNY_contacts_item* who = find_contacts_item(found, number, usc_phone); who && found) {
            sender = who;
            m.send_id = who->user_id;
        }
        m.subject = dictionary_text(alert_phone ? kPhoneAlertText : kPhoneCatchText) +
                    QStringLiteral(" : ") + format_phone_number(c->Env_user_no_format_tel, number);
        m.contents.clear();
        m.decypt_content.clear();
        m.srh_contents.clear();
        m.url = c->Env_use_inout_box_web_url;
        m.link_opt = c->Env_use_inout_box_web_url_opt;
    }

    if (m.action == QLatin1String("READ")) {
        if (calls.find_link_line) PL_link_confirm(calls.find_link_line(m.msg_key));
        return;
    }
    if (m.action == QLatin1String("DELETE")) {
        PG_push_work_message(DATA_VELMOR_DELETE_RECV_MSG, nullptr, m.msg_key);
        return;
    }
    if (m.action == QLatin1String("READ_COUNT")) return;

    if (m.url.isEmpty()) m.url = QStringLiteral("NO_URL");
    const bool special = option(m, "SP") == QLatin1String("S");
    if (special) m.read_date = get_utc_now_stamp();
    const bool own_window = option(m, "FORM_KIND") == QLatin1String("VELMOR");
    if (option(m, "NO_SAVE") == QLatin1String("Y")) {
        no_save = true;
        m.read_date = get_utc_now_stamp();
    }
    const bool stored_kind = command == 9001 || command == 9002;
    if ((stored_kind && m.action == QLatin1String("NOTICE")) ||
        m.action == QLatin1String("DELETE_NOTICE")) {
        const QString db_key = option(m, "DB_KEY");
        if (!db_key.isEmpty()) m.msg_key = db_key;
    }
    TNoti noti;
    if (m.action == QLatin1String("CNO_NOTIFICATION_NOTI")) noti = read_noti(m.contents, {});
    add_log(QStringLiteral("[ALERT]-[%1(%2)] system name[%3] send id[%4] send name[%5] key[%6] "
                           "subject[%7] url[%8] option[%9]")
                .arg(m.action)
                .arg(command)
                .arg(m.sysname, m.send_id, m.send_name, m.msg_key, m.subject, m.url, m.link_opt),
            0);
    if (empty_stamp(m.recv_date)) m.recv_date = get_utc_now_stamp(true);

    TNYChatLineInfo* line = nullptr;
    if (stored_kind && !no_save) {
        if (m.action == QLatin1String("DELETE_NOTICE")) {
            PL_link_unread_count(-1);
            if (calls.clear_notice_views) calls.clear_notice_views();
            if (calls.news_visible && calls.news_visible())
                add_dadi_schedule(kReadNews, QStringLiteral("뉴스 다시읽기"),
                                  int(QDateTime::currentMSecsSinceEpoch() % 30),
                                  {QStringLiteral("DELETE")});
            return;
        }
        db_save_link_data(m);
        PL_link_unread_count(1);
        if (!sender) sender = contact_of(m.send_id);
        line = calls.append_inout_view ? calls.append_inout_view(m, list_kind) : nullptr;
        if (line) {
            add_log(
                QStringLiteral("[PL_recieved_link_alert] PL_append_inout_view.(%1)").arg(m.subject),
                0);
            line->Linekey = m.msg_key;
            line->extra_w().Value1 = m.sysname;
            line->extra_w().Value2 = m.action;
            line->extra_w().Value3 = m.subject;
            line->extra_w().Value4 = m.link_opt;
            line->extra_w().Value5 = m.alert_level;
            line->read_user_ids = m.recvids;
            line->url = m.url;
            line->extra_w().html = line_text(m.contents);
            if (calls.add_link_line) calls.add_link_line(line, line_visible(calls, m));
        }
    }
    // An "EGC" notice opens in the program's own window from a line of its own.
    std::unique_ptr<TNYChatLineInfo> egc_line;
    const bool egc = noti.type == QLatin1String("EGC");
    if (egc) {
        add_log(QStringLiteral("[PL_recieved_link_alert] create lineinfos.(%1)").arg(m.subject), 0);
        egc_line = std::make_unique<TNYChatLineInfo>();
        egc_line->Linekey = noti.pid;
        egc_line->extra_w().Value3 = noti.subject;
        egc_line->extra_w().Value1 = noti.gubun;
        egc_line->extra_w().Value2 = noti.code;
        egc_line->read_user_ids = m.recvids;
        egc_line->url = m.url;
        egc_line->extra_w().html = noti.contents;
    }

    const TNY_alert_info* info = alert_list().find_alert(m.sysname, m.sysname);
    const bool quiet_level =
        info &&
        (info->alert_type == QLatin1String("0") || info->alert_type == QLatin1String("2")) &&
        m.alert_level == QLatin1String("C");
    const bool shown = calls.shows_buddy_or_lock && calls.shows_buddy_or_lock();
    if (!shown || left_msg || quiet_level || command == 9004 || command == 9005) {
        add_log(QStringLiteral("[ALERT]-[NO POPUP-MAIN_WORK_CONNECT] system name[%1] subject[%2]")
                    .arg(m.sysname, m.subject),
                0);
        return;
    }
    const auto open = [&](TNYChatLineInfo* l, const QString& key, int mode) {
        if (calls.show_recv_msg_form) calls.show_recv_msg_form(l, uark_link, key, mode);
    };
    if (special || egc) {
        if (!own_window && !egc) {
            if (calls.run_explorer) calls.run_explorer(m.url, m.link_opt, QStringLiteral("GET"));
        } else {
            open(egc ? egc_line.get() : line, egc ? noti.pid : m.msg_key, 0);
        }
    } else if (option(m, "SP") == QLatin1String("FC") && stored_kind && !no_save) {
        open(line, m.msg_key, 0);
    } else if (stored_kind) {
        if (!sender) sender = contact_of(m.send_id);
        if (calls.set_popup_icon) calls.set_popup_icon(noti.type == QLatin1String("IMPT"));
        const QString url =
            link_popup_url(m.url, noti.fwd_url, noti.param_data, own_user_id(), c->Env_link_sso_key,
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")));
        if (calls.alert_link)
            calls.alert_link(sender, m.sysname, noti.type, url, noti.gubun, m.send_name, m.msg_key,
                             m.subject, [](const QString& key, const QString& url) {
                                 if (TNY_dadi_config::get_program_lock())
                                     PG_push_work_message(DATA_VELMOR_SHOW_FOREGROUND, nullptr);
                                 else
                                     PG_push_work_message(DATA_VELMOR_OPEN_LINK_ALERT, nullptr, key,
                                                          url);
                             });
    }
    if (is_popup_allowed()) {
        const int opt = c->get_link_open_window_opt();
        if (opt == 0 || opt == 1) open(line, m.msg_key, opt == 0 ? 1 : 0);
    }
    if (c->Env_recv_alert_new_sound && !left_msg && calls.play_sound)
        calls.play_sound(QStringLiteral("nyx_alarm.wav"), 3000);
}

void PL_link_unread_count(int change) {
    if (config()->Env_use_save_server_alert && change > 0) return;
    TUnReadCountRecord& counts = unread_counts();
    counts.link_count = std::max(0, counts.link_count + change);
    if (arrival_calls().refresh_counts) arrival_calls().refresh_counts();
}

void PL_link_confirm(TNYChatLineInfo* line) {
    if (!line || line->unread_count <= 0) return;
    TNY_arrival_calls& calls = arrival_calls();
    if (config()->Env_use_save_server_alert) {
        if (TNY_ns_packet_object* ns = ns_client()) {
            QJsonObject o;
            o.insert(QStringLiteral("user_id"), own_user_id());
            o.insert(QStringLiteral("gubun"), QStringLiteral("confirm"));
            o.insert(QStringLiteral("alert_keys"), QJsonArray{line->Linekey});
            send_json_cmd_packet(
                *ns, kConfirmOnServer,
                QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
        }
        return;
    }
    line->unread_count = 0;
    if (db_update_link_confirm(line->Linekey)) {
        PL_link_unread_count(-1);
        if (calls.repaint_link_list) calls.repaint_link_list();
    }
    if (calls.refresh_counts) calls.refresh_counts();
    if (calls.sync_link_btn) calls.sync_link_btn();
}

void PL_read_local_link_count() {
    unread_counts().link_count = db_get_local_link_count();
}

void PL_recieved_allow_link_list(const QString& json) {
    TNY_alert_list& list = alert_list();
    list.ClearAll();
    QStringList names{dictionary_text(kAllSystems)};
    const QJsonObject o = json_object(json);
    if (result_ok(o)) {
        const QJsonObject systems = o.value(QLatin1String("system")).toObject();
        for (auto it = systems.begin(); it != systems.end(); ++it) {
            const QString name = QString(it.key()).remove(QLatin1Char('"'));
            list.add_alert(name, name, false,
                           it.value().toVariant().toString().remove(QLatin1Char('"')), 0, {});
            names << name;
        }
    }
    if (arrival_calls().set_link_systems) arrival_calls().set_link_systems(names);
}

void PL_recieved_allow_link_set(const QString& json) {
    const QJsonObject o = json_object(json);
    if (!result_ok(o)) return;
    const QString system = o.value(QLatin1String("system")).toString();
    const QString state = o.value(QLatin1String("state")).toVariant().toString();
    alert_list().update_alert_type(system, state);
    if (arrival_calls().settings_link_config) arrival_calls().settings_link_config(system, state);
}

void PL_received_confirm_link(const QString& json) {
    TNY_arrival_calls& calls = arrival_calls();
    const QJsonObject o = json_object(json);
    if (!result_ok(o)) return;
    const QString gubun = o.value(QLatin1String("gubun")).toString();
    bool reload = false, read = false;
    for (const QJsonValue& v : o.value(QLatin1String("alert_keys")).toArray()) {
        TNYChatLineInfo* line = calls.find_link_line ? calls.find_link_line(v.toString()) : nullptr;
        if (!line) continue;
        if (gubun == QLatin1String("confirm") && line->unread_count != 0) {
            line->unread_count = 0;
            read = true;
        }
        if (gubun == QLatin1String("delete")) reload = true;
    }
    if (reload && calls.reload_link_list) calls.reload_link_list();
    // The rows' unread marks go with the update that changed them.
    if (read && !reload && calls.repaint_link_list) calls.repaint_link_list();
    if (calls.link_box_confirm) calls.link_box_confirm(json);
}

void PL_received_confirm_link_all(const QString& json, const QString& shown_system) {
    TNY_arrival_calls& calls = arrival_calls();
    const QJsonObject o = json_object(json);
    if (!result_ok(o)) return;
    const QString system = o.value(QLatin1String("system")).toString();
    if ((system == QLatin1String("ALL") || system == shown_system) && calls.reload_link_list)
        calls.reload_link_list();
    if (calls.link_box_confirm) calls.link_box_confirm(json);
}
