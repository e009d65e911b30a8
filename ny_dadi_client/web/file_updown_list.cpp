// The file-transfer allow list.
#include "web/file_updown_list.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "core/log_thread.h"
#include "web/rest_web_calls.h"

namespace {

// Holds the allowed address prefixes in one list behind a lock. PL_call_file_updown_list asks the
// service and passes a non-empty answer on to be decoded; the fill empties the list, then appends
// entries one at a time. The lock is taken per step, not for the whole fill, so a reader on
// another thread can see a partly filled list.
std::mutex g_lock;
QStringList g_list;

void add_entry(const nlohmann::json& element) {
    if (!element.is_object() || !element.contains("allow_ip") || !element["allow_ip"].is_string())
        return;
    QString ip = QString::fromStdString(element["allow_ip"].get<std::string>());
    ip.remove(QStringLiteral("0/24"));
    ip.remove(QStringLiteral("0.0/16"));
    std::lock_guard guard(g_lock);
    g_list << ip;
}

void check_result(const nlohmann::json& value) {
    if (!value.is_object() || !value.contains("common")) return;
    const nlohmann::json& common = value["common"];
    if (!common.is_object() || !common.contains("resultCode")) return;
    const nlohmann::json& code = common["resultCode"];
    // The code may come as text or as a number; the number 200 dumps to "200", so both compare
    // alike.
    const std::string text = code.is_string() ? code.get<std::string>() : code.dump();
    if (text != "200")
        add_log(QStringLiteral("[PL_create_file_updown_list]Create FAIL - error"), 3);
}

}  // namespace

QStringList file_updown_list() {
    std::lock_guard guard(g_lock);
    return g_list;
}

void PL_create_file_updown_list(const QString& answer) {
    {
        std::lock_guard guard(g_lock);
        g_list.clear();
    }
    const QByteArray text = QByteArray::fromBase64(answer.trimmed().toLatin1());
    // The last argument turns parse exceptions off: broken text yields a discarded value.
    const nlohmann::json json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) {
        add_log(QStringLiteral("[PL_create_file_updown_list]Create FAIL - error"), 3);
        return;
    }
    if (json.is_array()) {
        for (const nlohmann::json& element : json) {
            add_entry(element);
            check_result(element);
        }
        return;
    }
    check_result(json);
    if (json.is_object())
        for (const auto& [key, value] : json.items())
            if (value.is_array())
                for (const nlohmann::json& element : value) add_entry(element);
}

void PL_call_file_updown_list() {
    const QString answer = check_ip_blacklist(QStringLiteral("all"));
    // An empty answer keeps the present entries.
    if (answer.isEmpty()) return;
    add_log(QStringLiteral("[PL_call_file_updown_list]create list"), 3);
    PL_create_file_updown_list(answer);
}
