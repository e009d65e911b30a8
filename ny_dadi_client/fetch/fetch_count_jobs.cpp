// The count jobs: two server counts and the local link-alert count.
#include "fetch/fetch_count_jobs.h"

#include "core/date_time.h"
#include "core/log_thread.h"
#include "fetch/fetch_jobs.h"
#include "fetch/fetch_reply_rows.h"
#include "fetch/local_records.h"
#include "fetch/sql_dialects.h"

namespace {

// An unread link alert has no read date or one of zeros.
const char* const kLocalLinkCount =
    "SELECT COUNT(msg_key) cnt FROM tbl_alram_message  WHERE (msg_owner_id = :msg_owner_id)    "
    "AND (msg_read_date IS NULL                OR  msg_read_date LIKE :msg_read_date)";

void add_count_row(TNY_fetch_packet_object& f, int count) {
    auto row = std::make_unique<TNY_dadi_fetch_fields>();
    row->AddInteger(QStringLiteral("count"), count);
    f.sqlResult.Push(row.release());
}

}  // namespace

int splite_count(TNY_fetch_packet_object& f, const QString& body) {
    for_each_xml_row(f, body, true, [&](const TNY_xml_row_slots& s) {
        if (s.has(QStringLiteral("cnt")))
            add_count_row(f, s.value(QStringLiteral("cnt")).trimmed().toInt());
    });
    add_log(QStringLiteral("[DEBUG] splite_count - result"), 0);
    return f.sqlResult.Count();
}

bool get_count(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_count");
    if (f.sqlParams.isEmpty()) {
        f.set_occurs_error(QStringLiteral("[get_count]SQL parameter is zero."), true, -1);
        return false;
    }
    const bool memo = f.command == 25807;
    const QString name =
        memo ? QStringLiteral("GET_MSG_UNREAD_COUNT__") : QStringLiteral("GET_SUM_TBL_CHAT_LIST__");
    const QByteArray key = (name + f.user_id() + QLatin1Char('_') + get_now_stamp(true)).toUtf8();
    TNY_sql_values values;
    QString sql;
    if (memo) {
        sql = sql_unread_msg_count(f.sqlDBKind);
        values = {{QStringLiteral("msg_user_id"), f.user_id()},
                  {QStringLiteral("msg_read_date"), f.sqlParams[0] + QLatin1Char('%')}};
    } else {
        sql = sql_unread_chat_count(f.sqlDBKind);
        values = {{QStringLiteral("chat_user_id"), f.user_id()},
                  {QStringLiteral("chat_state"), QStringLiteral("E")}};
    }
    // send_request adds the rows to the counters.
    return f.fetch_sql(tag, key, sql, values, 1, true, splite_count);
}

bool get_local_count(TNY_fetch_packet_object& f) {
    if (!f.Query_select) return false;
    if (f.command != 25822) return true;  // no statement: the count is 0 and no row is added
    const TNY_sql_values values{
        {QStringLiteral("msg_owner_id"), f.user_id()},
        {QStringLiteral("msg_read_date"), QStringLiteral("00000000000000%")}};
    int count = 0;
    if (!for_each_local_record(f, QStringLiteral("get_local_count-") + f.command_name(),
                               kLocalLinkCount, values, nullptr,
                               [&count](const TNY_dadi_fetch_fields& r) {
                                   count = r.FieldString(QStringLiteral("cnt")).toInt();
                               }))
        return false;
    add_count_row(f, count);
    f.RecordCount += count;
    f.DataRowCount = count;
    return true;
}

void install_fetch_count_jobs() {
    using S = TNY_fetch_step;
    set_fetch_request_method(
        S::get_count, [](TNY_fetch_packet_object& f, const QString&) { return get_count(f); });
    set_fetch_request_method(S::get_local_count, [](TNY_fetch_packet_object& f, const QString&) {
        return get_local_count(f);
    });
}
