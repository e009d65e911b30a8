// The main window's small requests to the query and notification servers.
#include "main_window/main_query_helpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_buttons.h"
#include "config/names_search.h"
#include "core/date_time.h"
#include "core/html_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "main_context/main_context.h"
#include "main_window/line_services.h"
#include "main_window/main_parts.h"
#include "messages/window_calls.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "ns/ns_requests.h"
#include "room/room_services.h"
#include "views/message_tab.h"
#include "web/web_link_openers.h"

namespace {

constexpr int kVacationCheck = 25030;
constexpr int kRoomNotice = 33010;
constexpr int kReadAlert = 4901;
// The vacation check runs while the user waits for the line to go.
constexpr int kVacationWaitMs = 1000;

}  // namespace

QString PL_check_vacation_user(const QString& user_ids, const QString& kind) {
    if (user_ids.isEmpty()) return {};
    TNY_line_query q(kVacationCheck, {user_ids, kind.isEmpty() ? QStringLiteral("chat") : kind});
    q.client.UseAllRead = false;
    q.client.read_timeout_ms = kVacationWaitMs;
    q.client.Options.connect_step_ms = kVacationWaitMs;
    q.client.Options.retry_pause_ms = 0;
    if (!q.run()) return {};
    const QJsonDocument answer = QJsonDocument::fromJson(q.client.result_value.toUtf8());
    if (!answer.isArray()) return {};
    QStringList ids;
    for (const QJsonValue& v : answer.array()) {
        const QJsonValue id = v.toObject().value(QLatin1String("user_id"));
        ids << (id.isDouble() ? QString::number(id.toInteger()) : id.toString());
    }
    return ids.join(u'|');
}

bool PL_check_notice(const QString& room_key, const QString& room_kind, TNYChatLineInfo& line) {
    if (room_key.isEmpty()) return false;
    TNY_line_query q(kRoomNotice, {});
    prepare_room_notice(q.client, room_key, room_kind);
    return q.run() && read_room_notice(q.client, line);
}

QString PL_get_survey_data(int command, const QString& msg_key) {
    TNY_line_query q(command, {msg_key});
    q.client.UseAllRead = false;
    if (!q.run()) return {};
    return q.client.result_value;
}

bool PL_send_read_alert(const QString& noti_key) {
    if (noti_key.isEmpty()) return false;
    TNY_ns_packet_object* ns = ns_client();
    if (!ns) return false;
    const QString json = QStringLiteral("{\"user_id\":") + json_escape_string(own_user_id()) +
                         QStringLiteral(",\"noti_process_id\":") + json_escape_string(noti_key) +
                         u'}';
    return send_json_cmd_packet(*ns, kReadAlert, json);
}

TNYChatLineInfo* PL_get_unread_msg_lineinfo() {
    TNY_message_tab* tab = main_message_tab();
    TOnChatView* list = tab ? tab->VIEW_unread_msg_list : nullptr;
    if (!list || list->LineCount() == 0) return nullptr;
    return list->GetChatLineInfo(0);
}

QString program_search_caption() {
    const TNY_dadi_btn_object* b = func_btn_list().Fprogram_search;
    return b ? get_multi_lang_name(b->Fpopup_caption) : QString();
}

void run_program_search(QWidget* owner, const QString& text) {
    const TNY_dadi_btn_object* b = func_btn_list().Fprogram_search;
    if (!b || text.trimmed().isEmpty()) return;
    TNY_url_params_item params;
    params.user_query_data = text;
    PL_run_explorer(owner, b->Fpopup_url, b->Fpopup_url_opt, params, QStringLiteral("GET"), {});
}
