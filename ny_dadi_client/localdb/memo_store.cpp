// The memo store: writers, the memo search, folder copies and the folder rows.
#include "localdb/memo_store.h"

#include "config/alert_groups.h"
#include "config/prog_opt.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "localdb/db_files.h"
#include "localdb/store_support.h"

namespace {

// Seventeen zeros stand for "not read yet". The row must never hold an empty read date, because
// kConfirmAll finds unread memos only by a run of eight zeros in this column.
const char kUnreadStamp[] = "00000000000000000";

// A plain INSERT on purpose of the return path: a memo stored before makes the engine report a
// unique-key error, which insert_tbl_message tells apart from real failures. With OR REPLACE or OR
// IGNORE that case would vanish and a stored read date could be overwritten or the result misread.
const char kInsert[] =
    "INSERT INTO tbl_message (msg_key, group_id, msg_gubun, msg_kind, msg_subject, "
    "msg_owner_id, msg_send_id, msg_send_name, msg_send_date, msg_recv_name, msg_res_gubun, "
    "msg_res_date, msg_recv_date, msg_read_date, msg_recv_ids, msg_file_list, msg_srh_content, "
    "msg_back_image, msg_content, msg_refer_recv_ids, msg_hidden_recv_ids, "
    "msg_refer_recv_name, msg_hidden_recv_name, msg_etc1, msg_etc2, msg_etc3, msg_reply_key, "
    "msg_reply_type) VALUES (:msg_key, :group_id, :msg_gubun, :msg_kind, :msg_subject, "
    ":msg_owner_id, :msg_send_id, :msg_send_name, :msg_send_date, :msg_recv_name, "
    ":msg_res_gubun, :msg_res_date, :msg_recv_date, :msg_read_date, :msg_recv_ids, "
    ":msg_file_list, :msg_srh_content, :msg_back_image, :msg_content, :msg_refer_recv_ids, "
    ":msg_hidden_recv_ids, :msg_refer_recv_name, :msg_hidden_recv_name, :msg_etc1, :msg_etc2, "
    ":msg_etc3, :msg_reply_key, :msg_reply_type)";

// The kind is part of the condition because one key can be stored twice in the main file, once as
// 'recv' and once as 'send'.
const char kExists[] =
    "SELECT 1 FROM tbl_message WHERE msg_owner_id = :owner AND msg_key = :msg_key "
    "AND msg_kind = :msg_kind LIMIT 1";
// The columns are read by name in db_update_group_id_message_data, so the table's column order
// does not matter there. LIMIT 1 gives one row even when the key is stored under more than one
// kind.
const char kFirstRow[] =
    "SELECT * FROM tbl_message WHERE msg_owner_id = :owner AND msg_key = :msg_key LIMIT 1";
const char kDeleteKind[] =
    "DELETE FROM tbl_message WHERE msg_owner_id = :owner AND msg_key = :msg_key "
    "AND msg_kind = :msg_kind";
const char kDeleteInGroup[] =
    "DELETE FROM tbl_message WHERE msg_owner_id = :owner AND msg_key = :msg_key "
    "AND group_id = :group_id";
// With neither kind nor folder in the condition this belongs to the folder file, where it removes
// the copies from each folder. Run on the main file it would take the received and the sent row
// together.
const char kDeleteInAllGroups[] =
    "DELETE FROM tbl_message WHERE msg_owner_id = :owner AND msg_key = :msg_key";
const char kEditSent[] =
    "UPDATE tbl_message SET msg_etc1 = 'Y' WHERE msg_owner_id = :owner AND msg_key = :msg_key "
    "AND msg_kind = 'send'";
const char kEditAll[] =
    "UPDATE tbl_message SET msg_etc1 = 'Y' WHERE msg_owner_id = :owner AND msg_key = :msg_key";
// There is no test for an unread memo here, so confirming a memo again replaces its earlier read
// time with the current one.
const char kConfirm[] =
    "UPDATE tbl_message SET msg_read_date = :now WHERE msg_owner_id = :owner "
    "AND msg_key = :msg_key";
// A fourteen-digit stamp of a real date has at most seven zeros in a row, as in 20240520000000
// (midnight on the 20th), so eight zeros do not match it. The seventeen zeros of kUnreadStamp do.
// A NULL read date does not match LIKE and stays as it is.
const char kConfirmAll[] =
    "UPDATE tbl_message SET msg_read_date = :now WHERE msg_owner_id = :owner "
    "AND msg_read_date LIKE '%00000000%'";
// msg_etc3 is text, not a number: bind_memo writes "TRUE" or "FALSE", and the two must stay in
// step. A received row of the same key does not count.
const char kUseConfirm[] =
    "SELECT 1 FROM tbl_message WHERE msg_owner_id = :owner AND msg_key = :msg_key "
    "AND msg_kind = 'send' AND UPPER(msg_etc3) = 'TRUE' LIMIT 1";

const char kGroupInsert[] =
    "INSERT INTO tbl_group_message (owner_id, group_id, group_name, group_type, group_order, "
    "filename) VALUES (:owner, :group_id, :group_name, :group_type, 0, '')";
const char kGroupUpdate[] =
    "UPDATE tbl_group_message SET group_name = :group_name WHERE owner_id = :owner "
    "AND group_id = :group_id";
// IFNULL keeps a folder whose id is NULL in the list: NULL <> 'FAVOR_GROUP' gives NULL, which
// WHERE treats as no match. The literal must stay equal to kFavorGroupId.
const char kGroupSelect[] =
    "SELECT group_id, group_name FROM tbl_group_message WHERE owner_id = :owner "
    "AND IFNULL(group_id, '') <> 'FAVOR_GROUP'";
const char kGroupDeleteMemos[] =
    "DELETE FROM tbl_message WHERE msg_owner_id = :owner AND group_id = :group_id";
const char kGroupDelete[] =
    "DELETE FROM tbl_group_message WHERE owner_id = :owner AND group_id = :group_id";

// Both files hold a tbl_message with the columns used here, so one statement text serves either
// and only the connection differs.
TNY_db_connection& memo_file(bool in_folder) {
    return in_folder ? msg_usr_connection() : msg_connection();
}

// Gives the store's failures one form, for example "DB error - get_msg [box : ALL] " followed by
// the engine's text.
void log_error(const char* routine, const QString& what, const QString& message) {
    add_log(QStringLiteral("DB error - ") + routine + " [" + what + "] " + message, 1);
}

// One statement in a session of its own, logged under the routine's name on failure.
bool run_logged(TNY_db_connection& c, const char* routine, const QString& what, const char* sql,
                std::initializer_list<TNY_store_value> values) {
    // Declared ahead of the session so that it is still there for the log line, and filled only by
    // a failing run.
    QString message;
    TNY_db_session s(c);
    if (run_kept(s, sql, values, &message)) return true;
    log_error(routine, what, message);
    return false;
}

// True when the kept query finds a row; false with the message on failure.
bool has_row(TNY_db_session& s, const char* sql, std::initializer_list<TNY_store_value> values,
             QString* message) {
    // A session that did not open yields a null statement instead of a call through it; the null
    // then makes ok false below and ends in store_failure.
    TNY_sqlite_statement* st = s ? s.kept(sql) : nullptr;
    // Declared after the session, so it is destroyed while the session still stands. SQLite keeps
    // a read transaction open for a SELECT that stopped at its first row until the statement is
    // reset.
    TNY_kept_rewind rewind(st);
    // The owner is bound here for each query, so callers list only the other parameters. A query
    // passed in must name :owner, or this bind fails with "no parameter named owner".
    bool ok = st && st->bind("owner", own_user_id());
    for (const TNY_store_value& v : values) ok = ok && st->bind(v.name, v.value);
    if (ok && st->next()) return true;
    // next() returns false both at the end of the rows and on an error, and only the error text
    // tells them apart. !ok is tested first because st may be null. The message is left alone when
    // there is simply no row, so the caller must pass in an empty string.
    if (!ok || !st->error().isEmpty()) *message = store_failure(s, st);
    return false;
}

// The binds follow the order of the parameters in kInsert, which lets the statement find each name
// at its first try instead of searching. Another order would still work, only slower. The chain
// stops at the first failed bind, and the row must then not be executed.
bool bind_memo(TNY_sqlite_statement* st, const TNY_info_message_record& m, const QString& group) {
    // A blank or all-space date becomes the unread stamp; otherwise "mark all read" would pass
    // over the memo.
    const QString read_date = m.read_date.trimmed().isEmpty() ? QString(kUnreadStamp) : m.read_date;
    return st->bind("msg_key", m.msg_key) && st->bind("group_id", group) &&
           st->bind("msg_gubun", m.msg_gubun) && st->bind("msg_kind", m.msg_kind) &&
           st->bind("msg_subject", m.subject) && st->bind("msg_owner_id", own_user_id()) &&
           st->bind("msg_send_id", m.send_id) && st->bind("msg_send_name", m.send_name) &&
           st->bind("msg_send_date", m.send_date) && st->bind("msg_recv_name", m.dest_recvnames) &&
           st->bind("msg_res_gubun", m.msg_res_gubun) && st->bind("msg_res_date", m.res_date) &&
           st->bind("msg_recv_date", m.recv_real_date) && st->bind("msg_read_date", read_date) &&
           st->bind("msg_recv_ids", m.dest_recvids) && st->bind("msg_file_list", m.file_list) &&
           st->bind("msg_srh_content", m.srh_contents) &&
           st->bind("msg_back_image", m.back_image_file) &&
           st->bind("msg_content", m.decypt_content) &&
           st->bind("msg_refer_recv_ids", m.dest_refer_recvids) &&
           st->bind("msg_hidden_recv_ids", m.dest_hidden_recvids) &&
           st->bind("msg_refer_recv_name", m.dest_refer_recvnames) &&
           st->bind("msg_hidden_recv_name", m.dest_hidden_recvnames) &&
           st->bind("msg_etc1", m.etc1) && st->bind("msg_etc2", m.hot_message) &&
           st->bind("msg_etc3", m.send_use_confirm_msg ? "TRUE" : "FALSE") &&
           st->bind("msg_reply_key", m.reply_key) && st->bind("msg_reply_type", m.reply_type);
}

// ---- the memo search

enum class TMemoField { sender, recipients, subject, contents };

// Returns a piece of SQL to be put after an AND. Where :keyword appears twice it is still one
// parameter, so a single bind covers both places. The escape clause goes with like_contains, which
// prepares the keyword for it.
const char* field_condition(TMemoField f) {
    switch (f) {
        case TMemoField::sender:
            return "msg_send_name LIKE :keyword" NY_LIKE_ESCAPE;
        case TMemoField::recipients:
            // The brackets are needed: AND binds tighter than OR, so without them a match in the
            // second column would bring in rows of other users, boxes and dates.
            return "(msg_recv_name LIKE :keyword" NY_LIKE_ESCAPE
                   " OR msg_refer_recv_name LIKE :keyword" NY_LIKE_ESCAPE ")";
        case TMemoField::subject:
            return "msg_subject LIKE :keyword" NY_LIKE_ESCAPE;
        case TMemoField::contents:
            return "(msg_srh_content LIKE :keyword" NY_LIKE_ESCAPE
                   " OR msg_file_list LIKE :keyword" NY_LIKE_ESCAPE ")";
    }
    // Reached only for a value outside the enum; "AND 0" then selects no row.
    return "0";
}

// The box condition and searched field of a box and kind; false outside the table.
bool memo_search_terms(const QString& box, int kind, const char** box_condition,
                       TMemoField* field) {
    // The search kind is an index into the table of its box, so one number means different fields:
    // kind 1 is the recipients in ALL but the subject in RECV and SEND. Reordering an entry
    // changes what the callers' numbers search.
    static const TMemoField all[] = {TMemoField::sender, TMemoField::recipients,
                                     TMemoField::subject, TMemoField::contents};
    static const TMemoField recv[] = {TMemoField::sender, TMemoField::subject,
                                      TMemoField::contents};
    static const TMemoField send[] = {TMemoField::recipients, TMemoField::subject,
                                      TMemoField::contents};
    const QString b = box.toUpper();
    // The range test comes before the index is used. ALL takes kinds 0 to 3, the other two boxes 0
    // to 2, and a negative kind matches no branch.
    if (b == QLatin1String("ALL") && kind >= 0 && kind < 4) {
        *box_condition = "";
        *field = all[kind];
    } else if (b == QLatin1String("RECV") && kind >= 0 && kind < 3) {
        *box_condition = " AND msg_kind = 'recv'";
        *field = recv[kind];
    } else if (b == QLatin1String("SEND") && kind >= 0 && kind < 3) {
        *box_condition = " AND msg_kind = 'send'";
        *field = send[kind];
    } else {
        // Both outputs are left untouched here, so the caller must not read them after false.
        return false;
    }
    return true;
}

}  // namespace

bool insert_tbl_message(const TNY_info_message_record& memo, bool in_folder, QString& error) {
    // Cleared first, so a true result never leaves the text of an earlier failure with the caller.
    error.clear();
    const TNY_dadi_prog_opt& opt = prog_opt();
    // One of the two options is enough to store. With both off the result is still true, so true
    // alone does not prove that a row exists.
    if (!opt.opt_save_message_data && !opt.opt_use_message_cache) return true;
    if (in_folder && memo.msg_group_id.trimmed().isEmpty()) return true;
    // In the main file the group repeats the kind: a received memo has group_id 'recv' there,
    // while its copy in a folder carries the folder's id and keeps msg_kind 'recv'.
    const QString group = in_folder ? memo.msg_group_id : memo.msg_kind;
    QString message;
    {
        // The inner block ends the session before the log and the error file are written, so other
        // threads do not wait for that disk work. store_failure runs inside it because it needs
        // the session and the statement.
        TNY_db_session s(memo_file(in_folder));
        TNY_sqlite_statement* st = s ? s.kept(kInsert) : nullptr;
        if (st && bind_memo(st, memo, group) && st->exec()) return true;
        message = store_failure(s, st);
    }
    // Set for a duplicate as well, so a caller that gets false can look for "unique" here and
    // treat the memo as present.
    error = message;
    if (!is_duplicate_key_error(message)) {
        add_log("[insert_tbl_message] : " + message, 0);
        // The memo's text stays out of the file: the database beside it is enciphered.
        write_store_error_file(QStringLiteral("msg"), QStringLiteral("err_msg.err"),
                               {"Error : " + message, "message key : " + memo.msg_key});
    }
    return false;
}

bool db_exists_message(const QString& msg_key, const QString& msg_kind) {
    QString message;
    TNY_db_session s(msg_connection());
    if (has_row(s, kExists, {{"msg_key", msg_key}, {"msg_kind", msg_kind}}, &message)) return true;
    // An empty message means that the search ran and found nothing, which is a normal answer and
    // is not logged.
    if (!message.isEmpty()) log_error("db_exists_message", "key : " + msg_key, message);
    return false;
}

std::optional<std::vector<TNY_local_message>> get_msg(
    int search_kind, const QString& box, const QString& keyword, const QString& start_stamp,
    const QString& end_stamp, QString& ids, const QString& end_key, const QString& end_kind) {
    // An empty list and nullopt mean different things to the caller: no matching memo against a
    // failed read.
    std::vector<TNY_local_message> out;
    const char* box_condition = nullptr;
    // Has no value until memo_search_terms returns true, so the early return must stay ahead of
    // its first use.
    TMemoField field;
    // "IMPT" and kinds outside the table select nothing rather than everything.
    if (!memo_search_terms(box, search_kind, &box_condition, &field)) return out;
    // The paging condition and the ORDER BY must name the same three columns in the same
    // direction. After a page ending at (20240501120000, K5, send), the next page may begin with
    // K5 recv of that stamp, since 'recv' < 'send', then K4, then earlier stamps; K6 of that stamp
    // was on the page before. Only fixed pieces are joined here, and outside values come in by
    // binding.
    const QString sql =
        QStringLiteral(
            "SELECT msg_key, msg_gubun, msg_kind, msg_subject, msg_send_id, msg_send_name, "
            "msg_send_date, msg_res_date, msg_recv_ids, msg_refer_recv_ids, "
            "msg_hidden_recv_ids, msg_recv_name, msg_refer_recv_name, msg_hidden_recv_name, "
            "msg_file_list, msg_srh_content, msg_content, msg_etc1, msg_etc2, msg_etc3, "
            "msg_res_gubun FROM tbl_message WHERE msg_owner_id = :owner "
            "AND msg_send_date >= :start_stamp") +
        // A page that goes on from a row continues below its (stamp, key, kind), so rows of
        // the same stamp on both sides of a page boundary are all read once.
        (end_key.isEmpty()
             ? QStringLiteral(" AND msg_send_date < :end_stamp")
             : QStringLiteral(" AND (msg_send_date < :end_stamp OR (msg_send_date = :end_stamp "
                              "AND (msg_key < :end_key OR (msg_key = :end_key "
                              "AND msg_kind < :end_kind))))")) +
        box_condition + " AND " + field_condition(field) +
        " ORDER BY msg_send_date DESC, msg_key DESC, msg_kind DESC LIMIT 50";
    // The text holds parameter names only, so neither the keyword nor the user id reaches the log
    // this way.
    add_log("[get_msg SQL]" + sql, 0);
    QString message;
    {
        TNY_db_session s(msg_connection());
        // Prepared anew for each call because the text varies with box, field and paging. Without
        // a session an empty statement stands in, on which each bind returns false, so the chain
        // below fails without a crash.
        TNY_sqlite_statement st = s ? s.prepare(sql) : TNY_sqlite_statement();
        // end_key and end_kind are bound only when the text contains them: binding a name the
        // statement does not have is an error and would fail the whole search.
        const bool ok =
            st.bind("owner", own_user_id()) && st.bind("start_stamp", start_stamp) &&
            st.bind("end_stamp", end_stamp) && st.bind("keyword", like_contains(keyword)) &&
            (end_key.isEmpty() || (st.bind("end_key", end_key) && st.bind("end_kind", end_kind)));
        while (ok && st.next()) {
            TNY_local_message m;
            // The order must match the SELECT list column for column, since the values are read by
            // position. A new column has to be added at the same place in both.
            QString* fields[] = {&m.msg_key,
                                 &m.msg_gubun,
                                 &m.msg_kind,
                                 &m.msg_subject,
                                 &m.msg_send_id,
                                 &m.msg_send_name,
                                 &m.msg_send_date,
                                 &m.msg_res_date,
                                 &m.msg_recv_ids,
                                 &m.msg_refer_ids,
                                 &m.msg_hidden_refer_ids,
                                 &m.msg_recv_name,
                                 &m.msg_refer_name,
                                 &m.msg_hidden_refer_name,
                                 &m.msg_file_list,
                                 &m.msg_srh_contents,
                                 &m.msg_contents,
                                 &m.msg_etc1,
                                 &m.msg_etc2,
                                 &m.msg_etc3,
                                 &m.msg_res_gubun};
            for (int i = 0; i < int(std::size(fields)); ++i) *fields[i] = st.text(i);
            // Only the received row is masked; the sender still sees the text of an edited memo.
            // The keyword was matched against the stored text, so a memo can be found by words
            // that the result no longer shows.
            if (m.msg_etc1 == QLatin1String("Y") && m.msg_kind == QLatin1String("recv")) {
                const QString edited = dictionary_text(8000461);
                m.msg_subject = m.msg_srh_contents = m.msg_contents = edited;
            }
            // These two lines read m and so must come before it is moved into the list. ids is
            // added to and not cleared, so it keeps what the caller had in it and, if a later row
            // fails, the ids gathered up to then.
            ids = add_token(ids, m.msg_send_id, u'|');
            ids = add_token(ids, m.msg_recv_ids, u'|');
            out.push_back(std::move(m));
        }
        // The loop also ends when a step fails, so the error is checked after it; otherwise a
        // partly read page would pass for a complete one.
        if (!ok || !st.error().isEmpty()) message = store_failure(s, &st);
        // The message alone decides below between rows and nullopt, so a failure that brought no
        // text of its own is given one here.
        if (message.isEmpty() && !ok) message = QStringLiteral("statement not prepared");
    }
    if (!message.isEmpty()) {
        log_error("get_msg", "box : " + box, message);
        return std::nullopt;
    }
    return out;
}

bool db_update_group_id_message_data(const QStringList& items, const QString& group_id) {
    for (const QString& item : items) {
        // An item "K1", BEL, "more" gives the key K1; an item without a BEL is the key as a whole.
        const int bel = item.indexOf(QChar(7));
        const QString key = bel < 0 ? item : item.left(bel);
        TNY_info_message_record copy;
        // Gives a value to the fields that the block below does not fill, as bind_memo reads more
        // of the record than is set here.
        init_info_message_record(copy);
        {
            TNY_db_session s(msg_connection());
            TNY_sqlite_statement* st = s ? s.kept(kFirstRow) : nullptr;
            TNY_kept_rewind rewind(st);
            const bool ok = st && st->bind("owner", own_user_id()) && st->bind("msg_key", key);
            const bool found = ok && st->next();
            // A failed read ends the whole run, and the copies made for earlier items stay in the
            // folder.
            if (!ok || (!found && !st->error().isEmpty())) {
                add_log("DB error - db_update_group_id_message_data [key : " + key + "] " +
                            store_failure(s, st),
                        1);
                return false;
            }
            // A memo no longer in the main file is passed over and does not count as a failure.
            if (!found) continue;
            // The target folder goes in msg_group_id, which is what insert_tbl_message stores as
            // group_id when in_folder is true. The kind below stays that of the original row.
            copy.msg_group_id = group_id;
            copy.msg_kind = st->text("msg_kind");
            copy.msg_key = st->text("msg_key");
            copy.msg_gubun = st->text("msg_gubun");
            copy.subject = st->text("msg_subject");
            copy.send_id = st->text("msg_send_id");
            copy.send_name = st->text("msg_send_name");
            copy.send_date = st->text("msg_send_date");
            copy.msg_res_gubun = st->text("msg_res_gubun");
            copy.res_date = st->text("msg_res_date");
            copy.recv_date = st->text("msg_recv_date");
            // The read state goes along with the copy: an unread memo keeps its zeros and is
            // unread in the folder too. After that the two rows are marked separately, each
            // through its own file.
            copy.read_date = st->text("msg_read_date");
            copy.dest_recvids = st->text("msg_recv_ids");
            copy.dest_refer_recvids = st->text("msg_refer_recv_ids");
            copy.dest_hidden_recvids = st->text("msg_hidden_recv_ids");
            copy.dest_recvnames = st->text("msg_recv_name");
            copy.dest_refer_recvnames = st->text("msg_refer_recv_name");
            copy.dest_hidden_recvnames = st->text("msg_hidden_recv_name");
            copy.file_list = st->text("msg_file_list");
            copy.back_image_file = st->text("msg_back_image");
            copy.srh_contents = st->text("msg_srh_content");
            copy.decypt_content = st->text("msg_content");
            copy.etc2 = st->text("msg_etc2");
        }
        // Outside the main file's session: the folder file has its own lock.
        QString error;
        // The result is not used: a duplicate means the folder already has the memo, and
        // insert_tbl_message logs other failures itself. The remaining items are still copied, and
        // the return value speaks only for the reads.
        insert_tbl_message(copy, true, error);
    }
    return true;
}

// The kind comes first here but second in db_exists_message. Both are strings, so swapped
// arguments compile and then simply match no row.
bool db_delete_message_of_msg_key_kind(const QString& msg_kind, const QString& msg_key) {
    return run_logged(msg_connection(), "db_delete_message_of_msg_key_kind", "key : " + msg_key,
                      kDeleteKind, {{"msg_key", msg_key}, {"msg_kind", msg_kind}});
}

bool db_delete_message_of_msg_key_in_group(const QString& group_id, const QString& msg_key) {
    // "ALL" is compared exactly, unlike the box name of get_msg, so "all" would be taken as a
    // folder id.
    if (group_id == QLatin1String("ALL"))
        return run_logged(msg_usr_connection(), "db_delete_message_of_msg_key_in_group",
                          "key : " + msg_key, kDeleteInAllGroups, {{"msg_key", msg_key}});
    return run_logged(msg_usr_connection(), "db_delete_message_of_msg_key_in_group",
                      "key : " + msg_key, kDeleteInGroup,
                      {{"msg_key", msg_key}, {"group_id", group_id}});
}

bool db_update_message_edit_flag(const QString& kind, const QString& msg_key) {
    // A kind other than "SEND" marks each row of the key. On a received row this flag makes
    // get_msg show the dictionary text in place of the memo's own.
    const bool sent_only = kind.toUpper() == QLatin1String("SEND");
    return run_logged(msg_connection(), "db_update_message_edit_flag", "key : " + msg_key,
                      sent_only ? kEditSent : kEditAll, {{"msg_key", msg_key}});
}

bool db_update_message_confirm(const QString& msg_key, bool in_folder) {
    // Touches one file only: a memo that also lies in a folder needs a second call with the other
    // in_folder value to be read in both places.
    return run_logged(memo_file(in_folder), "db_update_message_confirm", "key : " + msg_key,
                      kConfirm, {{"msg_key", msg_key}, {"now", get_utc_now_stamp()}});
}

bool db_update_message_confirm_all(bool in_folder) {
    return run_logged(memo_file(in_folder), "db_update_message_confirm_all",
                      in_folder ? QStringLiteral("folder file") : QStringLiteral("main file"),
                      kConfirmAll, {{"now", get_utc_now_stamp()}});
}

bool db_use_send_use_confirm_msg(const QString& msg_key) {
    QString message;
    TNY_db_session s(msg_connection());
    // False stands for three cases: no such sent memo, one that asked for no receipt, and a failed
    // query. Only the last is logged.
    if (has_row(s, kUseConfirm, {{"msg_key", msg_key}}, &message)) return true;
    if (!message.isEmpty()) log_error("db_use_send_use_confirm_msg", "key : " + msg_key, message);
    return false;
}

bool dml_insert_message_group(const TNY_inout_box_info& folder) {
    TNY_db_session s(msg_usr_connection());
    TNY_sqlite_statement* st = s ? s.kept(kGroupInsert) : nullptr;
    if (st && st->bind("owner", own_user_id()) && st->bind("group_id", folder.group_id) &&
        st->bind("group_name", folder.group_caption) && st->bind("group_type", folder.group_type) &&
        st->exec())
        return true;
    // Also reached with a null statement when the session did not open. It runs before the session
    // ends, as store_failure still reads both.
    log_error("dml_insert_message_group", "caption : " + folder.group_caption,
              store_failure(s, st));
    return false;
}

bool dml_update_message_group(const TNY_inout_box_info& folder) {
    // Changes the name alone; the id is the search key, so the memos filed under it stay with the
    // folder.
    return run_logged(msg_usr_connection(), "dml_update_message_group",
                      "caption : " + folder.group_caption, kGroupUpdate,
                      {{"group_id", folder.group_id}, {"group_name", folder.group_caption}});
}

bool dml_select_message_group(TNY_inout_box_infos& folders) {
    TNY_db_session s(msg_usr_connection());
    TNY_sqlite_statement* st = s ? s.kept(kGroupSelect) : nullptr;
    // Must outlive the loop and the error check below, and end before the session does.
    TNY_kept_rewind rewind(st);
    const bool ok = st && st->bind("owner", own_user_id());
    while (ok && st->next()) folders.AddBox(st->text(0), st->text(1));
    // An error part way through returns false, but the folders read before it have already been
    // added to the caller's list.
    if (ok && st->error().isEmpty()) return true;
    log_error("dml_select_message_group", QStringLiteral("folders"), store_failure(s, st));
    return false;
}

bool dml_delete_message_group(const TNY_inout_box_info& folder) {
    add_log("[dml_delete_message_group] group id : " + folder.group_id, 0);
    QString message;
    // One session covers the transaction from BEGIN to COMMIT or ROLLBACK, since all steps must
    // run on the same connection with no other thread's statements in between.
    TNY_db_session s(msg_usr_connection());
    // Memos and folder row go together or not at all.
    bool ok = s && s.exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (!ok) message = s.error();
    // Each step runs only if the one before it succeeded, and the first failure leaves its text in
    // message.
    ok = ok && run_kept(s, kGroupDeleteMemos, {{"group_id", folder.group_id}}, &message) &&
         run_kept(s, kGroupDelete, {{"group_id", folder.group_id}}, &message);
    // A COMMIT can fail, for example while another connection is reading, and SQLite may then
    // leave the transaction open. Clearing ok sends this case to the ROLLBACK below as well.
    if (ok && !s.exec(QStringLiteral("COMMIT"))) {
        ok = false;
        message = s.error();
    }
    if (!ok) {
        // Without this the shared connection could stay inside the transaction, and the next BEGIN
        // on it would be refused. When BEGIN itself failed there is nothing to undo and the
        // engine's complaint is ignored. The message was taken earlier, so the ROLLBACK cannot
        // replace the reason that gets logged.
        if (s) s.exec(QStringLiteral("ROLLBACK"));
        log_error("dml_delete_message_group", "caption : " + folder.group_caption, message);
    }
    return ok;
}
