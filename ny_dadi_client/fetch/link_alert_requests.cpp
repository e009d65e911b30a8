// Link alerts: the sync at login, the server row readers, and the server and local link lists.
#include "fetch/link_alert_requests.h"

#include "config/dadi_rules_globals.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "fetch/fetch_jobs.h"
#include "fetch/fetch_reply_rows.h"
#include "fetch/local_records.h"
#include "fetch/memo_list_requests.h"
#include "fetch/sql_dialects.h"
#include "localdb/db_files.h"
#include "localdb/link_alert_store.h"
#include "model/friends.h"

namespace {

QByteArray stamped_key(const QString& prefix, const TNY_fetch_packet_object& f) {
    return (prefix + f.user_id() + QLatin1Char('_') + get_now_stamp(true)).toUtf8();
}

void after_read(TNY_fetch_packet_object& f, const QString& ids) {
    if (!f.OnAfterReadEvent) return;
    f.RunAfterReadEvent = true;
    f.OnAfterReadEvent(&f, ufrak_refresh, ids);
}

void count_rows(TNY_fetch_packet_object& f, int rows) {
    f.RecordCount += rows;
    f.DataRowCount = rows;
}

// Field name of the row, element of the reply.
using FieldMap = std::initializer_list<std::pair<const char*, const char*>>;

const FieldMap kAlertFields = {{"msg_key", "alert_key"},
                               {"msg_group_id", nullptr},
                               {"alert_action", "alert_action"},
                               {"msg_send_date", "alert_recv_time"},
                               {"msg_line_num_date", "alert_recv_time"},
                               {"msg_system", "alert_system_name"},
                               {"msg_send_id", "alert_send_id"},
                               {"msg_send_name", "alert_send_name"},
                               {"msg_subject", "alert_subject"},
                               {"msg_content", "alert_msg"},
                               {"alert_msg_gubun", "alert_msg_gubun"},
                               {"msg_url_option", "alert_option"},
                               {"alert_dest_domain", "alert_dest_domain"},
                               {"alert_dest_gubun", "alert_dest_gubun"},
                               {"msg_url", "alert_url"},
                               {"alert_recv_id", "alert_recv_id"},
                               {"msg_read_date", "alert_read_date"}};

void add_alert_row(TNY_fetch_packet_object& f, const TNY_xml_row_slots& s, bool with_level) {
    auto row = std::make_unique<TNY_dadi_fetch_fields>();
    for (const auto& [field, element] : kAlertFields)
        row->AddString(QLatin1String(field),
                       element ? s.value(QLatin1String(element)) : QStringLiteral("ALL"));
    if (with_level) row->AddString(QStringLiteral("alert_level"), s.value("alert_level"));
    f.sqlResult.Push(row.release());
}

// The alert rows of a reply; with a cut-off date (the sync) the first older alert ends it.
int read_alert_rows(TNY_fetch_packet_object& f, const QString& body, bool sync) {
    f.RunAfterReadEvent = false;
    f.sqlResult.clear_object();
    TNY_id_list ids;
    int count = 0;
    bool ended = false;
    for_each_xml_row(f, body, true, [&](const TNY_xml_row_slots& s) {
        if (ended) return;
        if (sync && !f.CheckDate.isEmpty() &&
            f.CheckDate > s.value(QStringLiteral("alert_recv_time")).left(14)) {
            f.AllReadEof = true;
            ended = true;
            return;
        }
        add_alert_row(f, s, !sync);
        ids.add(s.value(QStringLiteral("alert_send_id")));
        ++count;
    });
    if (sync && !f.AllReadEof) {
        if (!f.CheckDate.isEmpty() || count > 0)
            ++f.PageCount;
        else
            f.AllReadEof = true;
    }
    after_read(f, ids.text());
    return count;
}

TNY_named_query alert_query(const TNY_fetch_packet_object& f, const QString& tag) {
    TNY_named_query q;
    q.tag = tag;
    q.name = QStringLiteral("RECV_LIST");
    q.marker = QStringLiteral("ALERT");
    q.key = f.sqlKey;
    q.utf8 = true;
    q.page_rows = fetch_page_count;
    q.paging = true;
    return q;
}

QString param(const TNY_fetch_packet_object& f, int i) {
    return f.sqlParams.value(i);
}

}  // namespace

// ---- the sync and the readers ----------------------------------------------------------------

bool get_alert_server(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_alert_server");
    if (local_params_missing(f, tag)) return false;
    f.CheckDate = param(f, 0);
    TNY_named_query q = alert_query(f, tag);
    q.params = {{QStringLiteral("PAGE"), QString::number(f.PageCount)},
                {QStringLiteral("ROW"), QStringLiteral("200")},
                {QStringLiteral("KEYWORD"), QString()},
                {QStringLiteral("ORDER"), QStringLiteral("NEW")},
                {QStringLiteral("SYSTEM"), QString()}};
    return send_named_query(f, q, splite_alert_page);
}

int splite_alert_page(TNY_fetch_packet_object& f, const QString& body) {
    return read_alert_rows(f, body, true);
}

int splite_alert_list(TNY_fetch_packet_object& f, const QString& body) {
    return read_alert_rows(f, body, false);
}

int splite_link_group(TNY_fetch_packet_object& f, const QString& body) {
    f.sqlResult.clear_object();
    return for_each_xml_row(f, body, true, [&](const TNY_xml_row_slots& s) {
        const QString system = s.value(QStringLiteral("alert_system_name"));
        auto row = std::make_unique<TNY_dadi_fetch_fields>();
        row->AddString(QStringLiteral("group_id"), link_group_id(f.user_id(), system));
        row->AddString(QStringLiteral("msg_system"), system);
        row->AddString(QStringLiteral("msg_recv_ids"), f.user_id());
        f.sqlResult.Push(row.release());
    });
}

int splite_link_alert(TNY_fetch_packet_object& f, const QString& body) {
    f.sqlResult.clear_object();
    QString last_sender;
    const QString own_name = own_user_name();
    const int rows = for_each_xml_row(f, body, true, [&](const TNY_xml_row_slots& s) {
        const auto v = [&](const char* name) { return s.value(QLatin1String(name)); };
        const QString system = v("alert_system_name");
        auto row = std::make_unique<TNY_dadi_fetch_fields>();
        const auto text = [&](const char* field, const QString& value) {
            row->AddString(QLatin1String(field), value);
        };
        text("msg_key", v("alert_key"));
        text("group_id", link_group_id(f.user_id(), system));
        text("msg_system", system);
        text("msg_subject", v("alert_subject"));
        text("msg_send_id", v("alert_send_id"));
        text("msg_send_name", v("alert_send_name"));
        text("msg_recv_ids", f.user_id());
        text("msg_recv_name", own_name);
        text("msg_line_num_date", v("alert_recv_time"));
        text("msg_send_date", v("alert_send_date"));
        text("msg_read_date", v("alert_read_date"));
        text("msg_url_option", v("alert_url_opt"));
        text("msg_url", v("alert_url"));
        text("msg_content", v("alert_msg"));
        f.sqlResult.Push(row.release());
        set_read_line_date(f, v("alert_recv_time"));
        last_sender = v("alert_send_id");
    });
    after_read(f, last_sender);
    return rows;
}

// ---- the link lists -------------------------------------------------------------------------

bool get_recv_link_group_server(TNY_fetch_packet_object& f) {
    f.RunAfterReadEvent = false;
    f.sqlResult.clear_object();
    if (!f.Query_select) return false;
    const QString sql = QStringLiteral(
        "SELECT b.alert_system_name from tbl_alert_recv a LEFT OUTER JOIN tbl_alert_msg b on "
        "a.alert_key = b.alert_key  WHERE a.alert_recv_id = :alert_user_id  GROUP BY "
        "b.alert_system_name ");
    if (f.fetch_sql(QStringLiteral("get_recv_link_group_server"),
                    stamped_key(QStringLiteral("GET_LINK_GROUP_"), f), sql,
                    {{QStringLiteral("alert_user_id"), f.user_id()}}, 1, true, splite_link_group))
        after_read(f, QString());
    return false;
}

bool get_recv_link_server(TNY_fetch_packet_object& f) {
    f.RunAfterReadEvent = false;
    f.sqlResult.clear_object();
    if (!f.Query_select) return false;
    if (f.FetchRowCount < 1) f.FetchRowCount = fetch_page_count;
    QString inner = QStringLiteral(
        "SELECT a.alert_key, a.alert_read_date, a.alert_send_date, b.alert_recv_time,        "
        "b.alert_system_name, b.alert_send_id, b.alert_send_name, b.alert_subject,        "
        "b.alert_msg, b.alert_url, b.alert_option FROM tbl_alert_recv a LEFT OUTER JOIN "
        "tbl_alert_msg b on a.alert_key = b.alert_key  WHERE (a.alert_recv_id = :alert_user_id) "
        "   AND (a.alert_send_date < :line_num_date) ");
    TNY_sql_values values{{QStringLiteral("alert_user_id"), f.user_id()},
                          {QStringLiteral("line_num_date"), param(f, 0)},
                          {QStringLiteral("to_rows"), qint64(f.FetchRowCount)}};
    if (f.sqlParams.size() >= 3) {
        inner += QStringLiteral(" AND (b.alert_system_name = :alert_systemname)");
        values.insert(QStringLiteral("alert_systemname"), param(f, 2));
    }
    // T-SQL and Oracle know no LIMIT: their page wrappers instead.
    QString sql;
    if (f.sqlDBKind == fdk_oracle)
        sql = sql_rownum_page(inner, QStringLiteral("ORDER BY a.alert_send_date DESC, "
                                                    "b.alert_subject "));
    else if (f.sqlDBKind == fdk_mssql)
        sql =
            sql_row_number_page(inner, QStringLiteral("a.alert_send_date DESC, a.alert_subject "));
    else
        sql = inner + QStringLiteral(
                          " ORDER BY a.alert_send_date DESC, b.alert_subject   "
                          "LIMIT :to_rows");
    if (!f.fetch_sql(QStringLiteral("get_recv_link_server"),
                     stamped_key(QStringLiteral("GET_TBL_ALERT_"), f), sql, values, 1, true,
                     splite_link_alert))
        return false;
    after_read(f, QString());
    return true;
}

QString make_link_keyword_filter(const QString& sql, const QString& keywords,
                                 TNY_sql_values& values) {
    QStringList words;
    for (const QString& w : keywords.split(u','))
        if (!w.trimmed().isEmpty()) words << w.trimmed();
    if (words.isEmpty()) return sql;
    QString out = sql + QStringLiteral(" AND ( ");
    for (int i = 0; i < words.size(); ++i) {
        const QString name = QStringLiteral("key_word%1").arg(i + 1);
        out += QStringLiteral(
                   "   (msg_subject     LIKE :key_data OR     msg_system      LIKE :key_data OR "
                   "    msg_send_name   LIKE :key_data OR     msg_content     LIKE :key_data) ")
                   .replace(QStringLiteral(":key_data"), QLatin1Char(':') + name);
        if (i + 1 < words.size()) out += QStringLiteral(" OR ");
        values.insert(name, QLatin1Char('%') + words[i] + QLatin1Char('%'));
    }
    return out + QStringLiteral(") ");
}

bool get_recv_link(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_recv_link");
    f.RunAfterReadEvent = false;
    f.sqlResult.clear_object();
    if (!f.Query_select) return false;
    TNY_sql_values values{{QStringLiteral("line_num_date"), param(f, 0)},
                          {QStringLiteral("msg_user_id"), f.user_id()},
                          {QStringLiteral("to_rows"), qint64(fetch_page_count)}};
    QString sql = QStringLiteral(
        "SELECT msg_key, group_id, msg_system, msg_subject, msg_owner_id,        "
        "SUBSTR(msg_send_id, 1, 50) AS msg_send_id, msg_send_name, msg_send_date, msg_recv_id,   "
        "     msg_recv_name, msg_recv_date, msg_read_date, msg_url_option,        msg_url, "
        "msg_etc1, msg_content   FROM tbl_alram_message     WHERE (msg_send_date < "
        ":line_num_date)     ");
    if (f.sqlParams.size() >= 3) {
        sql += QStringLiteral(" AND (group_id = :group_id) AND (msg_owner_id = :msg_user_id)");
        values.insert(QStringLiteral("group_id"), param(f, 2));
    } else {
        sql += QStringLiteral(" AND (msg_owner_id = :msg_user_id)");
    }
    sql = make_link_keyword_filter(sql, param(f, 1), values) +
          QStringLiteral(" ORDER BY msg_send_date DESC, msg_subject  LIMIT :to_rows ");
    TNY_id_list ids;
    int rows = 0;
    const bool ok =
        for_each_local_record(f, tag, sql, values, nullptr, [&](const TNY_dadi_fetch_fields& r) {
            const auto v = [&](const char* name) { return r.FieldString(QLatin1String(name)); };
            add_log(QStringLiteral("[get_recv_link]") + v("group_id") + QStringLiteral("=>") +
                        v("msg_send_date") + QStringLiteral(", ") + v("msg_read_date") +
                        QStringLiteral(", ") + v("msg_subject") + QStringLiteral(", ") +
                        v("msg_owner_id"),
                    0);
            ids.add(v("msg_send_id"));
            auto row = std::make_unique<TNY_dadi_fetch_fields>();
            const auto text = [&](const char* field, const QString& value) {
                row->AddString(QLatin1String(field), value);
            };
            for (const char* name : {"msg_key", "group_id", "msg_system", "msg_subject",
                                     "msg_send_id", "msg_send_name"})
                text(name, v(name));
            text("msg_recv_ids", v("msg_recv_id"));
            text("msg_recv_name", v("msg_recv_name"));
            text("msg_line_num_date", v("msg_send_date"));
            text("msg_send_date",
                 stamp_to_display(v("msg_send_date"), QStringLiteral("ALL"), true));
            for (const char* name : {"msg_read_date", "msg_url_option", "msg_url", "msg_content"})
                text(name, v(name));
            text("msg_action", v("msg_etc1"));
            f.sqlResult.Push(row.release());
            set_read_line_date(f, v("msg_send_date"));
            ++rows;
        });
    if (!ok) return false;
    after_read(f, ids.text());
    count_rows(f, rows);
    return true;
}

bool get_alert_recv_list(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_alert_server");
    if (local_params_missing(f, tag)) return false;
    TNY_named_query q = alert_query(f, tag);
    q.params = {{QStringLiteral("RECV_DATE"), param(f, 0)}, {QStringLiteral("ROW"), param(f, 1)},
                {QStringLiteral("KEYWORD"), param(f, 2)},   {QStringLiteral("UNREAD"), param(f, 3)},
                {QStringLiteral("SYSTEM"), param(f, 4)},    {QStringLiteral("LEVEL"), param(f, 5)}};
    return send_named_query(f, q, splite_alert_list);
}

bool get_alert_local(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_alert_local");
    if (!f.DBConnected()) return false;
    f.sqlResult.clear_object();
    if (local_params_missing(f, tag)) return false;
    TNY_sql_values values{{QStringLiteral("user_id"), f.user_id()},
                          {QStringLiteral("limit"), qint64(param(f, 2).trimmed().toLongLong())},
                          {QStringLiteral("offset"), qint64(param(f, 1).trimmed().toLongLong())}};
    QString sql =
        QStringLiteral("SELECT * FROM tbl_alram_message    WHERE msg_owner_id = :user_id ");
    if (!param(f, 3).isEmpty()) {
        sql += QStringLiteral(" AND (msg_system = :system_name) ");
        values.insert(QStringLiteral("system_name"), param(f, 3));
    }
    if (param(f, 0) != QLatin1String("All")) {
        sql += QStringLiteral(" AND (msg_read_date = :filter) ");
        values.insert(QStringLiteral("filter"), QStringLiteral("00000000000000000"));
    }
    if (!param(f, 4).isEmpty()) {
        sql += QStringLiteral(
            " AND (msg_subject like :keyword OR msg_srh_content like :keyword OR msg_system like "
            ":keyword) ");
        values.insert(QStringLiteral("keyword"), QLatin1Char('%') + param(f, 4) + QLatin1Char('%'));
    }
    sql += QStringLiteral(" ORDER BY msg_send_date DESC       LIMIT :limit OFFSET :offset      ");
    add_log(QStringLiteral("[get_alert_local SQL]") + sql, 0);
    TNY_id_list ids;
    int rows = 0;
    const bool ok =
        for_each_local_record(f, tag, sql, values, nullptr, [&](const TNY_dadi_fetch_fields& r) {
            auto row = std::make_unique<TNY_dadi_fetch_fields>();
            for (const char* name :
                 {"msg_key", "group_id", "msg_system", "msg_subject", "msg_send_id",
                  "msg_send_name", "msg_recv_date", "msg_read_date", "msg_url_option", "msg_url"})
                row->AddString(QLatin1String(name), r.FieldString(QLatin1String(name)));
            row->AddString(QStringLiteral("msg_content"), r.FieldString("msg_srh_content"));
            for (const char* name : {"msg_etc1", "msg_etc2", "msg_etc3"})
                row->AddString(QLatin1String(name), r.FieldString(QLatin1String(name)));
            f.sqlResult.Push(row.release());
            const QString sender = r.FieldString(QStringLiteral("msg_send_id"));
            if (!user_friends().find_user(sender)) ids.add(sender);
            ++rows;
        });
    if (!ok) return false;
    finish_local_read(f, tag, rows, ids.text());
    return true;
}

void install_link_alert_requests() {
    using S = TNY_fetch_step;
    set_fetch_request_method(S::get_alert_server, plain_fetch_method(get_alert_server));
    set_fetch_request_method(S::get_recv_link_group_server,
                             plain_fetch_method(get_recv_link_group_server));
    set_fetch_request_method(S::get_recv_link_server, plain_fetch_method(get_recv_link_server));
    set_fetch_request_method(S::get_recv_link, plain_fetch_method(get_recv_link));
    set_fetch_request_method(S::get_alert_recv_list, plain_fetch_method(get_alert_recv_list));
    set_fetch_request_method(S::get_alert_local, plain_fetch_method(get_alert_local));
}
