// The AI service requests.
#include "addons/ai_requests.h"

#include <nlohmann/json.hpp>

#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "net/rest_client_work.h"

namespace {

using Json = nlohmann::ordered_json;

// The text of a JSON member; numbers and other values as their JSON text, absent: empty.
QString member_text(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end()) return {};
    return QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump());
}

// Posts body to path and reads the reply: the contents on "success", else empty; result gets
// the reply's result word. tag heads the log lines. The texts to translate and the answers are
// message contents: the log gets their length only.
QString ai_post(const char* tag, const char* start, const QString& path, Json body, int timeout_s,
                QString& result) {
    result.clear();
    const QString name = QLatin1String(tag);
    const auto c = config();
    TNY_rest_client_work work;
    work.BaseUrl = QLatin1String(c->Env_use_ssl_handler ? "https://" : "http://") +
                   c->Env_utile_ip + QLatin1Char(':') + QString::number(c->Env_utile_port) + path;
    work.Method = QStringLiteral("POST");
    // Characters outside ASCII (and control characters) travel as \u escapes.
    work.JSONData = QString::fromStdString(body.dump(-1, ' ', true));
    if (body.contains("text") && body["text"].is_string())
        body["text"] = QStringLiteral("(%1 characters)")
                           .arg(QString::fromStdString(body["text"].get<std::string>()).size())
                           .toStdString();
    add_log(name + QLatin1String(start), 0);
    add_log(QString::fromStdString(body.dump(-1, ' ', true)), 0);
    work.RowvalueResult = true;
    work.Headers.append({"Authorization", "Bearer " + c->Env_api_token.toUtf8()});
    if (timeout_s > 0) work.TimeoutMs = timeout_s * 1000;
    work.Execute();
    if (work.StatusCode() == 0) {
        // No reply at all (refused, timed out, broken off).
        add_log(name + QStringLiteral(" Exception Error : ") + work.Error, 0);
        return {};
    }
    const TNY_dadi_fetch_fields* row = work.GetFields(0);
    // Only a 200 reply is read; any other status ends without a word.
    if (work.StatusCode() != 200 || !row) return {};
    const Json reply =
        Json::parse(row->FieldString(QStringLiteral("result")).toStdString(), nullptr, false);
    if (!reply.is_object()) {
        add_log(name + QStringLiteral("Error : no json"), 0);
        return {};
    }
    if (!reply.contains("result")) {
        add_log(name + QStringLiteral("Error : no data"), 0);
        return {};
    }
    result = member_text(reply, "result");
    if (result == QLatin1String("error"))
        add_log(name + QStringLiteral("Result : error - ") + member_text(reply, "msg"), 0);
    if (result != QLatin1String("success")) return {};
    const auto it = reply.find("contents");
    const QString contents = it != reply.end() && it->is_string()
                                 ? QString::fromStdString(it->get<std::string>())
                                 : QString();
    add_log(name + QStringLiteral("Result : success - (%1 characters)").arg(contents.size()), 0);
    return contents;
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
    return ai_post("[PL_ai_translate]", "Start", QStringLiteral("/ai/translate"), body,
                   config()->Env_trans_timeout, result);
}

QString PL_ai_chat_summary(QString& result, const QString& user_id, const QString& room_key,
                           const QString& line_key, const QString& chat_gubun) {
    Json body;
    body["userID"] = utf8(user_id);
    body["roomKey"] = utf8(room_key);
    body["lineKey"] = utf8(line_key);
    body["chatGubun"] = utf8(chat_gubun);
    return ai_post("[PL_ai_chat_summary]", "Start", QStringLiteral("/ai/chat/summary"), body,
                   config()->Env_summary_timeout, result);
}

QString PL_ai_msg_summary(QString& result, const QString& user_id, const QString& msg_key) {
    Json body;
    body["userID"] = utf8(user_id);
    body["msgKey"] = utf8(msg_key);
    return ai_post("[PL_ai_msg_summary]", " Start", QStringLiteral("/ai/note/summary"), body,
                   config()->Env_summary_timeout, result);
}
