// The common JSON commands by name.
#include "dispatch/json_commands.h"

#include <QHash>
#include <QJsonDocument>

#include "core/log_thread.h"
#include "core/work_queue.h"
#include "dispatch/arrival.h"
#include "dispatch/dispatch_table.h"
#include "messages/ns_server_cmds.h"

namespace {

QHash<QString, TNY_json_cmd_handler>& handlers() {
    static QHash<QString, TNY_json_cmd_handler> table;
    return table;
}

const QString kSeparator = QStringLiteral("##########################################");

void run(const QString& name, const QString& json) {
    const auto it = handlers().constFind(name);
    if (it != handlers().constEnd() && *it) (*it)(json);
}

}  // namespace

void set_json_cmd_handler(const QString& name, TNY_json_cmd_handler handler) {
    if (handler)
        handlers().insert(name, std::move(handler));
    else
        handlers().remove(name);
}

bool has_json_cmd_handler(const QString& name) {
    return handlers().contains(name);
}

void clear_json_cmd_handlers() {
    handlers().clear();
}

void PL_data_velmor_common_json_cmd(const QString& json, const QString& name) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    const bool parsed = error.error == QJsonParseError::NoError && !doc.isNull();
    add_log(QStringLiteral("########### recv common json data ########"), 0);
    add_log(QStringLiteral("Acmd : ") + name, 0);
    add_log(QStringLiteral("json : ") +
                (parsed ? QString::fromUtf8(doc.toJson(QJsonDocument::Compact)) : QString()),
            0);
    add_log(kSeparator, 0);
    if (!parsed) return;
    // One handler per name: the buddy alerts too run theirs and nothing else.
    run(name, json);
}

void install_json_cmd_rows() {
    set_dispatch_row(DATA_VELMOR_COMMON_JSON_CMD, [](TNY_message_recieved_data& r) {
        PL_data_velmor_common_json_cmd(r.user_ids, r.user_data);
    });
    set_json_cmd_handler(QStringLiteral("CHAT_LIST_PIN"), PL_received_pinlist);
    set_json_cmd_handler(QStringLiteral("SEND_LINK_READ_DELETE"), PL_received_confirm_link);
    set_json_cmd_handler(QStringLiteral("SEND_LINK_READ_DELETE_ALL"), [](const QString& json) {
        const auto& system = arrival_calls().link_system_filter;
        PL_received_confirm_link_all(json, system ? system() : QString());
    });
    set_json_cmd_handler(QStringLiteral("ALLOW_LINK_SET"), PL_recieved_allow_link_set);
    set_json_cmd_handler(QStringLiteral("ALLOW_LINK_LIST"), PL_recieved_allow_link_list);
}
