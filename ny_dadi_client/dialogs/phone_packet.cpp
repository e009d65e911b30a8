// Call-control XML documents, their 12003 packets and the phone-control REST requests.
#include "dialogs/phone_packet.h"

#include <nlohmann/json.hpp>

#include "config/dadi_config.h"
#include "config/phone_rules.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "main_context/main_context.h"
#include "model/call_table.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "net/rest_client_work.h"
#include "ns/ns_phone.h"
#include "sound/sound_thread.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString escape_attr(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar ch : value) {
        switch (ch.unicode()) {
            case '&':
                out += QStringLiteral("&amp;");
                break;
            case '<':
                out += QStringLiteral("&lt;");
                break;
            case '>':
                out += QStringLiteral("&gt;");
                break;
            case '"':
                out += QStringLiteral("&quot;");
                break;
            case '\'':
                out += QStringLiteral("&apos;");
                break;
            default:
                out += ch;
        }
    }
    return out;
}

QString empty_element(const QString& indent, const QString& name,
                      const QList<QPair<QString, QString>>& attrs) {
    QString line = indent + QLatin1Char('<') + name;
    for (const auto& [key, value] : attrs)
        line +=
            QLatin1Char(' ') + key + QStringLiteral("=\"") + escape_attr(value) + QLatin1Char('"');
    return line + QStringLiteral(" />") + kCrLf;
}

void send_request(const QString& user_id, TNY_call_request kind,
                  const QList<QPair<QString, QString>>& attrs) {
    const QString xml = call_control_xml(kind, get_ipphone_uid(user_id), attrs);
    TNY_ns_packet_object* ns = ns_client();
    if (!ns) {
        add_log(QStringLiteral("[send_ipphone_data] no notification client"), 1);
        return;
    }
    send_ipphone_data(*ns, IPPHONE_DATA, user_id, xml);
}

// The call id the caller gave, else the current call's; empty when there is neither.
QString call_id_or_current(const QString& call_id, bool& found) {
    found = true;
    if (!call_id.isEmpty()) return call_id;
    TNY_phone_user_data* self = self_phone_user();
    found = self != nullptr;
    return self ? self->call_id : QString();
}

QString dial_number(const QString& number, bool inner, bool manual) {
    const auto c = config();
    QString result;
    QString dest_in;
    check_add_prefix_phone_num(*c, inner, add_local_trunk_dial(*c, number), &result, manual,
                               &dest_in);
    return result;
}

void send_rcc(const char* name, const char* path, const QString& user_id, const char* key,
              const QString& value) {
    if (user_id.isEmpty()) return;
    const auto c = config();
    const int port = c->Env_rcc_port > 0 ? c->Env_rcc_port : 12561;
    TNY_rest_client_work work;
    work.BaseUrl = QStringLiteral("http://%1:%2%3").arg(c->Env_rcc_ip).arg(port).arg(path);
    const nlohmann::json body = {{"user_id", user_id.toStdString()}, {key, value.toStdString()}};
    work.JSONData = QString::fromStdString(body.dump());
    work.ResponseJSON = true;
    work.RowvalueResult = true;
    work.Execute();
    if (work.IsError()) {
        add_log(QStringLiteral("[%1] error - ").arg(QLatin1String(name)) + work.Error, 1);
        return;
    }
    const TNY_dadi_fetch_fields* row = work.GetFields(0);
    const auto reply = nlohmann::json::parse(
        row ? row->FieldString(QStringLiteral("result")).toStdString() : std::string(), nullptr,
        false);
    if (!reply.is_object() || !reply.contains("common") || !reply["common"].is_object()) return;
    const auto& common = reply["common"];
    const auto text = [&](const char* member) {
        if (!common.contains(member)) return QString();
        const auto& v = common[member];
        return v.is_string() ? QString::fromStdString(v.get<std::string>())
                             : QString::fromStdString(v.dump());
    };
    add_log(QStringLiteral("[%1] resultCode=%2, resultMessage=%3")
                .arg(QLatin1String(name), text("resultCode"), text("resultMessage")),
            3);
}

}  // namespace

QString call_control_xml(TNY_call_request kind, const QString& uid,
                         const QList<QPair<QString, QString>>& attrs) {
    static const char* const actions[] = {"state",    "make",  "answer", "clear", "hold",
                                          "retrieve", "sstrf", "pu",     "svc"};
    const bool service = kind == TNY_call_request::state || kind == TNY_call_request::forward;
    const QString root =
        service ? QStringLiteral("ServiceControlReq") : QStringLiteral("CallControlReq");
    const QString indent = QStringLiteral("  ");
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + kCrLf;
    xml += QLatin1Char('<') + root + QLatin1Char('>') + kCrLf;
    xml += empty_element(
        indent, QStringLiteral("trs"),
        {{QStringLiteral("id"),
          kind == TNY_call_request::pickup ? QStringLiteral("1235") : QStringLiteral("1234")}});
    xml += empty_element(indent, QStringLiteral("user"),
                         {{QStringLiteral("uid"), uid},
                          {QStringLiteral("type"), QStringLiteral("MessengerServer")}});
    if (kind == TNY_call_request::forward) {
        xml += indent + QStringLiteral("<svc>") + kCrLf;
        xml += empty_element(indent + indent, QStringLiteral("fwd"), attrs);
        xml += indent + QStringLiteral("</svc>") + kCrLf;
    } else {
        xml += empty_element(indent, QLatin1String(actions[int(kind)]), attrs);
    }
    return xml + QStringLiteral("</") + root + QLatin1Char('>') + kCrLf;
}

QString language_number(const QString& language_name) {
    static const char* const names[] = {"KOREAN",   "ENGLISH", "CHINESE",
                                        "JAPANESE", "RUSSIAN", "VIETNAMESE"};
    const QString upper = language_name.toUpper();
    for (int i = 0; i < 6; ++i)
        if (upper == QLatin1String(names[i])) return QString::number(i);
    return QStringLiteral("0");
}

QString self_user_tel_ipphone() {
    TNY_registry_lock lock;
    return self_contacts_item().user_tel_ipphone;
}

bool is_call_active() {
    const TNY_phone_user_data* self = self_phone_user();
    return self && self->is_call_use();
}

QString get_call_state() {
    const TNY_phone_user_data* self = self_phone_user();
    return self ? self->call_state : QString();
}

QString get_ipphone_uid(const QString& user_id) {
    const QString domain = config()->Env_send_ipphone_domain;
    if (domain.trimmed().isEmpty()) return user_id;
    return user_id + QLatin1Char('@') + domain;
}

void send_service_state() {
    send_request(own_user_id(), TNY_call_request::state,
                 {{QStringLiteral("lang"), language_number(config()->Env_language_name)},
                  {QStringLiteral("destnum"), self_user_tel_ipphone()}});
}

void make_call(const QString& user_id, const QString& number, bool inner, bool manual) {
    if (!config()->Env_send_ipphone_yes) return;
    const QString to = dial_number(number, inner, manual);
    if (to.isEmpty()) return;
    send_request(user_id, TNY_call_request::make,
                 {{QStringLiteral("destnum"), to},
                  {QStringLiteral("inner"), inner ? QStringLiteral("1") : QStringLiteral("0")}});
    add_log(QStringLiteral("[IPPHONE] make_call - to_num : ") + to, 0);
}

void answer_call(const QString& user_id, const QString& call_id) {
    stop_sound();
    send_request(user_id, TNY_call_request::answer, {{QStringLiteral("callid"), call_id}});
}

void clear_call(const QString& user_id, const QString& call_id, const TNY_phone_user_data* record) {
    stop_sound();
    if (TNY_phone_user_data* self = self_phone_user()) self->call_command = QStringLiteral("CLEAR");
    send_request(user_id, TNY_call_request::clear, {{QStringLiteral("callid"), call_id}});
    if (record)
        add_log(QStringLiteral("[DEBUG] clear_call - [phone number : ") + record->phone_num +
                    QStringLiteral("] [call_id : ") + call_id + QLatin1Char(']'),
                0);
}

void hold_call(const QString& user_id, const QString& call_id) {
    bool found = false;
    const QString id = call_id_or_current(call_id, found);
    if (!found) return;
    add_log(QStringLiteral("[HOLD CALL] call_id[") + id + QLatin1Char(']'), 0);
    send_request(user_id, TNY_call_request::hold, {{QStringLiteral("callid"), id}});
}

void retrieve_call(const QString& user_id, const QString& call_id) {
    bool found = false;
    const QString id = call_id_or_current(call_id, found);
    if (!found) return;
    stop_sound();
    add_log(QStringLiteral("[RETRIEVE CALL] call_id[") + id + QLatin1Char(']'), 0);
    send_request(user_id, TNY_call_request::retrieve, {{QStringLiteral("callid"), id}});
}

void single_transfer_call(const QString& user_id, const QString& call_id, const QString& number,
                          bool inner, bool manual) {
    bool found = false;
    const QString id = call_id_or_current(call_id, found);
    if (!found) return;
    send_request(user_id, TNY_call_request::sstrf,
                 {{QStringLiteral("actcallid"), id},
                  {QStringLiteral("trftonum"), dial_number(number, inner, manual)}});
}

void pickup_call(const QString& user_id, const QString& call_id) {
    bool found = false;
    QString id = call_id_or_current(call_id, found);
    if (!found) return;
    const auto c = config();
    if (!c->Env_send_ipphone_pickup_hotkey.isEmpty() && c->Env_send_ipphone_pickup_hotuse)
        id = c->Env_send_ipphone_pickup_hotkey;
    send_request(user_id, TNY_call_request::pickup, {{QStringLiteral("pucallid"), id}});
}

void set_forward_call(const QString& user_id, const QString& number, const QString& act,
                      const QString& inner) {
    send_request(
        user_id, TNY_call_request::forward,
        {{QStringLiteral("act"),
          act == QStringLiteral("on") ? QStringLiteral("true") : QStringLiteral("false")},
         {QStringLiteral("type"), QStringLiteral("all")},
         {QStringLiteral("fwdnum"), dial_number(number, inner == QStringLiteral("1"), true)}});
}

void hold_call_rcc(const QString& user_id, const QString& call_id) {
    send_rcc("hold_call_rcc", "/hold_call", user_id, "callid", call_id);
}

void retrieve_call_rcc(const QString& user_id, const QString& call_id) {
    send_rcc("retrieve_call_rcc", "/retrieve_call", user_id, "callid", call_id);
}

void pickup_call_rcc(const QString& user_id, const QString& dest_number) {
    send_rcc("pickup_call_rcc", "/pick_up", user_id, "dest_number", dest_number);
}
