// The AI service requests.
#include "addons/ai_requests.h"

#include <nlohmann/json.hpp>

#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "net/rest_client_work.h"

namespace {

using Json = nlohmann::ordered_json;

QString ai_post(const char* name, const QString& path, const Json& body, int timeout_s,
                QString& result) {
    result.clear();
    const auto c = config();
    TNY_rest_client_work work;
    work.BaseUrl = QLatin1String(c->Env_use_ssl_handler ? "https://" : "http://") +
                   c->Env_utile_ip + QLatin1Char(':') + QString::number(c->Env_utile_port) + path;
    work.Method = QStringLiteral("POST");
    // Characters outside ASCII (and control characters) travel as \u escapes.
    work.JSONData = QString::fromStdString(body.dump(-1, ' ', true));
    work.RowvalueResult = true;
    work.Headers.append({"Authorization", "Bearer " + c->Env_api_token.toUtf8()});
    if (timeout_s > 0) work.TimeoutMs = timeout_s * 1000;
    work.Execute();
    const TNY_dadi_fetch_fields* row = work.GetFields(0);
    if (work.StatusCode() != 200 || !row) {
        add_log(QStringLiteral("[%1] status %2 %3")
                    .arg(QLatin1String(name))
                    .arg(work.StatusCode())
                    .arg(work.Error),
                3);
        return {};
    }
    const Json reply =
        Json::parse(row->FieldString(QStringLiteral("result")).toStdString(), nullptr, false);
    if (!reply.is_object() || !reply.contains("result") || !reply["result"].is_string()) {
        add_log(QStringLiteral("[%1] no result in the reply").arg(QLatin1String(name)), 3);
        return {};
    }
    result = QString::fromStdString(reply["result"].get<std::string>());
    if (result != QLatin1String("success")) return {};
    const auto it = reply.find("contents");
    return it != reply.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                : QString();
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace

QString PL_ai_translate(QString& result, const QString& user_id, const QString& text,
                        const QString& target_lang, bool is_html) {
    Json body;
    body["userID"] = utf8(user_id);
    body["text"] = utf8(text);
    body["targetLang"] = utf8(target_lang);
    body["isHtml"] = is_html;
    return ai_post("PL_ai_translate", QStringLiteral("/ai/translate"), body,
                   config()->Env_trans_timeout, result);
}

QString PL_ai_chat_summary(QString& result, const QString& user_id, const QString& room_key,
                           const QString& line_key, const QString& chat_gubun) {
    Json body;
    body["userID"] = utf8(user_id);
    body["roomKey"] = utf8(room_key);
    body["lineKey"] = utf8(line_key);
    body["chatGubun"] = utf8(chat_gubun);
    return ai_post("PL_ai_chat_summary", QStringLiteral("/ai/chat/summary"), body,
                   config()->Env_summary_timeout, result);
}

QString PL_ai_msg_summary(QString& result, const QString& user_id, const QString& msg_key) {
    Json body;
    body["userID"] = utf8(user_id);
    body["msgKey"] = utf8(msg_key);
    return ai_post("PL_ai_msg_summary", QStringLiteral("/ai/note/summary"), body,
                   config()->Env_summary_timeout, result);
}
