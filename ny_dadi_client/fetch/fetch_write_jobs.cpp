// Write jobs: server SQL, local statements, the room title and the notice delete.
#include "fetch/fetch_write_jobs.h"

#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/token_strings.h"
#include "core/url_info.h"
#include "fetch/fetch_jobs.h"
#include "fetch/fetch_reply_rows.h"
#include "net/rest_client_work.h"

namespace {

QString param(const TNY_fetch_packet_object& f, int i) {
    return f.sqlParams.value(i);
}

QString own(const TNY_fetch_packet_object& f) {
    return QString::fromUtf8(f.ansi_user_id());
}

int days_param(const TNY_fetch_packet_object& f) {
    return param(f, 1).trimmed().toInt();
}

QByteArray request_key(const TNY_fetch_packet_object& f, const char* name) {
    return (QLatin1String(name) + own(f) + u'_' + get_now_stamp(true)).toUtf8();
}

bool report(TNY_fetch_packet_object& f, const QString& tag, const QString& text) {
    f.set_occurs_error(QStringLiteral("[%1]").arg(tag) + text, true, -1);
    return false;
}

// The rows a write changed: "ROWEFFECT" of the reply's "KEY=value" items (0 when absent).
int row_effect(TNY_fetch_packet_object&, const QString& body) {
    return find_key_value(body, QStringLiteral("ROWEFFECT"), QStringLiteral("|"),
                          QStringLiteral("="))
        .toInt();
}

struct TServerMemoJob {
    const char* key;
    const char* sql;
    int kind;
};

TServerMemoJob server_memo_job(int command) {
    switch (command) {
        case 25817:
            return {"MSG_DELETE_RECV_MSG_KEY_",
                    "DELETE FROM tbl_msg_recv  WHERE msg_key = :msg_key    AND msg_user_id = "
                    ":msg_user_id ",
                    4};
        case 25818:
            return {"MSG_DELETE_SEND_MSG_KEY_",
                    "DELETE FROM tbl_msg_send  WHERE msg_key = :msg_key    AND msg_user_id = "
                    ":msg_user_id ",
                    4};
        case 25819:
            return {"MSG_DELETE_READ_MSG_KEY_",
                    "DELETE FROM tbl_msg_read  WHERE msg_key = :msg_key    AND msg_user_id = "
                    ":msg_user_id ",
                    4};
        case 25827:
            return {"FETCH_CMD_MSG_UPDATE_FAVOR_MSG_KEY_",
                    "UPDATE tbl_msg_recv    SET msg_etc2 = :msg_etc2   WHERE msg_key = :msg_key  "
                    "     AND msg_user_id = :msg_user_id ",
                    3};
        case 25830:
            return {"FETCH_CMD_MSG_UPDATE_FAVOR_MSG_KEY_",
                    "UPDATE tbl_msg_send    SET msg_etc2 = :msg_etc2   WHERE msg_key = :msg_key  "
                    "     AND msg_user_id = :msg_user_id ",
                    3};
        case 25871:
            return {"MSG_DELETE_RECV_MSG_TERM_",
                    "DELETE FROM tbl_msg_recv  WHERE (msg_user_id = :msg_user_id)    AND "
                    "(msg_send_date >= :msg_date_fr AND msg_send_date <= :msg_date_to) ",
                    4};
        case 25872:
            return {"MSG_DELETE_SEND_MSG_TERM_",
                    "DELETE FROM tbl_msg_send  WHERE (msg_user_id = :msg_user_id)    AND "
                    "(msg_send_date >= :msg_date_fr AND msg_send_date <= :msg_date_to) ",
                    4};
        case 25873:
            return {"MSG_DELETE_READ_MSG_TERM_",
                    "DELETE FROM tbl_msg_read  WHERE (msg_user_id = :msg_user_id)    AND "
                    "(msg_read_date >= :msg_date_fr AND msg_read_date <= :msg_date_to) ",
                    4};
        default:
            return {nullptr, nullptr, 0};
    }
}

// The local statement of a memo job. The memo file keeps both boxes in one table, so a delete
// names its box: a memo to oneself is stored twice under one key, and deleting the received
// copy (or old received memos) must not take the sent ones along.
const char* local_memo_sql(int command) {
    switch (command) {
        case 25817:
        case 25818:
            return "DELETE FROM tbl_message  WHERE msg_key = :msg_key    AND msg_owner_id = "
                   ":msg_owner_id    AND msg_kind = :msg_kind ";
        case 25819:
            return "DELETE FROM tbl_message_userlist  WHERE msg_key = :msg_key    AND "
                   "msg_owner_id = :msg_owner_id ";
        case 25827:
        case 25830:
            return "UPDATE tbl_message    SET msg_etc2 = :msg_etc2   WHERE msg_key = :msg_key    "
                   "   AND msg_owner_id = :msg_owner_id ";
        case 25871:
        case 25872:
            return "DELETE FROM tbl_message  WHERE (msg_owner_id = :msg_owner_id)    AND "
                   "(msg_send_date >= :msg_date_fr AND msg_send_date <= :msg_date_to) "
                   "   AND msg_kind = :msg_kind ";
        case 25873:
            return "DELETE FROM tbl_message_userlist  WHERE msg_owner_id = :msg_owner_id    AND "
                   "(msg_read_date >= :msg_date_fr AND msg_read_date <= :msg_date_to) ";
        case 25831:
            return "UPDATE tbl_message SET msg_reply_key = :msg_reply_key, msg_reply_type = "
                   ":msg_reply_type  WHERE msg_key  = :msg_key   AND msg_owner_id = :msg_owner_id ";
        default:
            return nullptr;
    }
}

// The values of a memo job; the owner under both names the statements use.
TNY_sql_values memo_values(const TNY_fetch_packet_object& f) {
    const TNY_delete_term term = delete_term(days_param(f));
    TNY_sql_values v{
        {QStringLiteral("msg_key"), param(f, 0)},   {QStringLiteral("msg_user_id"), own(f)},
        {QStringLiteral("msg_owner_id"), own(f)},   {QStringLiteral("msg_etc2"), param(f, 1)},
        {QStringLiteral("msg_date_fr"), term.from}, {QStringLiteral("msg_date_to"), term.to}};
    if (f.command == 25817 || f.command == 25871)
        v.insert(QStringLiteral("msg_kind"), QStringLiteral("recv"));
    if (f.command == 25818 || f.command == 25872)
        v.insert(QStringLiteral("msg_kind"), QStringLiteral("send"));
    if (f.command == 25831) {
        v.insert(QStringLiteral("msg_reply_key"), QString());
        v.insert(QStringLiteral("msg_reply_type"), param(f, 1));
    }
    return v;
}

bool count_local(TNY_fetch_packet_object& f, int changed) {
    f.RecordCount += changed;
    f.DataRowCount = changed;
    return true;
}

int statement_kind_of_addr(int command) {
    switch (command) {
        case 26003:
        case 26006:
        case 26009:
            return 3;
        case 26004:
        case 26007:
        case 26010:
            return 4;
        default:
            return 2;
    }
}

}  // namespace

TNY_delete_term delete_term(int days) {
    return {QStringLiteral("19000101000000"),
            add_days_to_stamp(get_today_stamp(false), -days) + QStringLiteral("999999")};
}

bool dml_execute(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("dml_execute");
    if (f.sqlParams.isEmpty()) return report(f, tag, QStringLiteral("SQL parameter is zero."));
    const TServerMemoJob job = server_memo_job(f.command);
    if (!job.sql) return report(f, tag, QStringLiteral("The command has no statement."));
    add_log(QStringLiteral("[dml_execute SQL]") + QLatin1String(job.sql), 0);
    return f.fetch_sql(tag, request_key(f, job.key), QLatin1String(job.sql), memo_values(f),
                       job.kind, true, row_effect);
}

bool dml_local_msg_execute(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("dml_local_msg_execute");
    if (!f.Query_select) return false;
    if (f.sqlParams.isEmpty()) return report(f, tag, QStringLiteral("SQL parameter is zero."));
    const char* sql = local_memo_sql(f.command);
    if (!sql) return report(f, tag, QStringLiteral("The command has no statement."));
    int changed = 0;
    if (!f.local_execute(tag, QLatin1String(sql), memo_values(f), &changed)) return false;
    add_log(
        QStringLiteral("[dml_local_msg_execute-%1] RowCount=%2").arg(f.command_name()).arg(changed),
        0);
    return count_local(f, changed);
}

bool dml_local_execute(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("dml_local_execute");
    if (!f.Query_select || f.sqlParams.isEmpty()) return false;
    const QString group = param(f, 0).trimmed();
    QString sql;
    TNY_sql_values values;
    switch (f.command) {
        case 25821:
            sql = QStringLiteral("DELETE FROM tbl_alram_message WHERE msg_key = :msg_key");
            values.insert(QStringLiteral("msg_key"), param(f, 0));
            break;
        case 25823: {
            const TNY_delete_term term = delete_term(days_param(f));
            sql = QStringLiteral(
                "DELETE FROM tbl_alram_message  WHERE (msg_owner_id = :msg_owner_id)    AND "
                "(msg_recv_date >= :msg_recv_date_fr AND msg_recv_date <= :msg_recv_date_to) ");
            if (!group.isEmpty()) sql += QStringLiteral(" AND group_id = :group_id ");
            values = {{QStringLiteral("msg_owner_id"), own(f)},
                      {QStringLiteral("msg_recv_date_fr"), term.from},
                      {QStringLiteral("msg_recv_date_to"), term.to},
                      {QStringLiteral("group_id"), param(f, 0)}};
            break;
        }
        case 25829:
            sql = QStringLiteral("UPDATE tbl_alram_message  SET msg_read_date = :msg_read_date ");
            if (!group.isEmpty()) sql += QStringLiteral(" WHERE group_id = :group_id ");
            values = {{QStringLiteral("msg_read_date"), get_utc_now_stamp(false)},
                      {QStringLiteral("group_id"), param(f, 0)}};
            break;
        default:
            return report(f, tag, QStringLiteral("The command has no statement."));
    }
    int changed = 0;
    if (!f.local_execute(tag, sql, values, &changed)) return false;
    return count_local(f, changed);
}

bool dml_execute_chat(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("dml_execute_chat");
    const bool title = f.command == 25851;
    if ((f.command != 25851 && f.command != 25854) || f.sqlParams.size() < (title ? 2 : 1))
        return report(f, tag, QStringLiteral("SQL parameter is invalid."));
    const char* key =
        title ? "GET_UPDATE_CHANGE_TITLE__" : "GET_UPDATE_CHANGE_CHAT_LIST_UNREAD_COUNT__";
    const QString sql =
        title ? QStringLiteral(
                    "UPDATE tbl_chat_room SET chat_entry_names = :chat_entry_names  WHERE "
                    "room_key = :room_key ")
              : QStringLiteral(
                    "UPDATE tbl_chat_list SET unread_count = 0  WHERE room_key     = :room_key    "
                    "    AND chat_user_id = :chat_user_id ");
    TNY_sql_values values{{QStringLiteral("room_key"), param(f, 0)}};
    if (title)
        values.insert(QStringLiteral("chat_entry_names"), param(f, 1));
    else
        values.insert(QStringLiteral("chat_user_id"), own(f));
    add_log(QStringLiteral("[dml_execute_chat SQL]") + sql, 0);
    return f.fetch_sql(tag, request_key(f, key), sql, values, 3, true, row_effect);
}

bool dml_addr_execute(TNY_fetch_packet_object& f, const QString& sql) {
    const QString tag = QStringLiteral("dml_addr_execute");
    add_log(QStringLiteral("[dml_addr_execute SQL]"), 0);
    // The address book wrote the statement with its values; it goes out as it is.
    const int before = f.RecordCount;
    if (!f.fetch_sql(tag, request_key(f, "ADDR_DML_EXECUTE_"), sql, {},
                     statement_kind_of_addr(f.command), true, row_effect)) {
        f.RecordCount = before;
        return false;
    }
    f.RecordCount = f.DataRowCount;
    return true;
}

bool change_chat_title(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("change_chat_title");
    if (f.sqlParams.size() < 2) return report(f, tag, QStringLiteral("SQL parameter is zero."));
    const QString kind = param(f, 2);
    TNY_named_query q;
    q.tag = tag;
    q.key = (QStringLiteral("UPDATE_CHAT_ROOM_MY_TITLE") + get_now_stamp(true) + u'_' + f.user_id())
                .toUtf8();
    q.params = {{QStringLiteral("ROOM_KEY"), param(f, 0)},
                {QStringLiteral("ROOM_TITLE"), param(f, 1)}};
    q.utf8 = true;
    q.statement_kind = 3;
    q.marker = room_kind_marker(kind);
    // Open and task-board rooms carry their kind in the body; an ordinary room renames its own
    // view of the room.
    q.name = q.marker.isEmpty() ? QStringLiteral("UPDATE_CHAT_ROOM_MY_TITLE")
                                : QStringLiteral("UPDATE_CHAT_ROOM_TITLE");
    QString answer;
    if (!send_named_query(f, q, [&answer](TNY_fetch_packet_object&, const QString& body) {
            answer = find_key_value(body, QStringLiteral("ROWEFFECT"), QStringLiteral(","),
                                    QStringLiteral("="));
            return answer == QLatin1String("1") ? 1 : 0;
        }))
        return false;
    add_log(QStringLiteral("[change_chat_title] ROWEFFECT=") + answer, 0);
    return answer == QLatin1String("1");
}

bool dml_rest_execute(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("dml_rest_execute");
    if (f.sqlParams.isEmpty()) return report(f, tag, QStringLiteral("SQL parameter is zero."));
    QString host =
        get_url_info(QStringLiteral("GET"), f.sql.join(QString()).trimmed(), false).HostRest;
    if (!host.endsWith(u'/')) host += u'/';
    TNY_rest_client_work work;
    work.Method = QStringLiteral("DELETE");
    work.Level = 0;
    work.ToLevel = 1;
    // The id is one path segment, whatever it holds.
    work.BaseUrl = host + QStringLiteral("rest/notice/delete/") +
                   url_encode_query(param(f, 0).trimmed()) + QStringLiteral("?userId=") +
                   url_encode_query(own(f));
    work.Execute();
    if (work.IsError()) return false;
    if (const TNY_dadi_fetch_fields* row = work.GetFields(0)) {
        bool number = false;
        const int status = row->FieldString(QStringLiteral("status")).trimmed().toInt(&number);
        if (number && status > 0)
            return report(f, tag, u' ' + row->FieldString(QStringLiteral("message")));
    }
    f.RecordCount += 1;
    f.DataRowCount = 1;
    return true;
}

void install_fetch_write_jobs() {
    using S = TNY_fetch_step;
    set_fetch_request_method(S::dml_execute, plain_fetch_method(dml_execute));
    set_fetch_request_method(S::dml_local_msg_execute, plain_fetch_method(dml_local_msg_execute));
    set_fetch_request_method(S::dml_local_execute, plain_fetch_method(dml_local_execute));
    set_fetch_request_method(S::dml_execute_chat, plain_fetch_method(dml_execute_chat));
    set_fetch_request_method(S::dml_addr_execute, [](TNY_fetch_packet_object& f, const QString&) {
        return dml_addr_execute(f, f.sql.join(QStringLiteral("\r\n")));
    });
    set_fetch_request_method(S::change_chat_title, plain_fetch_method(change_chat_title));
    set_fetch_request_method(S::dml_rest_execute, plain_fetch_method(dml_rest_execute));
}
