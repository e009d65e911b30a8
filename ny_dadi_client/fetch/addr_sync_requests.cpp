// The address book's download from and first upload to the query server's mirror.
#include "fetch/addr_sync_requests.h"

#include <vector>

#include "config/dadi_config.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "fetch/addr_server_sql.h"
#include "fetch/fetch_jobs.h"
#include "fetch/fetch_reply_rows.h"
#include "fetch/fetch_write_jobs.h"
#include "fetch/sql_dialects.h"
#include "localdb/addr_store.h"
#include "localdb/sqlite_db.h"
#include "platform/event_wait.h"

namespace {

// The entry columns, on the server and in the local table alike, in the order of the rows.
struct TUserColumn {
    const char* name;
    QString TNY_addr_record::*field;
};
const TUserColumn kUserColumns[] = {
    {"user_id", &TNY_addr_record::addr_id},
    {"group_id", &TNY_addr_record::addr_group_id},
    {"user_name", &TNY_addr_record::addr_caption},
    {"class_name", &TNY_addr_record::addr_class},
    {"user_company", &TNY_addr_record::addr_company},
    {"user_company_dept", &TNY_addr_record::addr_dept},
    {"user_email", &TNY_addr_record::addr_mail},
    {"user_tel_home", &TNY_addr_record::addr_tel_home},
    {"user_tel_office", &TNY_addr_record::addr_tel_company},
    {"user_tel_mobile", &TNY_addr_record::addr_tel_mobile},
    {"user_tel_fax", &TNY_addr_record::addr_tel_fax},
    {"user_addr_no", &TNY_addr_record::addr_home_addr_code},
    {"user_address", &TNY_addr_record::addr_home_addr},
    {"user_office_addr_no", &TNY_addr_record::addr_comp_addr_code},
    {"user_office_address", &TNY_addr_record::addr_comp_addr},
    {"user_birth_gubun", &TNY_addr_record::addr_birth_gubun},
    {"user_birthday", &TNY_addr_record::addr_birth},
    {"user_bigo", &TNY_addr_record::addr_bigo},
    {"user_picture", &TNY_addr_record::addr_picture},
};

// The entry of a row, whichever way its columns are read.
template <class Text>
TNY_addr_record user_record(const Text& text) {
    TNY_addr_record r;
    for (const TUserColumn& c : kUserColumns) r.*(c.field) = text(c.name);
    return r;
}

// Walks the rows of a page: the next page starts after each row's date, then store runs.
int read_pages(TNY_fetch_packet_object& f, const QString& body,
               const std::function<void(const TNY_xml_row_slots&)>& store) {
    return for_each_xml_row(f, body, true, [&](const TNY_xml_row_slots& s) {
        if (f.UseAllRead) {
            if (f.sqlParams.isEmpty())
                f.AllReadEof = true;
            else
                f.sqlParams[0] = s.value(QStringLiteral("last_date"));
        }
        store(s);
    });
}

QString slot(const TNY_xml_row_slots& s, const char* name) {
    return s.value(QString::fromLatin1(name));
}

// The select of a server table, in the job's dialect; empty for another table.
QString addr_info_sql(const QString& table, TNY_fetch_DB_kind kind) {
    QString inner;
    if (table == QLatin1String("tbl_svr_group"))
        inner = QStringLiteral(
            "SELECT * FROM tbl_svr_group      WHERE (owner_id = :owner_id)      AND (last_date > "
            ":last_date) ");
    else if (table == QLatin1String("tbl_svr_users"))
        inner = QStringLiteral(
            "SELECT * FROM tbl_svr_users         WHERE (user_owner_id = :owner_id)    AND "
            "(last_date > :last_date)    ");
    else if (table == QLatin1String("tbl_svr_users_rel"))
        inner = QStringLiteral(
            "SELECT * FROM tbl_svr_users_rel     WHERE (user_owner_id = :owner_id)    AND "
            "(last_date > :last_date)    ");
    if (inner.isEmpty()) return {};
    switch (kind) {
        case fdk_mssql:
            return sql_row_number_page(inner, QStringLiteral(" last_date ASC "));
        // The page the other dialects read, in the ROWNUM wrapper.
        case fdk_oracle:
            return sql_rownum_page(inner, QStringLiteral(" ORDER BY last_date ASC "));
        default:
            return inner + QStringLiteral(" ORDER BY last_date ASC ");
    }
}

void pump_every_tenth(const TNY_fetch_packet_object& f, int done) {
    if (done % 10 == 0 && !f.on_fetch_thread()) delay(0);
}

// One upload phase: the rows of select made into statements by make, sent one by one. True
// when no statement failed.
template <class Record>
bool upload_phase(TNY_fetch_packet_object& f, const char* log, const QString& select,
                  const std::function<Record(const TNY_sqlite_statement&)>& read,
                  const std::function<QString(const Record&)>& make) {
    add_log(QStringLiteral("[dml_addr_local_to_server-%1]").arg(QLatin1String(log)), 0);
    std::vector<Record> records;
    // The rows are read first, so the database is not held while the server answers.
    if (!f.local_select_each(QStringLiteral("dml_addr_local_to_server"), select, {}, nullptr,
                             [&](const TNY_sqlite_statement& st) { records.push_back(read(st)); }))
        return false;
    bool ok = true;
    int done = 0;
    for (const Record& r : records) {
        const QString sql = make(r);
        if (sql.isEmpty() || !dml_addr_execute(f, sql)) ok = false;
        pump_every_tenth(f, ++done);
    }
    return ok;
}

// Sets a completion flag and writes it to the settings file at once.
void finish_phase(bool TNY_dadi_config::*flag, const char* key) {
    update_config([&](TNY_dadi_config& c) { c.*flag = true; });
    config()->UpdateBool(QStringLiteral("program"), QString::fromLatin1(key), true);
}

}  // namespace

int get_addr_group_rows(TNY_fetch_packet_object& f, const QString& body) {
    return read_pages(f, body, [&](const TNY_xml_row_slots& s) {
        // The server's member count is not kept: local groups count their own members.
        QString error;
        db_save_addr_group(true, 8, slot(s, "level").toInt(), error, slot(s, "group_order").toInt(),
                           slot(s, "group_name"), slot(s, "upper_group_id"), slot(s, "group_id"));
    });
}

int get_addr_user_rows(TNY_fetch_packet_object& f, const QString& body) {
    return read_pages(f, body, [&](const TNY_xml_row_slots& s) {
        QString error;
        db_save_addr_user_rel(udml_insert_or_replace_only,
                              user_record([&](const char* name) { return slot(s, name); }), nullptr,
                              error);
    });
}

int get_addr_rel_rows(TNY_fetch_packet_object& f, const QString& body) {
    return read_pages(f, body, [&](const TNY_xml_row_slots& s) {
        TNY_addr_record r;
        r.addr_id = slot(s, "user_id").trimmed();
        r.addr_group_id = slot(s, "group_id");
        if (r.addr_id.isEmpty()) return;
        QString error;
        db_save_addr_user_rel(udml_insert_or_replace_rel_only, r, nullptr, error);
    });
}

bool get_addr_info(TNY_fetch_packet_object& f, const QString& table) {
    const QString tag = QStringLiteral("get_addr_info");
    if (f.sqlParams.isEmpty()) {
        f.AllReadEof = true;
        f.set_occurs_error(QStringLiteral("[get_addr_info]SQL parameter is zero."), true, -1);
        return false;
    }
    TNY_fetch_row_reader reader;
    if (table == QLatin1String("tbl_svr_group"))
        reader = get_addr_group_rows;
    else if (table == QLatin1String("tbl_svr_users"))
        reader = get_addr_user_rows;
    else
        reader = get_addr_rel_rows;
    const QString sql = addr_info_sql(table, f.sqlDBKind);
    if (sql.isEmpty()) {
        f.set_occurs_error(
            QStringLiteral("[get_addr_info] No statement for the table %1.").arg(table), true, -1);
        return false;
    }
    add_log(QStringLiteral("[get_addr_info SQL-") + f.room_key + QLatin1Char(']'), 0);
    add_log(QStringLiteral("[DEBUG] get_addr_info[start] params[0]=") + f.sqlParams[0], 3);
    const QByteArray key = (QStringLiteral("GET_TBL_ADDR_") + table + QLatin1Char('_') +
                            f.user_id() + QLatin1Char('_') + get_now_stamp(true))
                               .toUtf8();
    f.sqlKey = key;
    TNY_fetch_request request;
    if (!f.sql_request(tag, key, sql,
                       {{QStringLiteral("last_date"), f.sqlParams[0]},
                        {QStringLiteral("owner_id"), f.user_id()},
                        {QStringLiteral("to_rows"), 50}},
                       1, true, request))
        return false;
    request.follow_compress = true;
    if (!f.send_request(request, [&](TNY_fetch_packet_object& c, const QString& body) {
            add_log(QStringLiteral("[get_addr_info] result = ") + body, 0);
            return reader(c, body);
        }))
        return false;
    add_log(QStringLiteral("[DEBUG] get_addr_info[end] row count[%1]").arg(f.DataRowCount), 3);
    return true;
}

bool dml_addr_local_to_server(TNY_fetch_packet_object& f) {
    const auto c = config();
    bool all = true;
    if (!c->Env_addr_sync_server_group_finish) {
        const bool ok = upload_phase<TNY_addr_group_record>(
            f, "SQL_select_tree_group",
            QStringLiteral("SELECT a.*   FROM tbl_group a       ORDER BY a.level, "
                           "a.upper_group_id, a.group_order "),
            [](const TNY_sqlite_statement& st) {
                TNY_addr_group_record g;
                g.owner_id = st.text("owner_id");
                g.group_id = st.text("group_id");
                g.upper_group_id = st.text("upper_group_id");
                g.level = int(st.int64("level"));
                g.group_name = st.text("group_name");
                g.group_count = int(st.int64("group_count"));
                g.group_order = int(st.int64("group_order"));
                return g;
            },
            [](const TNY_addr_group_record& g) { return make_svr_addr_group_sql(0, g); });
        if (ok)
            finish_phase(&TNY_dadi_config::Env_addr_sync_server_group_finish,
                         "addr_sync_server_group_finish");
        all = all && ok;
    }
    if (!c->Env_addr_sync_server_addr_finish) {
        const bool ok = upload_phase<TNY_addr_record>(
            f, "SQL_select_addr", QStringLiteral("SELECT a.*   FROM tbl_users a "),
            [](const TNY_sqlite_statement& st) {
                TNY_addr_record r = user_record([&](const char* name) { return st.text(name); });
                r.addr_owner_id = st.text("user_owner_id");
                return r;
            },
            [](const TNY_addr_record& r) { return make_svr_addr_user_sql(0, r); });
        if (ok)
            finish_phase(&TNY_dadi_config::Env_addr_sync_server_addr_finish,
                         "addr_sync_server_addr_finish");
        all = all && ok;
    }
    if (!c->Env_addr_sync_server_addr_rel_finish) {
        const bool ok = upload_phase<TNY_addr_rel_record>(
            f, "SQL_select_addr_rel", QStringLiteral("SELECT a.*   FROM tbl_users_rel a "),
            [](const TNY_sqlite_statement& st) {
                TNY_addr_rel_record r;
                r.user_owner_id = st.text("user_owner_id");
                r.user_id = st.text("user_id");
                r.group_id = st.text("group_id");
                return r;
            },
            [](const TNY_addr_rel_record& r) { return make_svr_addr_rel_sql(2, r); });
        if (ok)
            finish_phase(&TNY_dadi_config::Env_addr_sync_server_addr_rel_finish,
                         "addr_sync_server_addr_rel_finish");
        all = all && ok;
    }
    add_log(QStringLiteral("[DEBUG] dml_addr_local_to_server[end]"), 3);
    if (all) finish_phase(&TNY_dadi_config::Env_addr_sync_server_finish, "addr_sync_server_finish");
    return true;
}

void install_addr_sync_requests() {
    set_fetch_request_method(TNY_fetch_step::get_addr_info, get_addr_info);
    set_fetch_request_method(
        TNY_fetch_step::dml_addr_local_to_server,
        [](TNY_fetch_packet_object& f, const QString&) { return dml_addr_local_to_server(f); });
}
