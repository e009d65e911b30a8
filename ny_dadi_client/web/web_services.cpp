// The outside web services (see web_services.h).
#include "web/web_services.h"

#include <QDateTime>
#include <QUrlQuery>
#include <nlohmann/json.hpp>

#include "config/dadi_config.h"
#include "config/small_lists.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "fetch/fetch_client.h"
#include "net/http_client.h"
#include "net/net_options.h"
#include "ns/ns_commands.h"

namespace {

using Json = nlohmann::ordered_json;

QByteArray utf8(const QString& text) {
    return text.toUtf8();
}

std::string s(const QString& text) {
    return text.toStdString();
}

QString text_of(const Json& j, const char* name) {
    const auto it = j.find(name);
    if (it == j.end()) return {};
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    if (it->is_number() || it->is_boolean()) return QString::fromStdString(it->dump());
    return {};
}

Json parse(const QByteArray& body) {
    return Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
}

TNY_http_request json_request(const QString& method, const QString& url, int timeout_ms) {
    TNY_http_request r = outside_request(method, url, timeout_ms);
    r.headers.append(QPair<QByteArray, QByteArray>{"Accept", "application/json"});
    r.headers.append(QPair<QByteArray, QByteArray>{"Accept-Charset", "utf-8"});
    r.headers.append(
        QPair<QByteArray, QByteArray>{"Content-Type", "application/json; charset=utf-8"});
    return r;
}

QString web_server() {
    const auto c = config();
    return QLatin1String(c->Env_use_ssl_handler ? "https://" : "http://") + c->Env_http_ip +
           QLatin1Char(':') + QString::number(c->Env_http_port);
}

QString trimmed_host(const QString& host) {
    QString h = host.trimmed();
    while (h.endsWith(u'/')) h.chop(1);
    return h;
}

}  // namespace

TNY_zoom_hosts& zoom_hosts() {
    static TNY_zoom_hosts hosts;
    return hosts;
}

TNY_zoom_list& zoom_account_pool() {
    static TNY_zoom_list pool;
    return pool;
}

QString PL_conference(const QString& owner_id, const QString& title, const QString& nick_name,
                      QString& cast_code, const QString& password) {
    if (owner_id.isEmpty() || title.isEmpty()) return {};
    cast_code = owner_id + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("castCode"), cast_code);
    form.addQueryItem(QStringLiteral("castId"), owner_id);
    form.addQueryItem(QStringLiteral("castTitle"), title);
    form.addQueryItem(QStringLiteral("nickName"), nick_name);
    form.addQueryItem(QStringLiteral("castPath"), QStringLiteral("1"));
    if (!password.isEmpty()) form.addQueryItem(QStringLiteral("store"), password);
    TNY_http_request r = json_request(
        QStringLiteral("POST"),
        trimmed_host(config()->Env_conference_create_url) + QStringLiteral("/startBroadCast"),
        5000);
    r.headers.removeLast();
    r.headers.append(
        QPair<QByteArray, QByteArray>{"Content-Type", "application/x-www-form-urlencoded"});
    // Every value percent-encoded, "+" and "&" included.
    QStringList pairs;
    for (const auto& [name, value] : form.queryItems(QUrl::FullyDecoded))
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' +
                                     QUrl::toPercentEncoding(value));
    r.body = pairs.join(u'&').toLatin1();
    const TNY_http_result reply = http_perform_here(r);
    if (!reply.ok) {
        add_log(QStringLiteral("[PL_conference] ") + reply.error_text, 1);
        return {};
    }
    const Json j = parse(reply.body);
    return j.is_object() && !text_of(j, "message").isEmpty() ? cast_code : QString();
}

void PL_zoom_account_list(TNY_zoom_list& pool, const QString& org_code, const QString& group_code) {
    Json body;
    body["org_group_code"] = s(org_code);
    body["class_group_code"] = s(group_code);
    TNY_http_request r = json_request(QStringLiteral("POST"),
                                      web_server() + QStringLiteral("/zoom/account/list"), 3000);
    r.body = QByteArray::fromStdString(body.dump(-1, ' ', true));
    const TNY_http_result reply = http_perform_here(r);
    const Json list = reply.success() ? parse(reply.body) : Json();
    if (!list.is_array()) {
        add_log(QStringLiteral("[PL_zoom_account_list] Exception no account list (%1)")
                    .arg(reply.status),
                3);
        return;
    }
    for (const Json& e : list) {
        if (!e.is_object()) continue;
        const QString id = text_of(e, "zoom_id"), client_id = text_of(e, "client_id"),
                      secret = text_of(e, "client_secret");
        QString group;
        if (const auto g = e.find("groups"); g != e.end() && g->is_array() && !g->empty())
            group = text_of((*g)[0], "class_group_name");
        if (id.isEmpty() || client_id.isEmpty() || secret.isEmpty()) continue;
        pool.add_zoom_id(id, text_of(e, "account_id"), group, client_id, secret);
    }
}

QString PL_zoom_account_get_access_token(const TNY_zoom& account, QString& token) {
    token.clear();
    add_log(QStringLiteral("[PL_zoom_account_get_access_token] zoom_id=") + account.zoom_id, 3);
    TNY_http_request r = json_request(QStringLiteral("POST"),
                                      trimmed_host(zoom_hosts().oauth) + "/oauth/token", 3000);
    r.headers.removeLast();
    r.headers.append(
        QPair<QByteArray, QByteArray>{"Content-Type", "application/x-www-form-urlencoded"});
    r.headers.append(
        {"Authorization",
         "Basic " + (utf8(account.client_id) + ':' + utf8(account.client_secret)).toBase64()});
    r.body =
        "grant_type=account_credentials&account_id=" + QUrl::toPercentEncoding(account.account_id);
    const TNY_http_result reply = http_perform_here(r);
    const Json j = reply.success() ? parse(reply.body) : Json();
    if (!j.is_object()) {
        add_log(QStringLiteral("[PL_zoom_account_get_access_token] Exception=>no token (%1)")
                    .arg(reply.status),
                3);
        return {};
    }
    token = text_of(j, "access_token");
    return token;
}

bool PL_zoom_account_status(const QString& zoom_id, const QString& token) {
    add_log(QStringLiteral("[PL_zoom_account_status] zoom_id=") + zoom_id, 3);
    TNY_http_request r = json_request(QStringLiteral("GET"),
                                      trimmed_host(zoom_hosts().api) + "/v2/users/" +
                                          QUrl::toPercentEncoding(zoom_id) + "/meetings?type=live",
                                      3000);
    r.headers.append(QPair<QByteArray, QByteArray>{"Authorization", "Bearer " + utf8(token)});
    const TNY_http_result reply = http_perform_here(r);
    const Json j = reply.success() ? parse(reply.body) : Json();
    if (!j.is_object()) {
        add_log(
            QStringLiteral("[PL_zoom_account_status] Exception=>no reply (%1)").arg(reply.status),
            3);
        return false;
    }
    const auto meetings = j.find("meetings");
    if (meetings == j.end() || !meetings->is_array()) return false;
    add_log(
        QStringLiteral("[PL_zoom_account_status] %1 live=%2").arg(zoom_id).arg(meetings->size()),
        3);
    return !meetings->empty();
}

void PL_zoom_account_check(TNY_zoom_list& pool) {
    for (int i = 0; i < pool.Count(); ++i) {
        TNY_zoom* a = pool.Items(i);
        add_log(QStringLiteral("[PL_zoom_account_check] zoom_id=") + a->zoom_id, 3);
        QString token;
        PL_zoom_account_get_access_token(*a, token);
        if (token.isEmpty()) {
            a->status = QStringLiteral("ERROR");
            continue;
        }
        a->access_token = token;
        a->status = PL_zoom_account_status(a->zoom_id, token) ? QStringLiteral("USE")
                                                              : QStringLiteral("NO_USE");
    }
}

QString PL_zoom_create(const QString& kind, const QString& title, const QString& zoom_user,
                       const QString& token, const QString& own_email, const QString& own_id,
                       QString& start_url, QString& join_url) {
    start_url.clear();
    join_url.clear();
    const QString user = zoom_user.isEmpty() ? own_email : zoom_user;
    if (token.isEmpty()) return QStringLiteral("NO_ACCOUNT");
    const QString api = trimmed_host(zoom_hosts().api);
    Json body;
    QString url;
    const bool meet = kind == QLatin1String("CREATE_MEET");
    if (meet) {
        url = api + "/v2/users/" + QUrl::toPercentEncoding(user) + "/meetings";
        body["topic"] = s(title);
        body["type"] = "1";
        body["duration"] = "60";
        body["timezone"] = "Asia/Seoul";
    } else if (kind == QLatin1String("CREATE_USER")) {
        url = api + "/v2/users";
        body["action"] = "custCreate";
        body["user_info"] = {
            {"email", s(own_email)}, {"first_name", s(own_id)}, {"last_name", ""}, {"type", 1}};
    } else {
        return {};
    }
    TNY_http_request r = json_request(QStringLiteral("POST"), url, 5000);
    r.headers.append(QPair<QByteArray, QByteArray>{"Authorization", "Bearer " + utf8(token)});
    r.body = QByteArray::fromStdString(body.dump(-1, ' ', true));
    const TNY_http_result reply = http_perform_here(r);
    if (!reply.ok) return {};
    const Json j = parse(reply.body);
    if (meet) {
        if (!reply.success()) return {};
        // The callers strip the quotes and the "\/" escapes of the JSON form.
        if (j.is_object()) {
            if (const auto it = j.find("join_url"); it != j.end())
                join_url = QString::fromStdString(it->dump());
            if (const auto it = j.find("start_url"); it != j.end())
                start_url = QString::fromStdString(it->dump());
        }
        return QString::fromUtf8(reply.body);
    }
    if (!j.is_object()) return {};
    return !text_of(j, "id").isEmpty() || text_of(j, "code") == u"1005" ? QStringLiteral("TRUE")
                                                                        : QString();
}

bool read_summary_line_key(const QString& answer, QString& line_key) {
    const Json j = Json::parse(answer.toStdString(), nullptr, false);
    if (!j.is_object() || text_of(j, "result") != u"100") return false;
    line_key = text_of(j, "search_linekey");
    return true;
}

bool PL_ai_chat_search_read_linekey(QString& line_key, const QString& room_key,
                                    const QString& chat_gubun) {
    Json p = Json::object();
    p["user_id"] = own_user_id().toStdString();
    p["room_key"] = room_key.toStdString();
    p["chat_gubun"] = chat_gubun.toStdString();
    const QString json = QString::fromStdString(p.dump());
    add_log(QStringLiteral("[PL_ai_chat_search_read_linekey] Start - ") + json, 0);
    TNY_fetch_packet_object client;
    client.command = 25038;
    client.set_user_id(own_user_id());
    client.sqlDBKind = server_db_kind();
    client.sqlParams << json;
    try {
        if (!client.Execute() || client.OccursError) return false;
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[PL_ai_chat_search_read_linekey] ") + QString::fromUtf8(e.what()),
                0);
        return false;
    }
    return read_summary_line_key(client.result_value, line_key);
}

bool PL_auto_translate(TNY_ns_packet_object& ns, bool use, const QString& room_key,
                       const QString& target) {
    return send_set_trans_lang(ns, use, room_key, target);
}
