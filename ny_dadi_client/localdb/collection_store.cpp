// The collection writers.
#include "localdb/collection_store.h"

#include "core/log_thread.h"
#include "core/process_state.h"
#include "localdb/db_files.h"
#include "localdb/sqlite_db.h"

namespace {

// Each writer pairs one of these SQL texts with its named values and hands both to run(), which
// takes the session of the shared collection connection, binds the logged-in user's id and then
// the values, and executes. The value names must match the placeholders of the SQL text, except
// owner_id, which run() adds itself. A failure ends as one log line and false.
const char kInsertLine[] =
    "INSERT INTO tbl_collection (owner_id, gubun, room_key, line_key, send_date, send_id, "
    "send_name, content, etc1, etc2) VALUES (:owner_id, :gubun, :room_key, :line_key, "
    ":send_date, :send_id, :send_name, :content, '', '')";
const char kDeleteLine[] =
    "DELETE FROM tbl_collection WHERE owner_id = :owner_id AND room_key = :room_key "
    "AND line_key = :line_key";
const char kInsertMemo[] =
    "INSERT INTO tbl_collection (owner_id, gubun, msg_key, send_date, send_id, send_name, "
    "subject, content, etc1, etc2) VALUES (:owner_id, :gubun, :msg_key, :send_date, :send_id, "
    ":send_name, :subject, :content, '', '')";
const char kDeleteMemo[] =
    "DELETE FROM tbl_collection WHERE owner_id = :owner_id AND msg_key = :msg_key";
// No room_key in the condition: the user's rows with the old key change in whichever room they
// are.
const char kUpdateLineKey[] =
    "UPDATE tbl_collection SET line_key = :new_key WHERE owner_id = :owner_id "
    "AND line_key = :old_key";

// Holds a reference, so the string must outlive the run() call, as the writers' parameters do.
struct TNY_value {
    const char* name;
    const QString& value;
};

// Runs one kept statement with the owner and the values; logs a failure under the name.
bool run(const char* name, const char* sql, std::initializer_list<TNY_value> values) {
    db_connect_collection();
    // The result of the open above is not needed: the session connects by itself when the file is
    // closed, and keeps the error text if that fails.
    TNY_db_session s(collection_connection());
    TNY_sqlite_statement* st = s ? s.kept(sql) : nullptr;
    bool ok = st && st->bind("owner_id", own_user_id());
    // After the first failed bind the rest are skipped and the statement is not executed, so no
    // row is written with a value missing.
    for (const TNY_value& v : values) ok = ok && st->bind(v.name, v.value);
    if (ok && st->exec()) return true;
    // Without a statement, or with one that has no error text, the reason comes from the session.
    const QString message = st && !st->error().isEmpty() ? st->error() : s.error();
    add_log(QStringLiteral("DB error[") + name + "] " + message, 1);
    return false;
}

}  // namespace

bool db_insert_collection(const QString& gubun, const QString& room_key, const QString& line_key,
                          const QString& content, const QString& send_name, const QString& send_id,
                          const QString& send_date) {
    return run("db_insert_collection", kInsertLine,
               {{"gubun", gubun},
                {"room_key", room_key},
                {"line_key", line_key},
                {"send_date", send_date},
                {"send_id", send_id},
                {"send_name", send_name},
                {"content", content}});
}

// True also when no row matched, since a DELETE that finds nothing is no error.
bool db_delete_collection(const QString& room_key, const QString& line_key) {
    return run("db_delete_collection", kDeleteLine,
               {{"room_key", room_key}, {"line_key", line_key}});
}

bool db_insert_collection_message(const QString& gubun, const QString& msg_key,
                                  const QString& send_date, const QString& content,
                                  const QString& subject, const QString& send_name,
                                  const QString& send_id) {
    return run("db_insert_collection", kInsertMemo,
               {{"gubun", gubun},
                {"msg_key", msg_key},
                {"send_date", send_date},
                {"send_id", send_id},
                {"send_name", send_name},
                {"subject", subject},
                {"content", content}});
}

bool db_delete_collection_message(const QString& msg_key) {
    return run("db_delete_collection_message", kDeleteMemo, {{"msg_key", msg_key}});
}

// A new key that breaks a unique index fails the whole UPDATE, and the rows keep the old key.
bool db_update_collection_line_key(const QString& old_key, const QString& new_key) {
    return run("db_update_collection_line_key", kUpdateLineKey,
               {{"old_key", old_key}, {"new_key", new_key}});
}
