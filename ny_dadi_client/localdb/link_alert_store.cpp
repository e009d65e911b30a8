// The link-alert store.
#include "localdb/link_alert_store.h"

#include <mutex>

#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "localdb/db_files.h"
#include "localdb/store_support.h"

namespace {

// An alert counts as unread when its read date is null, empty or begins with fourteen zeros. The
// text starts with AND, so it goes only behind a WHERE that already has a condition, and its
// parentheses keep the ORs from widening the owner or system filter in front.
#define NY_UNREAD                                                              \
    " AND (msg_read_date IS NULL OR msg_read_date = '' OR msg_read_date LIKE " \
    "'00000000000000%')"

// Looks the folder up by name, not by id, so a folder stored under some other id than
// link_group_id would give is found and reused.
const char kFindGroup[] =
    "SELECT group_id FROM tbl_group_alram WHERE owner_id = :owner AND group_name = :group_name "
    "LIMIT 1";
const char kInsertGroup[] =
    "INSERT INTO tbl_group_alram (owner_id, group_id, group_name, group_type, group_order, "
    "filename) VALUES (:owner, :group_id, :group_name, 1, 0, '')";
// The one :owner value fills both msg_owner_id and msg_recv_id.
const char kInsertAlert[] =
    "INSERT INTO tbl_alram_message (msg_key, group_id, msg_system, msg_subject, msg_owner_id, "
    "msg_send_id, msg_send_name, msg_send_date, msg_recv_id, msg_recv_name, msg_recv_date, "
    "msg_read_date, msg_url_option, msg_url, msg_srh_content, msg_content, msg_etc1) VALUES "
    "(:msg_key, :group_id, :msg_system, :msg_subject, :owner, :msg_send_id, :msg_send_name, "
    ":msg_send_date, :owner, :msg_recv_name, :msg_recv_date, :msg_read_date, :msg_url_option, "
    ":msg_url, :msg_srh_content, :msg_content, :msg_etc1)";
const char kConfirm[] =
    "UPDATE tbl_alram_message SET msg_read_date = :now WHERE msg_owner_id = :owner "
    "AND msg_key = :msg_key";
// There is no unread test here, so alerts read earlier get the new stamp as well.
const char kConfirmAll[] =
    "UPDATE tbl_alram_message SET msg_read_date = :now WHERE msg_owner_id = :owner";
const char kConfirmSystem[] =
    "UPDATE tbl_alram_message SET msg_read_date = :now WHERE msg_owner_id = :owner "
    "AND msg_system = :system";
const char kDeleteAlert[] =
    "DELETE FROM tbl_alram_message WHERE msg_owner_id = :owner AND msg_key = :msg_key";
const char kDeleteAllAlerts[] = "DELETE FROM tbl_alram_message WHERE msg_owner_id = :owner";
const char kDeleteAllGroups[] = "DELETE FROM tbl_group_alram WHERE owner_id = :owner";
const char kDeleteSystemAlerts[] =
    "DELETE FROM tbl_alram_message WHERE msg_owner_id = :owner AND msg_system = :system";
// The system name is matched against group_name, because system_group stores the name as the
// folder's name; the alerts carry it in msg_system instead.
const char kDeleteSystemGroup[] =
    "DELETE FROM tbl_group_alram WHERE owner_id = :owner AND group_name = :system";
// Counts read and unread alerts alike: one alert already read is enough to keep its folder in
// db_delete_group.
const char kGroupAlertCount[] =
    "SELECT count(*) FROM tbl_alram_message WHERE msg_owner_id = :owner AND group_id = :group_id";
const char kDeleteGroupAlerts[] =
    "DELETE FROM tbl_alram_message WHERE msg_owner_id = :owner AND group_id = :group_id";
const char kDeleteGroup[] =
    "DELETE FROM tbl_group_alram WHERE owner_id = :owner AND group_id = :group_id";
const char kSystemCount[] =
    "SELECT count(*) FROM tbl_alram_message WHERE msg_owner_id = :owner "
    "AND msg_system = :system" NY_UNREAD;
const char kOwnerCount[] =
    "SELECT count(*) FROM tbl_alram_message WHERE msg_owner_id = :owner" NY_UNREAD;

// Guards the two hooks below. Callers copy a hook under the lock and call the copy after releasing
// it, so a hook may itself set a hook without deadlock, the mutex not being recursive.
std::mutex g_hooks_lock;
TNY_link_group_registrar g_registrar;
TNY_link_notice g_notice;

// Hands a folder to the installed registrar, and does nothing when none is set. It runs on the
// calling thread; moving to another thread is the registrar's own affair.
void register_group(const QString& id, const QString& name) {
    TNY_link_group_registrar registrar;
    {
        std::lock_guard guard(g_hooks_lock);
        registrar = g_registrar;
    }
    if (registrar) registrar(id, name);
}

// The first column of the first row as a number; -1 with the message on failure.
qint64 count(TNY_db_session& s, const char* sql, std::initializer_list<TNY_store_value> values,
             QString* message) {
    TNY_sqlite_statement* st = s ? s.kept(sql) : nullptr;
    TNY_kept_rewind rewind(st);
    // The owner is bound here for every count, so the SQL passed in must name :owner and the
    // callers list only their other values.
    bool ok = st && st->bind("owner", own_user_id());
    for (const TNY_store_value& v : values) ok = ok && st->bind(v.name, v.value);
    // A count(*) without grouping gives a row even when nothing matches, so an empty result is 0
    // and reaching the lines below means a failure.
    if (ok && st->next()) return st->int64(0);
    *message = store_failure(s, st);
    if (message->isEmpty()) *message = QStringLiteral("no count");
    return -1;
}

// Several statements as one: all done or none.
bool in_transaction(TNY_db_session& s, QString* message,
                    const std::function<bool(QString*)>& work) {
    // IMMEDIATE takes the write lock at the start, so no other connection can write between a
    // check and the delete that rests on it, as in db_delete_group.
    if (!s || !s.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        *message = s.error();
        return false;
    }
    if (work(message) && s.exec(QStringLiteral("COMMIT"))) return true;
    // A message left by work is kept; otherwise the session's error is read, and that before
    // ROLLBACK runs, since a further statement may replace it.
    if (message->isEmpty()) *message = s.error();
    s.exec(QStringLiteral("ROLLBACK"));
    return false;
}

// The folder id of the system, made (and inserted) when it has none. *made tells.
bool system_group(TNY_db_session& s, const QString& system, QString* group_id, bool* made,
                  QString* message) {
    {
        // The block ends the lookup and its rewind guard before the insert below runs on the same
        // session.
        TNY_sqlite_statement* st = s ? s.kept(kFindGroup) : nullptr;
        TNY_kept_rewind rewind(st);
        if (!st || !st->bind("owner", own_user_id()) || !st->bind("group_name", system)) {
            *message = store_failure(s, st);
            return false;
        }
        if (st->next()) *group_id = st->text(0);
        // No row can mean no folder or a failed read. Without this test a failed read would go on
        // to insert a folder.
        if (!st->error().isEmpty()) {
            *message = st->error();
            return false;
        }
    }
    *made = false;
    // A stored id that is blank counts as no folder, and a new id is made.
    if (!group_id->trimmed().isEmpty()) return true;
    *group_id = link_group_id(own_user_id(), system);
    // The id is the same for the same user and system, so a duplicate key means the folder is
    // already stored, and the alert can go into it.
    if (!run_kept(s, kInsertGroup, {{"group_id", *group_id}, {"group_name", system}}, message) &&
        !is_duplicate_key_error(*message))
        return false;
    // Drops the text of a tolerated duplicate, so that it is not reported with a later outcome.
    message->clear();
    *made = true;
    return true;
}

}  // namespace

// Replaces the registrar; an empty one turns the registering off. A call that has already copied
// the old one still finishes with it.
void set_link_group_registrar(TNY_link_group_registrar registrar) {
    std::lock_guard guard(g_hooks_lock);
    g_registrar = std::move(registrar);
}

void set_link_notice(TNY_link_notice notice) {
    std::lock_guard guard(g_hooks_lock);
    g_notice = std::move(notice);
}

// The id depends on nothing but the two strings joined in this order, so every run gives a user's
// system the same id. system_group relies on that when it accepts a duplicate.
QString link_group_id(const QString& user_id, const QString& system_name) {
    return hash_text(user_id + system_name, hash_md5, true);
}

// Finds or makes the system's folder, then inserts the alert into it. The two steps are not one
// transaction: a folder made here stays when the alert's insert fails.
bool db_save_link_data(const TNY_info_message_record& alert) {
    const QString& system = alert.sysname;
    // The alert's text stays out of the log; its length tells enough for tracing.
    add_log("[db_save_link_data-select] system name[" + system + "] group id[] content length[" +
                QString::number(alert.contents.size()) + "]",
            0);
    QString group_id, message;
    bool made = false, ok = false;
    {
        TNY_db_session s(link_connection());
        ok = system_group(s, system, &group_id, &made, &message);
        if (ok && made)
            add_log(
                "[db_save_link_data-insert] system name[" + system + "] group id[" + group_id + "]",
                0);
        // Unlike the folder's insert, a duplicate key is a failure here. The sender id is cut to
        // its first 50 characters, and the receiver's name is the logged-in user's, not one from
        // the alert.
        ok = ok && run_kept(s, kInsertAlert,
                            {{"msg_key", alert.msg_key},
                             {"group_id", group_id},
                             {"msg_system", system},
                             {"msg_subject", alert.subject},
                             {"msg_send_id", alert.send_id.left(50)},
                             {"msg_send_name", alert.send_name},
                             {"msg_send_date", alert.send_date},
                             {"msg_recv_name", own_user_name()},
                             {"msg_recv_date", alert.recv_real_date},
                             {"msg_read_date", alert.read_date},
                             {"msg_url_option", alert.link_opt},
                             {"msg_url", alert.url},
                             {"msg_srh_content", alert.srh_contents},
                             {"msg_content", alert.contents},
                             {"msg_etc1", alert.action.toUpper()}},
                            &message);
    }
    // Comes before the test of ok, because a new folder is stored even if its alert was not. The
    // session is closed by now, so the hook does not run while it is held.
    if (made) register_group(group_id, system);
    if (!ok) {
        add_log("DB error - db_save_link_data [key : " + alert.msg_key + " system : " + system +
                    "] " + " subject : " + alert.subject + "] " + message,
                1);
        return false;
    }
    add_log("[db_save_link_data] system name[" + system + "] group id[" + group_id +
                "] send date[" + alert.send_date + "]",
            0);
    return true;
}

// Stores a folder under the id it came with, where system_group derives one from the names.
bool db_save_link_group(const TNY_info_message_record& folder) {
    QString message;
    bool ok = false;
    {
        TNY_db_session s(link_connection());
        // The server announces its folders at every login: one stored before is no failure.
        ok = run_kept(s, kInsertGroup,
                      {{"group_id", folder.msg_group_id}, {"group_name", folder.sysname}},
                      &message) ||
             is_duplicate_key_error(message);
    }
    if (!ok) {
        add_log("DB error - db_save_link_group [system : " + folder.sysname + "] " + message, 1);
        return false;
    }
    // Folders that were stored before reach this too, so the registrar must cope with being told
    // of the same folder again.
    register_group(folder.msg_group_id, folder.sysname);
    return true;
}

bool db_update_link_confirm(const QString& msg_key) {
    QString message;
    TNY_db_session s(link_connection());
    if (run_kept(s, kConfirm, {{"msg_key", msg_key}, {"now", get_utc_now_stamp()}}, &message))
        return true;
    add_log("DB error - db_update_link_confirm [key : " + msg_key + "] " + message, 1);
    return false;
}

// An empty system name confirms all of the owner's alerts, any other name only that system's. A
// failure shows in the return value alone and is not logged.
bool db_update_link_confirm_all(const TNY_info_message_record& alert) {
    QString message;
    TNY_db_session s(link_connection());
    if (alert.sysname.isEmpty())
        return run_kept(s, kConfirmAll, {{"now", get_utc_now_stamp()}}, &message);
    return run_kept(s, kConfirmSystem, {{"now", get_utc_now_stamp()}, {"system", alert.sysname}},
                    &message);
}

bool db_delete_link_confirm(const QString& msg_key) {
    QString message;
    TNY_db_session s(link_connection());
    if (run_kept(s, kDeleteAlert, {{"msg_key", msg_key}}, &message)) return true;
    add_log("DB error - db_delete_link_confirm [key : " + msg_key + "] " + message, 1);
    return false;
}

// Deletes alerts and folders together or not at all: those of one system, or all of the owner's
// when the name is empty.
bool db_delete_link_system(const TNY_info_message_record& alert) {
    const QString system = alert.sysname;
    QString message;
    TNY_db_session s(link_connection());
    return in_transaction(s, &message, [&](QString* m) {
        if (system.isEmpty())
            return run_kept(s, kDeleteAllAlerts, {}, m) && run_kept(s, kDeleteAllGroups, {}, m);
        return run_kept(s, kDeleteSystemAlerts, {{"system", system}}, m) &&
               run_kept(s, kDeleteSystemGroup, {{"system", system}}, m);
    });
}

// Returns true only when the folder itself was deleted. False covers two cases: the folder was
// kept because it still holds alerts, which passes silently, and a failure, which is logged and
// shown through the notice hook.
bool db_delete_group(const QString& group_id, bool with_alerts) {
    QString message;
    bool ok = false, deleted = false;
    {
        TNY_db_session s(link_connection());
        ok = in_transaction(s, &message, [&](QString* m) {
            if (!with_alerts) {
                const qint64 held = count(s, kGroupAlertCount, {{"group_id", group_id}}, m);
                // With 3 alerts held this returns true: the transaction commits with nothing
                // changed, and the function returns false through deleted. With -1, a failed
                // count, it returns false, which rolls back and leads to the notice. Only 0 goes
                // on to the delete.
                if (held != 0) return held > 0;  // kept, which is no failure
            } else if (!run_kept(s, kDeleteGroupAlerts, {{"group_id", group_id}}, m)) {
                return false;
            }
            deleted = run_kept(s, kDeleteGroup, {{"group_id", group_id}}, m);
            return deleted;
        });
    }
    // deleted is set before the COMMIT, so it counts only when ok holds; after a failed COMMIT it
    // may be true although the folder is still there.
    if (ok) return deleted;
    add_log("DB error[SQL_delete_tbl_group_group_id] - db_delete_group : " + message, 1);
    // Copied under the lock and called outside it, as in register_group, and after the session's
    // block has closed.
    TNY_link_notice notice;
    {
        std::lock_guard guard(g_hooks_lock);
        notice = g_notice;
    }
    if (notice) notice(message, dictionary_text(91739), 3000);
    return false;
}

// Number of the system's unread alerts, or -1 on failure, which callers must keep apart from 0. An
// empty name does not stand for all systems here, as it does when confirming or deleting.
int db_select_link_count(const QString& system_name) {
    QString message;
    TNY_db_session s(link_connection());
    const qint64 n = count(s, kSystemCount, {{"system", system_name}}, &message);
    if (n >= 0) return int(n);
    add_log("DB error - db_select_link_count [key : " + system_name + "] " + message, 1);
    return -1;
}

// Unread alerts of the owner over all systems, with the same -1 on failure.
int db_get_local_link_count() {
    QString message;
    TNY_db_session s(link_connection());
    const qint64 n = count(s, kOwnerCount, {}, &message);
    if (n >= 0) return int(n);
    add_log("DB error - db_get_local_link_count" + message, 1);
    return -1;
}
