// The small web calls and the SMS verification step.
#include "web/rest_web_calls.h"

#include <openssl/crypto.h>

#include <nlohmann/json.hpp>

#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/common_helpers_html.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "net/http_client.h"
#include "net/rest_client_work.h"

namespace {

using Json = nlohmann::ordered_json;

QString base_address() {
    const auto c = config();
    return QLatin1String("http://") + c->Env_http_ip + QLatin1Char(':') +
           QString::number(c->Env_http_port);
}

QString json_text(const Json& json) {
    return QString::fromStdString(json.dump());
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

bool answered(const TNY_rest_client_work& work) {
    return work.StatusCode() >= 200 && work.StatusCode() <= 299;
}

// The whole reply body; empty on failure.
QString call_raw(const QString& url, const QString& body, const QString& method = "POST") {
    TNY_rest_client_work work;
    work.BaseUrl = url;
    work.Method = method;
    work.JSONData = body;
    work.RowvalueResult = true;
    work.Execute();
    const TNY_dadi_fetch_fields* row = work.GetFields(0);
    return answered(work) && row ? row->FieldString(QStringLiteral("result")) : QString();
}

// A reply split into rows (objects down to level 2).
struct FieldCall {
    TNY_rest_client_work work;
    FieldCall(const QString& url, const QString& method) {
        work.BaseUrl = url;
        work.Method = method;
        work.ToLevel = 2;
    }
    // The named field of row (from 1); empty when the call failed or the row is missing.
    [[nodiscard]] QString field(int row, const QString& name) const {
        const TNY_dadi_fetch_fields* r = work.GetFields(row - 1);
        return answered(work) && r ? r->FieldString(name) : QString();
    }
};

// The phone server's secret: the request token of the server's current time.
QString phone_secret() {
    const QString now = get_json_value(get_server_datetime(), QStringLiteral("current_date_time"));
    return make_request_token(now);
}

QString rcc_call(const QString& path, Json body) {
    return call_raw(base_address() + path, json_text(body));
}

Json user_and_secret() {
    Json body;
    body["userId"] = utf8(own_user_id());
    body["secret"] = utf8(phone_secret());
    return body;
}

QString basic_authorization(const QString& id, const QString& secret) {
    return QLatin1String("Basic ") +
           QString::fromLatin1((id + QLatin1Char(':') + secret).toUtf8().toBase64());
}

void sms_prepare(TNY_rest_client_work& work, const QString& id, const QString& secret) {
    work.ContenType = QStringLiteral("multipart/form-data");
    work.Headers.append(
        qMakePair(QByteArray("Authorization"), basic_authorization(id, secret).toUtf8()));
}

bool constant_time_equal(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    return x.size() == y.size() && CRYPTO_memcmp(x.constData(), y.constData(), x.size()) == 0;
}

TNY_sms_code_box g_code_box;  // main thread only

}  // namespace

QString get_server_datetime() {
    Json body;
    body["time_zone"] = "UTC";
    body["format"] = "ISO8601";
    return rcc_call(QStringLiteral("/get_current_datetime"), body);
}

QString rcc_blind_conference_call(const QString& destination) {
    Json body = user_and_secret();
    body["dest"] = utf8(destination);
    return rcc_call(QStringLiteral("/rcc/v2/blind_conference_call"), body);
}

QString rcc_get_configuration() {
    return rcc_call(QStringLiteral("/rcc/v2/get_configuration"), user_and_secret());
}

QString rcc_set_configuration(const QString& json_text) {
    return call_raw(base_address() + QLatin1String("/rcc/v2/set_configuration"), json_text);
}

QString rcc_get_call_count(const QString& date) {
    Json body;
    body["userId"] = utf8(own_user_id());
    body["date"] = utf8(date);
    body["secret"] = utf8(phone_secret());
    return rcc_call(QStringLiteral("/rcc/v2/get_call_count"), body);
}

QString rcc_get_dnd() {
    Json body;
    body["userId"] = utf8(own_user_id());
    return rcc_call(QStringLiteral("/rcc/v2/get_dnd"), body);
}

QString rcc_set_dnd(bool currently_on) {
    Json body;
    body["userId"] = utf8(own_user_id());
    body["dndYn"] = currently_on ? "N" : "Y";
    return rcc_call(QStringLiteral("/rcc/set_dnd"), body);
}

QString rcc_get_forwarding() {
    return rcc_call(QStringLiteral("/rcc/v2/get_forwarding"), user_and_secret());
}

QString rcc_make_or_end_call(bool in_call) {
    return rcc_call(
        in_call ? QStringLiteral("/rcc/v2/end_call") : QStringLiteral("/rcc/v2/make_call"),
        user_and_secret());
}

QString rcc_set_forwarding(bool currently_on) {
    Json body;
    body["userId"] = utf8(own_user_id());
    body["forwordingOnYn"] = currently_on ? "N" : "Y";
    body["secret"] = utf8(phone_secret());
    return rcc_call(QStringLiteral("/rcc/v2/set_forwarding"), body);
}

QString check_ip_blacklist(const QString& type) {
    const QString url = base_address() + QLatin1String("/ip_blacklist_check?user_id=") +
                        url_encode_query(own_user_id()) + QLatin1String("&type=") +
                        url_encode_query(type.isEmpty() ? QStringLiteral("all") : type);
    return call_raw(url, QString(), QStringLiteral("GET"));
}

QString check_allowed_address() {
    const auto c = config();
    const bool second =
        !c->Env_allow_ip_second_ds.isEmpty() && c->Env_ds_ip == c->Env_allow_ip_second_ds;
    const QString server = second ? c->Env_allow_ip_server2 : c->Env_allow_ip_server1;
    if (server.isEmpty()) return {};
    // A server setting may name its own port; the service's usual one is 12555.
    const QString address =
        server.contains(QLatin1Char(':')) ? server : server + QLatin1String(":12555");
    FieldCall call(QLatin1String("http://") + address + QLatin1String("/in_allow_ip?user_id=") +
                       url_encode_query(own_user_id()),
                   QStringLiteral("GET"));
    call.work.Execute();
    return call.field(1, QStringLiteral("result"));
}

QString get_viewer_file_id(const QString& file_path, const QString& data_key,
                           const QString& file_kind) {
    QString url = config()->Env_viewer_get_url;
    if (url.isEmpty()) {
        url = base_address() + QLatin1String("/synap_view_job_m");
        update_config([&](TNY_dadi_config& c) { c.Env_viewer_get_url = url; });
    }
    add_log(QStringLiteral("[WEB_get_fid] url - ") + mask_url_query(url), 3);
    Json body;
    body["user_id"] = utf8(own_user_id());
    body["file_path"] = utf8(file_path);
    body["data_key"] = utf8(data_key);
    body["file_gubun"] = utf8(file_kind);
    TNY_rest_client_work work;
    work.BaseUrl = url;
    work.JSONData = json_text(body);
    work.RowvalueResult = true;
    work.Execute();
    if (!answered(work)) {
        add_log(QStringLiteral("[WEB_get_fid] error - ") + work.Error, 1);
        return {};
    }
    const TNY_dadi_fetch_fields* row = work.GetFields(0);
    return row ? row->FieldString(QStringLiteral("result")) : QString();
}

QString get_login_access_token() {
    const auto c = config();
    if (c->Env_login_url.isEmpty()) return {};
    Json body;
    body["nyDadiId"] = utf8(own_user_id());
    body["password"] = utf8(sha256_text(c->Env_login_token_password, false, true));
    FieldCall call(c->Env_login_url, QStringLiteral("POST"));
    call.work.JSONData = json_text(body);
    call.work.Execute();
    return call.field(1, QStringLiteral("accessToken"));
}

QString cancel_file_importing(const QString& room_key) {
    Json body;
    body["userId"] = utf8(own_user_id());
    body["roomkey"] = utf8(url_encode_path(room_key));
    return call_raw(config()->Env_file_importing_cancel_url, json_text(body));
}

QString get_agile_workcards(const QString& empno, const QString& company_code,
                            const QString& collab_id, const QString& language,
                            const QString& search_word, const QString& room_id) {
    Json body;
    body["empNo"] = utf8(empno);
    body["cmpCd"] = utf8(company_code);
    body["collabId"] = utf8(collab_id);
    body["chatRoomId"] = utf8(room_id);
    body["trgtPage"] = "1";
    body["searchKeyword"] = utf8(search_word);
    body["langCd"] = utf8(language);
    return call_raw(config()->Env_agile_workcard_url, json_text(body));
}

QString get_agile_documents(const QString& company_code, const QString& collab_id,
                            const QString& owner_target, const QString& language,
                            const QString& search_text, const QString& room_id) {
    Json body;
    body["cmpCd"] = utf8(company_code);
    body["collabId"] = utf8(collab_id);
    body["chatRoomId"] = utf8(room_id);
    body["ownTrgtSe"] = utf8(owner_target);
    body["pageNo"] = 1;
    body["searchText"] = utf8(search_text);
    body["langCd"] = utf8(language);
    return call_raw(config()->Env_agile_doc_url, json_text(body));
}

// ---- SMS

QString sms_get_access_token(const QString& client_id, const QString& client_key) {
    FieldCall call(config()->Env_login_SMS_URL + QLatin1String("/oauth/token"),
                   QStringLiteral("POST"));
    sms_prepare(call.work, client_id, client_key);
    call.work.FormFields = {
        {QStringLiteral("grant_type"), QStringLiteral("client_credentials"), {}}};
    call.work.Execute();
    return call.field(1, QStringLiteral("access_token"));
}

QString sms_send_code(const QString& client_id, const QString& access_token, const QString& phone,
                      const QString& reference_key, const QString& message,
                      const QString& callback) {
    FieldCall call(config()->Env_login_SMS_URL + QLatin1String("/api/send/sms"),
                   QStringLiteral("POST"));
    sms_prepare(call.work, client_id, access_token);
    call.work.FormFields = {{QStringLiteral("phone"), phone, {}},
                            {QStringLiteral("callback"), callback, {}},
                            {QStringLiteral("message"), message, {}},
                            {QStringLiteral("refkey"), reference_key, {}}};
    call.work.Execute();
    const QString result = call.field(1, QStringLiteral("message"));
    if (result.compare(QLatin1String("success"), Qt::CaseInsensitive) == 0) return result.toLower();
    return call.field(1, QStringLiteral("code"));
}

QString sms_check_code(const QString& client_id, const QString& access_token,
                       const QString& reference_key) {
    FieldCall call(config()->Env_login_SMS_URL + QLatin1String("/api/result_log/byRefkey?refkey=") +
                       url_encode_query(reference_key),
                   QStringLiteral("GET"));
    sms_prepare(call.work, client_id, access_token);
    call.work.ContenType = QStringLiteral("application/json");
    call.work.Execute();
    if (call.field(1, QStringLiteral("message"))
            .compare(QLatin1String("success"), Qt::CaseInsensitive) == 0)
        return call.field(2, QStringLiteral("data.CODE")).toLower();
    return call.field(1, QStringLiteral("code")).toLower();
}

void set_sms_code_box(TNY_sms_code_box box) {
    g_code_box = std::move(box);
}

bool PL_Check_SMS() {
    const auto c = config();
    const QString id = c->Env_login_SMS_ID;
    add_log(QStringLiteral("[PL_Check_SMS] - ID : ") + id, 3);
    const QString token = sms_get_access_token(id, c->Env_login_SMS_KEY);
    update_config([&](TNY_dadi_config& s) { s.Env_login_SMS_ACCESS_TOKEN = token; });
    if (token.isEmpty()) return false;

    const QString code = random_text(6, true);
    if (code.size() != 6) return false;
    const QString message = dictionary_text(1000119).replace(QLatin1String("%s"), code);
    QString mobile;
    {
        TNY_registry_lock lock;
        mobile = self_contacts_item().user_tel_mobile;
    }
    mobile.remove(QLatin1Char('-'));
    const QString result = sms_send_code(id, token, mobile, code, message, c->Env_login_SMS_PHONE);
    add_log(QStringLiteral("[PL_Check_SMS] - results : ") + result, 3);
    if (result != QLatin1String("success") || !g_code_box) return false;

    const TNY_sms_code_check check = [code](const QString& typed) -> QString {
        const auto s = config();
        QString answer = sms_check_code(s->Env_login_SMS_ID, s->Env_login_SMS_ACCESS_TOKEN, typed);
        if (answer == QLatin1String("token_expired")) {
            const QString fresh = sms_get_access_token(s->Env_login_SMS_ID, s->Env_login_SMS_KEY);
            update_config([&](TNY_dadi_config& u) { u.Env_login_SMS_ACCESS_TOKEN = fresh; });
            answer = sms_check_code(s->Env_login_SMS_ID, fresh, typed);
        }
        // The service alone is not trusted to tie the answer to this login: the typed code
        // must be the one sent.
        if (answer == QLatin1String("succ") && !constant_time_equal(typed, code)) return {};
        return answer;
    };
    const TNY_sms_code_box_texts texts{dictionary_text(1000120), dictionary_text(1000121),
                                       dictionary_text(90978), dictionary_text(90979)};
    return g_code_box(texts, check);
}
