// The address book's statements for the server mirror, through the dialect's literal encoder.
#include "fetch/addr_server_sql.h"

#include <initializer_list>
#include <utility>

#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "fetch/fetch_client.h"
#include "fetch/sql_literals.h"
#include "localdb/addr_store.h"

namespace {

const char kUserInsert[] =
    "INSERT INTO tbl_svr_users (user_owner_id, user_id, user_name, class_name, group_id, "
    "user_addr_no, user_address, user_office_addr_no, user_office_address, user_birthday, "
    "user_birth_gubun, user_celday, user_cel_gubun, user_company, user_company_dept, "
    "user_tel_home, user_tel_office, user_tel_mobile, user_tel_fax, user_email, user_homepage, "
    "user_bigo, user_picture, last_date) VALUES (:user_owner_id, :user_id, :user_name, "
    ":class_name, :group_id, :user_addr_no, :user_address, :user_office_addr_no, "
    ":user_office_address, :user_birthday, :user_birth_gubun, '', '', :user_company, "
    ":user_company_dept, :user_tel_home, :user_tel_office, :user_tel_mobile, :user_tel_fax, "
    ":user_email, '', :user_bigo, :user_picture, :last_date)";
const char kUserUpdate[] =
    "UPDATE tbl_svr_users SET user_name = :user_name, class_name = :class_name, "
    "group_id = :group_id, user_addr_no = :user_addr_no, user_address = :user_address, "
    "user_office_addr_no = :user_office_addr_no, user_office_address = :user_office_address, "
    "user_birthday = :user_birthday, user_birth_gubun = :user_birth_gubun, user_celday = '', "
    "user_cel_gubun = '', user_company = :user_company, user_company_dept = :user_company_dept, "
    "user_tel_home = :user_tel_home, user_tel_office = :user_tel_office, "
    "user_tel_mobile = :user_tel_mobile, user_tel_fax = :user_tel_fax, user_email = :user_email, "
    "user_homepage = '', user_bigo = :user_bigo, user_picture = :user_picture, "
    "last_date = :last_date WHERE user_owner_id = :user_owner_id AND user_id = :user_id";
const char kUserDelete[] =
    "DELETE FROM tbl_svr_users WHERE user_owner_id = :user_owner_id AND user_id = :user_id";

const char kGroupInsert[] =
    "INSERT INTO tbl_svr_group (owner_id, level, upper_group_id, group_id, group_name, "
    "group_count, group_order, last_date) VALUES (:owner_id, :level, :upper_group_id, "
    ":group_id, :group_name, :group_count, :group_order, :last_date)";
const char kGroupRename[] =
    "UPDATE tbl_svr_group SET group_name = :group_name, last_date = :last_date "
    "WHERE owner_id = :owner_id AND group_id = :group_id";
const char kGroupDelete[] =
    "DELETE FROM tbl_svr_group WHERE owner_id = :owner_id AND group_id = :group_id";
const char kGroupMove[] =
    "UPDATE tbl_svr_group SET level = :level, upper_group_id = :upper_group_id, "
    "group_order = :group_order, last_date = :last_date "
    "WHERE owner_id = :owner_id AND group_id = :group_id";

const char kRelInsert[] =
    "INSERT INTO tbl_svr_users_rel (user_owner_id, user_id, group_id, last_date) "
    "VALUES (:user_owner_id, :user_id, :group_id, :last_date)";
const char kRelDeleteAll[] =
    "DELETE FROM tbl_svr_users_rel WHERE user_owner_id = :user_owner_id AND user_id = :user_id";
const char kRelDeleteOne[] =
    "DELETE FROM tbl_svr_users_rel WHERE user_owner_id = :user_owner_id AND user_id = :user_id "
    "AND group_id = :group_id";
const char kRelUpdate[] =
    "UPDATE tbl_svr_users_rel SET group_id = :group_id, last_date = :last_date "
    "WHERE user_owner_id = :user_owner_id AND user_id = :user_id "
    "AND group_id = :where_group_id";

QString fill(const char* sql, const TNY_sql_values& values) {
    QString out, error;
    if (!replace_sql_params(QString::fromLatin1(sql), server_db_kind(), values, out, &error)) {
        add_log("[make_svr_addr_sql] " + error, 1);
        return {};
    }
    return out;
}

TNY_sql_value text(const QString& value) {
    return value;
}

// The statement of a builder kind, null for a kind the table does not hold.
const char* pick(int kind, std::initializer_list<std::pair<int, const char*>> table) {
    for (const auto& [k, sql] : table)
        if (k == kind) return sql;
    return nullptr;
}

}  // namespace

QString make_svr_addr_user_sql(int kind, const TNY_addr_record& r) {
    const char* sql = pick(kind, {{0, kUserInsert}, {4, kUserUpdate}, {5, kUserDelete}});
    if (!sql) return {};
    TNY_sql_values v{{QStringLiteral("user_owner_id"), text(own_user_id())},
                     {QStringLiteral("user_id"), text(r.addr_id)}};
    if (kind != 5) {
        v.insert(QStringLiteral("user_name"), r.addr_caption);
        v.insert(QStringLiteral("class_name"), r.addr_class);
        v.insert(QStringLiteral("group_id"), r.addr_group_id);
        v.insert(QStringLiteral("user_addr_no"), r.addr_home_addr_code);
        v.insert(QStringLiteral("user_address"), r.addr_home_addr);
        v.insert(QStringLiteral("user_office_addr_no"), r.addr_comp_addr_code);
        v.insert(QStringLiteral("user_office_address"), r.addr_comp_addr);
        v.insert(QStringLiteral("user_birthday"), r.addr_birth);
        v.insert(QStringLiteral("user_birth_gubun"), r.addr_birth_gubun);
        v.insert(QStringLiteral("user_company"), r.addr_company);
        v.insert(QStringLiteral("user_company_dept"), r.addr_dept);
        v.insert(QStringLiteral("user_tel_home"), r.addr_tel_home);
        v.insert(QStringLiteral("user_tel_office"), r.addr_tel_company);
        v.insert(QStringLiteral("user_tel_mobile"), r.addr_tel_mobile);
        v.insert(QStringLiteral("user_tel_fax"), r.addr_tel_fax);
        v.insert(QStringLiteral("user_email"), r.addr_mail);
        v.insert(QStringLiteral("user_bigo"), r.addr_bigo);
        v.insert(QStringLiteral("user_picture"), r.addr_picture);
        v.insert(QStringLiteral("last_date"), get_utc_now_stamp());
    }
    return fill(sql, v);
}

QString make_svr_addr_group_sql(int kind, const TNY_addr_group_record& g) {
    const char* sql =
        pick(kind, {{0, kGroupInsert}, {4, kGroupRename}, {5, kGroupDelete}, {7, kGroupMove}});
    if (!sql) return {};
    const TNY_sql_values v{{QStringLiteral("owner_id"), text(own_user_id())},
                           {QStringLiteral("group_id"), g.group_id},
                           {QStringLiteral("upper_group_id"), g.upper_group_id},
                           {QStringLiteral("level"), qint64(g.level)},
                           {QStringLiteral("group_name"), g.group_name},
                           {QStringLiteral("group_count"), qint64(g.group_count)},
                           {QStringLiteral("group_order"), qint64(g.group_order)},
                           {QStringLiteral("last_date"), get_utc_now_stamp()}};
    return fill(sql, v);
}

QString make_svr_addr_rel_sql(int kind, const TNY_addr_rel_record& rel) {
    const char* sql =
        pick(kind, {{2, kRelInsert}, {5, kRelDeleteAll}, {6, kRelDeleteOne}, {7, kRelUpdate}});
    if (!sql) return {};
    const TNY_sql_values v{{QStringLiteral("user_owner_id"), rel.user_owner_id},
                           {QStringLiteral("user_id"), rel.user_id},
                           {QStringLiteral("group_id"), rel.group_id},
                           {QStringLiteral("where_group_id"), rel.where_group_id},
                           {QStringLiteral("last_date"), get_utc_now_stamp()}};
    return fill(sql, v);
}

QString make_svr_addr_sql(const TNY_addr_server_op& op) {
    if (const auto* r = std::get_if<TNY_addr_record>(&op.record))
        return make_svr_addr_user_sql(op.kind, *r);
    if (const auto* g = std::get_if<TNY_addr_group_record>(&op.record))
        return make_svr_addr_group_sql(op.kind, *g);
    return make_svr_addr_rel_sql(op.kind, std::get<TNY_addr_rel_record>(op.record));
}

std::function<void(const TNY_addr_server_op&)> addr_server_hook_to(
    std::function<bool(int command, const QString& sql)> send) {
    return [send = std::move(send)](const TNY_addr_server_op& op) {
        const QString sql = make_svr_addr_sql(op);
        if (!sql.isEmpty() && send) send(op.command, sql);
    };
}
