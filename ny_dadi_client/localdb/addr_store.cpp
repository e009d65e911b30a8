// The address book's writers and look-up over the address database, and the seam to the
// server mirror.
#include "localdb/addr_store.h"

#include <mutex>

#include "config/dadi_config.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "localdb/db_files.h"
#include "localdb/store_support.h"

namespace {

// ---- statements

#define NY_USER_COLUMNS                                                                        \
    "user_owner_id, user_id, user_name, class_name, group_id, user_addr_no, user_address, "    \
    "user_office_addr_no, user_office_address, user_birthday, user_birth_gubun, user_celday, " \
    "user_cel_gubun, user_company, user_company_dept, user_tel_home, user_tel_office, "        \
    "user_tel_mobile, user_tel_fax, user_email, user_homepage, user_bigo, user_picture"
#define NY_USER_VALUES                                                                     \
    ":owner, :user_id, :user_name, :class_name, :group_id, :user_addr_no, :user_address, " \
    ":user_office_addr_no, :user_office_address, :user_birthday, :user_birth_gubun, "      \
    ":user_celday, :user_cel_gubun, :user_company, :user_company_dept, :user_tel_home, "   \
    ":user_tel_office, :user_tel_mobile, :user_tel_fax, :user_email, :user_homepage, "     \
    ":user_bigo, :user_picture"

const char kUserCount[] =
    "SELECT COUNT(*) FROM tbl_users WHERE user_owner_id = :owner AND user_id = :user_id";
const char kUserInsert[] =
    "INSERT INTO tbl_users (" NY_USER_COLUMNS ") VALUES (" NY_USER_VALUES ")";
const char kUserReplace[] =
    "INSERT OR REPLACE INTO tbl_users (" NY_USER_COLUMNS ") VALUES (" NY_USER_VALUES ")";
const char kUserUpdate[] =
    "UPDATE tbl_users SET user_name = :user_name, class_name = :class_name, "
    "group_id = :group_id, user_addr_no = :user_addr_no, user_address = :user_address, "
    "user_office_addr_no = :user_office_addr_no, user_office_address = :user_office_address, "
    "user_birthday = :user_birthday, user_birth_gubun = :user_birth_gubun, "
    "user_celday = :user_celday, user_cel_gubun = :user_cel_gubun, "
    "user_company = :user_company, user_company_dept = :user_company_dept, "
    "user_tel_home = :user_tel_home, user_tel_office = :user_tel_office, "
    "user_tel_mobile = :user_tel_mobile, user_tel_fax = :user_tel_fax, "
    "user_email = :user_email, user_homepage = :user_homepage, user_bigo = :user_bigo, "
    "user_picture = :user_picture WHERE user_owner_id = :owner AND user_id = :user_id";
const char kUserDelete[] =
    "DELETE FROM tbl_users WHERE user_owner_id = :owner AND user_id = :user_id";

const char kRelInsert[] =
    "INSERT INTO tbl_users_rel (user_owner_id, user_id, group_id) "
    "VALUES (:owner, :user_id, :group_id)";
const char kRelReplace[] =
    "INSERT OR REPLACE INTO tbl_users_rel (user_owner_id, user_id, group_id) "
    "VALUES (:owner, :user_id, :group_id)";
const char kRelDeleteAll[] =
    "DELETE FROM tbl_users_rel WHERE user_owner_id = :owner AND user_id = :user_id";
const char kRelDeleteOne[] =
    "DELETE FROM tbl_users_rel WHERE user_owner_id = :owner AND user_id = :user_id "
    "AND group_id = :group_id";
const char kRelUpdate[] =
    "UPDATE tbl_users_rel SET group_id = :group_id WHERE user_owner_id = :owner "
    "AND user_id = :user_id AND group_id = :where_group_id";

const char kGroupInsert[] =
    "INSERT INTO tbl_group (owner_id, level, upper_group_id, group_id, group_name, group_count, "
    "group_order) VALUES (:owner, :level, :upper_group_id, :group_id, :group_name, 0, "
    ":group_order)";
const char kGroupReplace[] =
    "INSERT OR REPLACE INTO tbl_group (owner_id, level, upper_group_id, group_id, group_name, "
    "group_count, group_order) VALUES (:owner, :level, :upper_group_id, :group_id, "
    ":group_name, 0, :group_order)";
const char kGroupRename[] =
    "UPDATE tbl_group SET group_name = :group_name WHERE owner_id = :owner "
    "AND group_id = :group_id";
const char kGroupDelete[] =
    "DELETE FROM tbl_group WHERE owner_id = :owner AND group_id = :group_id";
const char kGroupMove[] =
    "UPDATE tbl_group SET level = :level, upper_group_id = :upper_group_id, "
    "group_order = :group_order WHERE owner_id = :owner AND group_id = :group_id";

const char kFindUser[] =
    "SELECT user_id FROM tbl_users WHERE user_name = :user_name AND user_owner_id = :owner "
    "LIMIT 1";

// ---- the server seam

std::mutex g_hook_lock;
TNY_addr_server_hook g_hook;

void send_user(int command, int kind, const TNY_addr_record& record) {
    addr_server_command({command, kind, record});
}

void send_rel(int command, int kind, const TNY_addr_record& record, const QString& group,
              const QString& where_group = {}) {
    TNY_addr_rel_record rel;
    rel.user_owner_id = record.addr_owner_id;
    rel.user_id = record.addr_id;
    rel.group_id = group;
    rel.where_group_id = where_group;
    addr_server_command({command, kind, rel});
}

// ---- local statements

bool bind_user(TNY_sqlite_statement* st, const TNY_addr_record& r) {
    const QString empty;
    return st->bind("owner", own_user_id()) && st->bind("user_id", r.addr_id) &&
           st->bind("user_name", r.addr_caption) && st->bind("class_name", r.addr_class) &&
           st->bind("group_id", kAddrAllId) && st->bind("user_addr_no", r.addr_home_addr_code) &&
           st->bind("user_address", r.addr_home_addr) &&
           st->bind("user_office_addr_no", r.addr_comp_addr_code) &&
           st->bind("user_office_address", r.addr_comp_addr) &&
           st->bind("user_birthday", r.addr_birth) &&
           st->bind("user_birth_gubun", r.addr_birth_gubun) && st->bind("user_celday", empty) &&
           st->bind("user_cel_gubun", empty) && st->bind("user_company", r.addr_company) &&
           st->bind("user_company_dept", r.addr_dept) &&
           st->bind("user_tel_home", r.addr_tel_home) &&
           st->bind("user_tel_office", r.addr_tel_company) &&
           st->bind("user_tel_mobile", r.addr_tel_mobile) &&
           st->bind("user_tel_fax", r.addr_tel_fax) && st->bind("user_email", r.addr_mail) &&
           st->bind("user_homepage", empty) && st->bind("user_bigo", r.addr_bigo) &&
           st->bind("user_picture", r.addr_picture);
}

// The local side of one contact-writer call, within one session. Returns false with the
// message on the first failed statement; the server statements are queued in sends and go
// out only when every local statement ran.
class TUserWriter {
public:
    TUserWriter(TNY_db_session& s, const TNY_addr_record& record) : s_(s), r_(record) {}

    bool user(const char* sql) {
        TNY_sqlite_statement* st = s_ ? s_.kept(sql) : nullptr;
        TNY_kept_rewind rewind(st);
        if (st && bind_user(st, r_) && st->exec()) return changed();
        return fail(st);
    }
    bool run(const char* sql, std::initializer_list<TNY_store_value> values) {
        if (run_kept(s_, sql, values, &message_)) return changed();
        return false;
    }
    [[nodiscard]] qint64 count_user() {
        TNY_sqlite_statement* st = s_ ? s_.kept(kUserCount) : nullptr;
        TNY_kept_rewind rewind(st);
        if (st && st->bind("owner", own_user_id()) && st->bind("user_id", r_.addr_id) && st->next())
            return st->int64(0);
        fail(st);
        return -1;
    }
    [[nodiscard]] int changes() const { return changes_; }
    [[nodiscard]] const QString& message() const { return message_; }

private:
    bool changed() {
        changes_ = s_.db().changes();
        return true;
    }
    bool fail(const TNY_sqlite_statement* st) {
        message_ = store_failure(s_, st);
        if (message_.isEmpty()) message_ = QStringLiteral("no connection");
        return false;
    }
    TNY_db_session& s_;
    const TNY_addr_record& r_;
    QString message_;
    int changes_ = 0;
};

void stamp_last_change() {
    const QString stamp = get_utc_now_stamp(true);
    update_config([&](TNY_dadi_config& c) { c.Env_last_date_addr = stamp; });
    config()->UpdateString(QStringLiteral("addr"), QStringLiteral("last_date_addr"), stamp);
}

}  // namespace

void set_addr_server_hook(TNY_addr_server_hook hook) {
    std::lock_guard lock(g_hook_lock);
    g_hook = std::move(hook);
}

void addr_server_command(const TNY_addr_server_op& op) {
    TNY_addr_server_hook hook;
    {
        std::lock_guard lock(g_hook_lock);
        hook = g_hook;
    }
    if (hook) hook(op);
}

bool db_save_addr_group(bool own_connection, int kind, int level, QString& error, int order,
                        const QString& group_name, const QString& upper_group_id,
                        const QString& group_id) {
    const char* sql = kind == 0   ? kGroupInsert
                      : kind == 8 ? kGroupReplace
                      : kind == 4 ? kGroupRename
                      : kind == 5 ? kGroupDelete
                      : kind == 7 ? kGroupMove
                                  : nullptr;
    if (!sql) return true;
    QString message;
    bool ok = false;
    {
        // Without own_connection the caller already holds a session on the connection; the
        // lock is recursive, so this one joins it.
        TNY_db_session s(addr_connection());
        TNY_sqlite_statement* st = s ? s.kept(sql) : nullptr;
        TNY_kept_rewind rewind(st);
        ok = st && st->bind("owner", own_user_id()) && st->bind("group_id", group_id);
        if (ok && (kind == 0 || kind == 8 || kind == 4)) ok = st->bind("group_name", group_name);
        if (ok && kind != 4 && kind != 5)
            ok = st->bind("level", level) && st->bind("upper_group_id", upper_group_id) &&
                 st->bind("group_order", order);
        ok = ok && st->exec();
        if (!ok) message = store_failure(s, st);
    }
    if (own_connection) db_disconnect_session(&addr_connection());
    if (ok) return true;
    error = "[DB_ERROR] " + (message.isEmpty() ? QStringLiteral("no connection") : message);
    return false;
}

bool db_save_addr_user_rel(TNY_dml_kind kind, TNY_addr_record r, const TNY_addr_record* target,
                           QString& error) {
    r.addr_owner_id = own_user_id();
    const QString group = target ? target->addr_id : r.addr_group_id;
    const QString head = r.addr_id + "=" + r.addr_caption;
    const QString with_group = head + "=" + r.addr_group_id;
    // Server statements wait until every local statement of the kind has run.
    std::vector<std::function<void()>> sends;
    QString trace;
    QString message;
    bool ok = true;
    {
        TNY_db_session s(addr_connection());
        TUserWriter w(s, r);
        const auto rel = [&](const char* sql) {
            return w.run(sql, {{"user_id", r.addr_id}, {"group_id", group}});
        };
        switch (kind) {
            case udml_insert: {
                if (!r.addr_id.trimmed().isEmpty()) {
                    const qint64 n = w.count_user();
                    ok = n >= 0;
                    if (n != 0) break;  // already stored (or the count failed)
                }
                ok = w.user(kUserInsert) && rel(kRelInsert);
                if (!ok) break;
                sends.push_back([r] { send_user(26002, 0, r); });
                sends.push_back([r, group] { send_rel(26008, 2, r, group); });
                trace = "INSERT=" + with_group;
                break;
            }
            case udml_insert_only:
            case udml_insert_or_replace_only:
                ok = w.user(kind == udml_insert_only ? kUserInsert : kUserReplace);
                trace = "INSERT ONLY=" + with_group;
                break;
            case udml_insert_rel:
                ok = rel(kRelInsert);
                sends.push_back([r, group] { send_rel(26008, 2, r, group); });
                trace = "INSERT REL=" + with_group;
                break;
            case udml_insert_rel_only:
            case udml_insert_or_replace_rel_only:
                ok = rel(kRelReplace);
                trace = "INSERT REL=" + r.addr_id + "=" + group;
                break;
            case udml_update:
                ok = w.user(kUserUpdate);
                sends.push_back([r] { send_user(26003, 4, r); });
                trace = QStringLiteral("UPDATE(%1)=").arg(w.changes()) + head;
                break;
            case udml_delete: {
                ok = w.run(kUserDelete, {{"user_id", r.addr_id}});
                const int n = w.changes();
                ok = ok && w.run(kRelDeleteAll, {{"user_id", r.addr_id}});
                sends.push_back([r] { send_user(26004, 5, r); });
                sends.push_back([r] { send_rel(26010, 5, r, {}); });
                trace = QStringLiteral("DELETE(%1)=").arg(n) + head;
                break;
            }
            case udml_delete_rel:
                if (r.addr_kind == uak_group) {
                    ok = w.run(kGroupDelete, {{"group_id", r.addr_id}});
                    sends.push_back([r] {
                        TNY_addr_group_record g;
                        g.owner_id = r.addr_owner_id;
                        g.group_id = r.addr_id;
                        addr_server_command({26007, 5, g});
                    });
                } else {
                    ok = w.run(kRelDeleteOne,
                               {{"user_id", r.addr_id}, {"group_id", r.addr_group_id}});
                    sends.push_back([r] { send_rel(26010, 6, r, r.addr_group_id); });
                }
                trace = "DELETE REL=" + with_group;
                break;
            case udml_update_swap: {
                const QString to = target ? target->addr_id : QString();
                const QString to_caption = target ? target->addr_caption : QString();
                ok = w.run(kRelUpdate, {{"user_id", r.addr_id},
                                        {"group_id", to},
                                        {"where_group_id", r.addr_group_id}});
                if (!ok) break;
                const int n = w.changes();
                const QString where =
                    r.addr_group_id_db.isEmpty() ? r.addr_group_id : r.addr_group_id_db;
                sends.push_back([r, to, where] { send_rel(26009, 7, r, to, where); });
                const QString tail = "]=" + head + "=> target=" + to + "=" + to_caption;
                trace = QStringLiteral("UPDATE SWAP[%1").arg(n) + tail;
                if (n == 0) {
                    ok = w.run(kRelInsert, {{"user_id", r.addr_id}, {"group_id", to}});
                    sends.push_back([r, to] { send_rel(26008, 2, r, to); });
                    trace += "\nINSERT_REL SWAP[0" + tail;
                }
                break;
            }
            case udml_insert_or_replace:
                break;
        }
        if (!ok) message = w.message();
        db_disconnect_session(&addr_connection());
    }
    if (!ok) {
        add_log("[DB_ERROR] " + message, 0);
        if (!is_duplicate_key_error(message)) error = "[DB_ERROR] " + message;
        return false;
    }
    for (const QString& line : trace.split(u'\n', Qt::SkipEmptyParts)) add_log(line, 0);
    for (const auto& send : sends) send();
    stamp_last_change();
    return true;
}

QString db_find_addr_user_id(const QString& name) {
    QString id;
    {
        TNY_db_session s(addr_connection());
        TNY_sqlite_statement* st = s ? s.kept(kFindUser) : nullptr;
        TNY_kept_rewind rewind(st);
        if (st && st->bind("owner", own_user_id()) && st->bind("user_name", name) && st->next())
            id = st->text(0);
        else if (st && !st->error().isEmpty())
            add_log("[db_find_addr_user_id] " + st->error(), 1);
    }
    db_disconnect_session(&addr_connection());
    return id;
}
