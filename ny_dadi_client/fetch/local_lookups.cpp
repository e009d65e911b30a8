// Local look-ups of chat lines, rooms, collected items and memos, and the room-key look-up.
#include "fetch/local_lookups.h"

#include "core/cipher_hash.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/token_strings.h"
#include "fetch/fetch_jobs.h"
#include "fetch/local_chat_requests.h"
#include "fetch/local_records.h"
#include "localdb/db_files.h"
#include "localdb/store_support.h"

namespace {

using TRow = TNY_dadi_fetch_fields;

QString col(const TRow& r, const char* name) {
    return r.FieldString(QLatin1String(name));
}

// Copies the named columns into the row under the same names.
void copy(TRow& row, const TRow& r, std::initializer_list<const char*> names) {
    for (const char* name : names) row.AddString(QLatin1String(name), col(r, name));
}

QString like(const QString& name) {
    return QStringLiteral(" like :") + name + QStringLiteral(NY_LIKE_ESCAPE " ");
}

// A caller's word without the quotes of its old literal form, in lower case.
QString bare(const QString& text) {
    QString t = text.trimmed().toLower();
    if (t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\'')) t = t.mid(1, t.size() - 2);
    return t.trimmed();
}

// The common start of a look-up: false when it is not to run (nothing reported, or the
// missing parameters reported under the log name).
bool start(TNY_fetch_packet_object& f, const QString& log_name, bool needs_db, bool keeps_flag) {
    if (needs_db && !f.DBConnected()) return false;
    f.sqlResult.clear_object();
    f.RunAfterReadEvent = false;
    if (!keeps_flag) f.PC_read_chat_history = false;
    return !local_params_missing(f, log_name);
}

// A search word outside the set: reported as a failure of the look-up.
bool refuse(TNY_fetch_packet_object& f, const QString& log_name, const QString& what,
            const QString& word) {
    f.set_occurs_error(QStringLiteral("[%1] %2 is unknown: %3").arg(log_name, what, word), true,
                       -1);
    return false;
}

// The period of a date column: from and to both included.
QString period(const char* column, const QString& from, const QString& to, TNY_sql_values& values) {
    values.insert(QStringLiteral("date_from"), from);
    values.insert(QStringLiteral("date_to"), to);
    return QStringLiteral("   AND ( %1 >= :date_from )      AND ( %1 <= :date_to )   ")
        .arg(QLatin1String(column));
}

// The filter on room title or members, when one is given.
QString filter_on(const char* title, const char* users, const QString& filter,
                  TNY_sql_values& values) {
    if (filter.isEmpty()) return {};
    values.insert(QStringLiteral("filter"), like_contains(filter));
    return QStringLiteral("   AND (  %1%3  OR   %2%3 )")
        .arg(QLatin1String(title), QLatin1String(users), like(QStringLiteral("filter")));
}

// Runs the look-up and ends it: rows by build, counters, event and count line.
bool run(TNY_fetch_packet_object& f, const QString& log_name, const QString& sql,
         const TNY_sql_values& values, TNY_db_connection* connection,
         const std::function<void(const TRow&, QString& ids)>& build) {
    add_log(QStringLiteral("[%1 SQL]").arg(log_name) + sql, 0);
    QString ids;
    int rows = 0;
    const bool ok = for_each_local_record(f, log_name, sql, values, connection, [&](const TRow& r) {
        build(r, ids);
        ++rows;
    });
    if (ok) finish_local_read(f, log_name, rows, ids);
    return ok;
}

void push(TNY_fetch_packet_object& f, std::unique_ptr<TRow> row) {
    f.sqlResult.Push(row.release());
}

// The fields of one memo, and its people for the id list.
void add_memo_row(TNY_fetch_packet_object& f, const TRow& r, QString& ids, bool reply_fields) {
    auto row = std::make_unique<TRow>();
    copy(*row, r,
         {"msg_key", "msg_gubun", "msg_kind", "msg_subject", "msg_send_id", "msg_send_name",
          "msg_send_date", "msg_recv_ids"});
    row->AddString(QStringLiteral("msg_refer_ids"), col(r, "msg_refer_recv_ids"));
    row->AddString(QStringLiteral("msg_hidden_refer_ids"), col(r, "msg_hidden_recv_ids"));
    copy(*row, r, {"msg_recv_name"});
    row->AddString(QStringLiteral("msg_refer_name"), col(r, "msg_refer_recv_name"));
    row->AddString(QStringLiteral("msg_hidden_refer_name"), col(r, "msg_hidden_recv_name"));
    copy(*row, r, {"msg_file_list"});
    row->AddString(QStringLiteral("msg_srh_contents"), col(r, "msg_srh_content"));
    row->AddString(QStringLiteral("msg_contents"), col(r, "msg_content"));
    copy(*row, r, {"msg_etc1", "msg_etc2", "msg_etc3"});
    if (reply_fields) copy(*row, r, {"msg_reply_key", "msg_reply_type"});
    push(f, std::move(row));
    ids = add_token(ids, col(r, "msg_send_id"), u'|');
    for (const QString& id : col(r, "msg_recv_ids").split(u'|', Qt::SkipEmptyParts))
        ids = add_token(ids, id, u'|');
}

}  // namespace

bool get_chat_line_search(TNY_fetch_packet_object& f) {
    const QString log_name = QStringLiteral("get_chat");
    if (!start(f, log_name, true, false)) return false;
    const QString field = bare(f.sqlParams.value(5));
    const QString keyword = like(QStringLiteral("keyword"));
    QString text;
    if (field.contains(QLatin1String("all")))
        text = QStringLiteral("chat_contents%1 OR chat_users%1 OR chat_title%1").arg(keyword);
    else if (field.contains(QLatin1String("user")))
        text = QStringLiteral("chat_users") + keyword;
    else if (field.contains(QLatin1String("title")))
        text = QStringLiteral("chat_title") + keyword;
    else if (field.contains(QLatin1String("text")))
        text = QStringLiteral("chat_contents") + keyword;
    else
        return refuse(f, log_name, QStringLiteral("The search field"), f.sqlParams.value(5));
    // Only plain text lines are searched.
    TNY_sql_values values{{QStringLiteral("keyword"), like_contains(f.sqlParams.value(0))},
                          {QStringLiteral("chat_type"), QStringLiteral("U")}};
    QString sql = QStringLiteral("select * from tbl_chat_line_srh where ((") + text +
                  QStringLiteral("))   AND chat_type = :chat_type  ");
    sql += filter_on("chat_title", "chat_users", f.sqlParams.value(1), values);
    sql += period("line_num_date", f.sqlParams.value(2), f.sqlParams.value(3), values);
    // A common word would read every line: the lines up to the cap and one more, so that the
    // caller can tell the result was cut.
    sql += QStringLiteral(" LIMIT %1").arg(kLocalSearchCap + 1);
    add_log(QStringLiteral("[%1 SQL]").arg(log_name) + sql, 0);
    // The rows are made from the statement's columns: a common word fills the whole cap, and a
    // record of every column first would cost more than the query.
    int rows = 0;
    // Lines of one room come together: their room, type, sender and members repeat.
    TNY_local_row::Repeat room, type_text, sender_text, users;
    const bool ok = for_each_local_row(
        f, log_name, sql, values, &chat_search_connection(), [&](const TNY_local_row& r) {
            QString type = r.FieldString("chat_type", type_text);
            QString text = chat_search_row_text(type, r.FieldString("chat_contents"));
            QString sender = r.FieldString("chat_send_id", sender_text);
            // The row's fields in one go, under one lock and in one run of the row's store; the
            // texts made for the row are moved in (a shared text costs a count each way).
            std::pair<QString, QString> fields[] = {
                {QStringLiteral("room_key"), r.FieldString("room_key", room)},
                {QStringLiteral("line_key"), r.FieldString("line_key")},
                {QStringLiteral("last_date_time"), r.FieldString("line_num_date")},
                {QStringLiteral("last_chat_type"), std::move(type)},
                {QStringLiteral("last_chat_data"), std::move(text)},
                {QStringLiteral("list_etc1"), sender},
                {QStringLiteral("list_etc2"), std::move(sender)},
                {QStringLiteral("room_users"), r.FieldString("chat_users", users)}};
            auto row = std::make_unique<TRow>();
            row->AddStrings(fields);
            // A row just made: no list holds it yet.
            f.sqlResult.PushNew(row.release());
            ++rows;
        });
    if (ok) finish_local_read(f, log_name, rows, {});
    return ok;
}

bool get_chat_room_search(TNY_fetch_packet_object& f) {
    const QString log_name = QStringLiteral("get_chat");
    if (!start(f, log_name, true, false)) return false;
    const QString keyword = like(QStringLiteral("keyword"));
    TNY_sql_values values{{QStringLiteral("keyword"), like_contains(f.sqlParams.value(0))}};
    QString sql = QStringLiteral("select * from tbl_chat_list       where ((room_users") + keyword;
    if (bare(f.sqlParams.value(5)).contains(QLatin1String("title")))
        sql += QStringLiteral(" OR  room_title") + keyword;
    sql += QStringLiteral("))");
    // One or two room kinds; a plain chat room may carry no kind at all.
    QStringList kinds;
    const QString kind_text = f.sqlParams.value(4);
    if (!kind_text.trimmed().isEmpty())
        for (const QString& k : kind_text.split(u',')) kinds << bare(k);
    if (kinds.size() == 1 || kinds.size() == 2) {
        QStringList names;
        for (int i = 0; i < kinds.size(); ++i) {
            const QString name = QStringLiteral("room_gubun%1").arg(i + 1);
            values.insert(name, kinds[i]);
            names << u':' + name;
        }
        const QString any_kind = kinds.contains(QLatin1String("chat"))
                                     ? QStringLiteral(" OR room_gubun = '' ")
                                     : QString();
        sql += kinds.size() == 1
                   ? QStringLiteral("   AND (room_gubun = %1%2)   ").arg(names[0], any_kind)
                   : QStringLiteral("   AND (room_gubun IN (%1)%2)   ")
                         .arg(names.join(QStringLiteral(", ")), any_kind);
    }
    if (f.sqlParams.value(6).isEmpty()) sql += QStringLiteral("   AND (room_state <> 'O')   ");
    sql += filter_on("room_title", "room_users", f.sqlParams.value(1), values);
    sql += period("last_date_time", f.sqlParams.value(2), f.sqlParams.value(3), values);
    return run(f, log_name, sql, values, &chat_list_connection(), [&](const TRow& r, QString& ids) {
        auto row = std::make_unique<TRow>();
        copy(*row, r,
             {"room_key", "room_title", "last_date_time", "last_chat_type", "last_chat_data",
              "room_gubun", "room_users", "list_etc1", "list_etc2", "list_etc3"});
        push(f, std::move(row));
        ids = add_token(ids, col(r, "list_etc1"), u'|');
    });
}

bool get_file(TNY_fetch_packet_object& f) {
    const QString log_name = QStringLiteral("get_file");
    if (!start(f, log_name, false, true)) return false;
    db_connect_collection();
    const QString kind = f.sqlParams.value(3).trimmed().toUpper();
    QString gubun;
    if (kind == QLatin1String("MSG"))
        gubun = QStringLiteral("   AND  (gubun = 'msg')   ");
    else if (kind == QLatin1String("CHAT"))
        gubun = QStringLiteral("   AND  (gubun <> 'msg')   ");
    else if (kind != QLatin1String("ALL"))
        return refuse(f, log_name, QStringLiteral("The kind"), f.sqlParams.value(3));
    const QString sql = QStringLiteral(
                            "SELECT * FROM tbl_collection WHERE send_date >= :send_date "
                            "  AND send_date < :end_date AND content") +
                        like(QStringLiteral("content")) +
                        QStringLiteral(" AND owner_id = :owner_id ") + gubun +
                        QStringLiteral(" ORDER BY send_date DESC LIMIT 20 ");
    const TNY_sql_values values{{QStringLiteral("content"), like_contains(f.sqlParams.value(0))},
                                {QStringLiteral("send_date"), f.sqlParams.value(1)},
                                {QStringLiteral("end_date"), f.sqlParams.value(2)},
                                {QStringLiteral("owner_id"), own_user_id()}};
    return run(f, log_name, sql, values, &collection_connection(),
               [&](const TRow& r, QString& ids) {
                   auto row = std::make_unique<TRow>();
                   copy(*row, r,
                        {"gubun", "msg_key", "room_key", "line_key", "send_id", "send_date",
                         "send_name", "subject", "content"});
                   push(f, std::move(row));
                   ids = add_token(ids, col(r, "send_id"), u'|');
               });
}

bool get_msg_search(TNY_fetch_packet_object& f) {
    const QString log_name = QStringLiteral("get_msg");
    if (!start(f, log_name, true, false)) return false;
    const QString box = f.sqlParams.value(4).trimmed().toUpper();
    QString sql = QStringLiteral(
        "SELECT * FROM tbl_message WHERE (msg_send_date >= :msg_send_date "
        "  AND msg_send_date <= :msg_end_date) ");
    TNY_sql_values values{{QStringLiteral("msg_keyword"), like_contains(f.sqlParams.value(0))},
                          {QStringLiteral("msg_send_date"), f.sqlParams.value(2)},
                          {QStringLiteral("msg_end_date"), f.sqlParams.value(3)}};
    const QString keyword = like(QStringLiteral("msg_keyword"));
    const QString field = f.sqlParams.value(5).trimmed().toUpper();
    if (field == QLatin1String("ALL"))
        sql += QStringLiteral(
                   "   AND  (msg_srh_content%1 OR msg_subject%1 OR msg_send_name%1 OR "
                   "msg_recv_name%1)  ")
                   .arg(keyword);
    else if (field == QLatin1String("TITLE"))
        sql += QStringLiteral("   AND  (msg_subject%1)  ").arg(keyword);
    else if (field == QLatin1String("TEXT"))
        sql += QStringLiteral("   AND  (msg_srh_content%1)  ").arg(keyword);
    else if (field == QLatin1String("RECVER"))
        sql += QStringLiteral("   AND  (msg_recv_name%1)").arg(keyword);
    else if (field == QLatin1String("SENDER"))
        sql += QStringLiteral("   AND  (msg_send_name%1)").arg(keyword);
    if (box == QLatin1String("RECV"))
        sql += QStringLiteral("   AND  (msg_kind = 'recv')   ");
    else if (box == QLatin1String("SEND"))
        sql += QStringLiteral("   AND  (msg_kind = 'send')   ");
    else if (box != QLatin1String("ALL"))
        return refuse(f, log_name, QStringLiteral("The box"), f.sqlParams.value(4));
    sql += QStringLiteral("ORDER BY msg_send_date DESC LIMIT %1").arg(kLocalSearchCap + 1);
    return run(f, log_name, sql, values, nullptr,
               [&](const TRow& r, QString& ids) { add_memo_row(f, r, ids, true); });
}

bool get_msg(TNY_fetch_packet_object& f) {
    const QString log_name = QStringLiteral("get_msg");
    if (!start(f, log_name, true, false)) return false;
    return run(f, log_name, QStringLiteral("SELECT * FROM tbl_message WHERE msg_key = :msg_key  "),
               {{QStringLiteral("msg_key"), f.sqlParams.value(0)}}, nullptr,
               [&](const TRow& r, QString& ids) { add_memo_row(f, r, ids, false); });
}

bool get_chat_list(TNY_fetch_packet_object& f) {
    const QString log_name = QStringLiteral("get_chat_list");
    if (!f.DBConnected()) return false;
    f.sqlResult.clear_object();
    f.RunAfterReadEvent = false;
    f.PC_read_chat_history = false;
    if (local_params_missing(f, log_name)) return false;
    const QString own = own_user_id();
    const QString users = f.sqlParams.value(0);
    QString sql;
    TNY_sql_values values{{QStringLiteral("owner_id"), own}};
    if (f.command == 27017 && f.sqlParams.value(3) == QLatin1String("TRUE")) {
        sql = QStringLiteral(
            "SELECT room_key FROM tbl_chat_list WHERE owner_id = :owner_id "
            "  AND (room_key = :room_key OR room_users = :room_users) ORDER BY last_line_key "
            "DESC ");
        values.insert(QStringLiteral("room_key"),
                      make_room_key(false, own + u'|' + own, u'|', true));
        values.insert(QStringLiteral("room_users"), users);
    } else {
        const bool open_only = f.command == 27017 && f.sqlParams.value(2) != QLatin1String("TRUE");
        sql = QStringLiteral("SELECT room_key FROM tbl_chat_list WHERE owner_id = :owner_id ") +
              (open_only ? QStringLiteral("  AND room_state = 'E'") : QString()) +
              QStringLiteral("  AND room_gubun = :room_gubun AND (room_users") +
              like(QStringLiteral("room_users")) + QStringLiteral(" OR room_title") +
              like(QStringLiteral("room_users")) + QStringLiteral(") ORDER BY last_line_key DESC ");
        values.insert(QStringLiteral("room_gubun"), f.sqlParams.value(1));
        values.insert(QStringLiteral("room_users"), like_contains(users));
    }
    add_log(QStringLiteral("[get_chat_list SQL]") + sql, 0);
    QString keys;
    const bool ok =
        for_each_local_record(f, log_name, sql, values, &chat_list_connection(),
                              [&](const TRow& r) { keys += col(r, "room_key") + u'|'; });
    if (!ok) return false;
    f.result_value = keys;
    f.DataRowCount = 0;
    add_log(QStringLiteral("[get_chat_list SQL] record count[%1]").arg(f.RecordCount), 0);
    return true;
}

void install_local_lookups() {
    using S = TNY_fetch_step;
    set_fetch_request_method(S::get_chat_line_search, plain_fetch_method(get_chat_line_search));
    set_fetch_request_method(S::get_chat_room_search, plain_fetch_method(get_chat_room_search));
    set_fetch_request_method(S::get_file, plain_fetch_method(get_file));
    set_fetch_request_method(S::get_msg_search, plain_fetch_method(get_msg_search));
    set_fetch_request_method(S::get_msg, plain_fetch_method(get_msg));
    set_fetch_request_method(S::get_chat_list, plain_fetch_method(get_chat_list));
}
