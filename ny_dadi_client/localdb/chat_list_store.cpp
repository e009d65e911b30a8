// The room list writers and the room search.
#include "localdb/chat_list_store.h"

#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/token_strings.h"
#include "localdb/db_files.h"
#include "localdb/store_support.h"

namespace {

// The look-up goes by owner and room key alone, without room_gubun. A room stored under another
// kind therefore counts as present: save_room takes the update path, the room_gubun condition
// there matches no row, and the save succeeds without changing anything.
const char kSelectRow[] =
    "SELECT room_key, last_line_key FROM tbl_chat_list "
    "WHERE owner_id = :owner_id AND room_key = :room_key";

// Of the eighteen columns only list_etc3 has no parameter and starts as an empty literal. Thirteen
// of the other values come from bind_common and four (room_type, last_chat_type, unread_count,
// use_pass) from save_room, so a new column needs a bind in one of the two.
const char kInsert[] =
    "INSERT INTO tbl_chat_list (owner_id, room_key, room_type, room_title, room_favor, "
    "room_favor_date, room_state, last_line_key, last_date_time, last_chat_type, "
    "last_chat_data, list_etc1, list_etc2, list_etc3, unread_count, room_gubun, room_users, "
    "use_pass) VALUES (:owner_id, :room_key, :room_type, :room_title, :room_favor, "
    ":room_favor_date, :room_state, :last_line_key, :last_date_time, :last_chat_type, "
    ":last_chat_data, :list_etc1, :list_etc2, '', :unread_count, :room_gubun, :room_users, "
    ":use_pass)";

// room_gubun is set to itself: the row is found by it, so a save never moves a room to
// another kind.
const char kUpdate[] =
    "UPDATE tbl_chat_list SET room_title = :room_title, room_favor = :room_favor, "
    "room_favor_date = :room_favor_date, room_state = :room_state, "
    "last_line_key = :last_line_key, last_date_time = :last_date_time, "
    "last_chat_data = :last_chat_data, list_etc1 = :list_etc1, list_etc2 = :list_etc2, "
    "room_gubun = :room_gubun, room_users = :room_users "
    "WHERE owner_id = :owner_id AND room_gubun = :room_gubun AND room_key = :room_key";

// The narrow updates leave the favourite and last-line columns alone, so a change of members
// cannot overwrite a newer last line with the one in the caller's record.
const char kUpdateMembers[] =
    "UPDATE tbl_chat_list SET room_title = :room_title, list_etc1 = :list_etc1, "
    "list_etc2 = :list_etc2, room_users = :room_users "
    "WHERE owner_id = :owner_id AND room_gubun = :room_gubun AND room_key = :room_key";
const char kUpdateState[] =
    "UPDATE tbl_chat_list SET room_state = :room_state "
    "WHERE owner_id = :owner_id AND room_gubun = :room_gubun AND room_key = :room_key";
const char kUpdateTitle[] =
    "UPDATE tbl_chat_list SET room_title = :room_title, room_title_chg = :room_title_chg "
    "WHERE owner_id = :owner_id AND room_gubun = :room_gubun AND room_key = :room_key";

const char kDelete[] =
    "DELETE FROM tbl_chat_list WHERE owner_id = :owner_id AND room_key = :room_key";

// Binds exactly the parameters that kInsert and kUpdate share. A column meant for only one of them
// belongs in save_room, since this runs for both texts. The chain stops at the first bind that
// fails.
bool bind_common(TNY_sqlite_statement* st, const TNY_info_chat_record& r) {
    return st->bind("owner_id", own_user_id()) && st->bind("room_key", r.room_key) &&
           st->bind("room_title", r.room_title) && st->bind("room_favor", r.room_favor) &&
           st->bind("room_favor_date", r.room_favor_date) && st->bind("room_state", r.room_state) &&
           st->bind("last_line_key", r.line_key) && st->bind("last_date_time", r.last_date) &&
           st->bind("last_chat_data", r.chat_data) && st->bind("list_etc1", r.attend_ids) &&
           st->bind("list_etc2", r.attend_ids_noself) && st->bind("room_gubun", r.chat_gubun) &&
           st->bind("room_users", r.room_members);
}

// The statement's failure, or the connection's when it could not be prepared.
// Runs the save in the session; false with the message on failure.
bool save_room(TNY_db_session& s, bool insert_only, const TNY_info_chat_record& r,
               QString* message) {
    // The look-up sits in its own block so that its rewind guard ends before the write statement
    // is fetched; only the flag is carried over.
    bool exists = false;
    {
        TNY_sqlite_statement* st = s.kept(kSelectRow);
        TNY_kept_rewind rewind(st);
        if (!st || !st->bind("owner_id", own_user_id()) || !st->bind("room_key", r.room_key)) {
            *message = store_failure(s, st);
            return false;
        }
        exists = st->next();
        // next() gives false both for "no row" and for a failed read, and only the error text
        // tells them apart. Without this check a failed read would pass for a missing room and
        // lead to an insert.
        if (!exists && !st->error().isEmpty()) {
            *message = st->error();
            return false;
        }
    }
    // With insert_only a room that is already stored is a success, not a duplicate: nothing is
    // written and the caller gets true.
    if (exists && insert_only) return true;
    TNY_sqlite_statement* st = s.kept(exists ? kUpdate : kInsert);
    bool ok = st && bind_common(st, r);
    // These four names occur only in kInsert. room_type is a number in the record but is bound as
    // text, and the search hands it back as text too.
    if (ok && !exists)
        ok = st->bind("room_type", QString::number(r.room_type)) &&
             st->bind("last_chat_type", r.chat_type) && st->bind("unread_count", r.unread_count) &&
             st->bind("use_pass", r.use_open_pass);
    // One exit serves a statement that could not be prepared, a refused bind and a failed run; st
    // may be null here, which is why the message comes from store_failure and not from st itself.
    ok = ok && st->exec();
    if (!ok) *message = store_failure(s, st);
    return ok;
}

}  // namespace

bool db_insert_chat_list(bool insert_only, const TNY_info_chat_record& room, QString& error) {
    error.clear();
    // The message is kept in a local so that it outlives the session: the session ends with the
    // block, the connection is released after it, and only then is the failure logged.
    QString message;
    bool ok = false;
    {
        TNY_db_session s(chat_list_connection());
        ok = s ? save_room(s, insert_only, room, &message) : false;
        if (!s) message = s.error();
    }
    // Runs after success and failure alike, and outside the block because the session object must
    // be gone before its connection is let go.
    db_disconnect_session(&chat_list_connection());
    if (ok) return true;
    add_log("[db_insert_chat_list] Error : [" + room.room_key + "]" + message, 1);
    error = message;
    // A duplicate key still returns false with the message in error; only the second log entry and
    // the error file are left out.
    if (!is_duplicate_key_error(message)) {
        add_log("[db_insert_chat_list] : " + message, 0);
        write_store_error_file(QStringLiteral("chat"), QStringLiteral("err_chat_list.err"),
                               {"error : " + message, "room key : " + room.room_key});
    }
    return false;
}

bool db_update_chat_list(int kind, const TNY_info_chat_record& room, QString& error) {
    error.clear();
    const char* sql = kind == kChatListUpdateMembers ? kUpdateMembers
                      : kind == kChatListUpdateState ? kUpdateState
                      : kind == kChatListUpdateTitle ? kUpdateTitle
                                                     : nullptr;
    // An unknown kind leaves sql null and returns here, before a session is opened, so it counts
    // as success.
    if (!sql) return true;
    QString message;
    {
        TNY_db_session s(chat_list_connection());
        TNY_sqlite_statement* st = s ? s.kept(sql) : nullptr;
        // The three key parameters are common to all three texts; the branches below add what each
        // text has beyond them.
        bool ok = st && st->bind("owner_id", own_user_id()) &&
                  st->bind("room_gubun", room.chat_gubun) && st->bind("room_key", room.room_key);
        // The last branch needs no test of its kind, because unknown kinds have already returned.
        // It derives the mark from the title: "Team" stores "1", while an empty title stores "0"
        // and so takes the mark back.
        if (ok && kind == kChatListUpdateMembers)
            ok = st->bind("room_title", room.room_title) &&
                 st->bind("list_etc1", room.attend_ids) &&
                 st->bind("list_etc2", room.attend_ids_noself) &&
                 st->bind("room_users", room.room_members);
        else if (ok && kind == kChatListUpdateState)
            ok = st->bind("room_state", room.room_state);
        else if (ok)
            ok = st->bind("room_title", room.room_title) &&
                 st->bind("room_title_chg", room.room_title.isEmpty() ? "0" : "1");
        if (ok && st->exec()) return true;
        // Read inside the block, while the session and its statement still exist.
        message = store_failure(s, st);
    }
    add_log("[db_update_chat_list] Error : [" + room.room_key + "]" + message, 1);
    return false;
}

bool db_delete_chat_list(const QString& room_key, bool already_open) {
    // The result of the open is not looked at here: if it failed, the session below is false, st
    // stays null and the failure is logged at the end.
    if (!already_open) db_connect_chat_list();
    TNY_db_session s(chat_list_connection());
    TNY_sqlite_statement* st = s ? s.kept(kDelete) : nullptr;
    if (st && st->bind("owner_id", own_user_id()) && st->bind("room_key", room_key) && st->exec())
        return true;
    add_log("DB error[db_delete_chat_list] " + store_failure(s, st), 1);
    return false;
}

// The comparison is exact and case-sensitive, so "open" in small letters falls through to the chat
// filters. include_left matters only there.
TNY_room_kind_filter room_kind_filter(const QString& room_kind, bool include_left) {
    if (room_kind == QLatin1String("OPEN")) return TNY_room_kind_filter::open;
    if (room_kind == QLatin1String("AGILE")) return TNY_room_kind_filter::agile;
    return include_left ? TNY_room_kind_filter::chat_with_left : TNY_room_kind_filter::chat;
}

// With alias "l" and the open filter this gives "l.room_gubun = 'open'". The caller's query must
// use the same alias for tbl_chat_list.
QString room_kind_condition(TNY_room_kind_filter filter, const char* alias) {
    const QString a = QString::fromLatin1(alias) + u'.';
    switch (filter) {
        case TNY_room_kind_filter::open:
            return a + "room_gubun = 'open'";
        case TNY_room_kind_filter::agile:
            return a + "room_gubun = 'agile'";
        // A room the client made with its first line keeps no state yet: it is a live room.
        case TNY_room_kind_filter::chat:
            // IFNULL folds NULL into the empty text; a plain IN would never match a NULL column
            // and would drop such rooms.
            return "IFNULL(" + a + "room_gubun, '') IN ('chat', '') AND IFNULL(" + a +
                   "room_state, '') IN ('E', '')";
        case TNY_room_kind_filter::chat_with_left:
            return "IFNULL(" + a + "room_gubun, '') IN ('chat', '') AND IFNULL(" + a +
                   "room_state, '') IN ('E', 'O', '')";
    }
    // A value outside the enumeration yields a condition that is false for every row, so the
    // search finds nothing rather than everything.
    return QStringLiteral("0");
}

std::optional<std::vector<TNY_local_chat_room>> db_select_chat_list_room_type(
    int room_type, const QString& start_stamp, const QString& end_stamp, QString& ids,
    const QString& room_kind, bool include_left, const QString& keyword, int offset, int limit) {
    const TNY_room_kind_filter filter = room_kind_filter(room_kind, include_left);
    // Because the window is open at the start and closed at the end, adjoining windows share no
    // room: one stamped exactly at the boundary belongs to the earlier window. The keyword
    // placeholder stands twice under one name and needs one value.
    const QString sql =
        "SELECT l.room_key, l.room_type, l.room_title, l.last_line_key, l.last_date_time, "
        "l.last_chat_type, l.last_chat_data, l.list_etc1, l.list_etc2, l.list_etc3, "
        "l.room_gubun, l.room_users, l.room_title_chg FROM tbl_chat_list l "
        "WHERE l.owner_id = :owner_id AND l.room_type = :room_type "
        "AND l.last_date_time > :start_stamp AND l.last_date_time <= :end_stamp "
        "AND (l.room_users LIKE :keyword" NY_LIKE_ESCAPE
        " OR l.room_title LIKE :keyword" NY_LIKE_ESCAPE ") AND " +
        room_kind_condition(filter, "l") +
        " ORDER BY l.last_date_time DESC LIMIT :limit OFFSET :offset";
    // The logged text holds placeholders only; the keyword and the owner do not appear in it.
    add_log(sql, 0);
    const bool chat =
        filter == TNY_room_kind_filter::chat || filter == TNY_room_kind_filter::chat_with_left;
    std::vector<TNY_local_chat_room> rooms;
    QString message;
    {
        TNY_db_session s(chat_list_search_connection());
        if (!s) {
            message = s.error();
        } else {
            TNY_sqlite_statement st = s.prepare(sql);
            const bool ok =
                bind_room_page(st, room_type, start_stamp, end_stamp, keyword, limit, offset);
            // The column numbers follow the order of the SELECT list above, so a column inserted
            // in the middle shifts every later one. When the binds failed the loop is not entered.
            while (ok && st.next()) {
                TNY_local_chat_room r;
                r.room_key = st.text(0);
                r.room_type = st.text(1);
                r.room_title = st.text(2);
                r.last_line_key = st.text(3);
                r.last_date_time = st.text(4);
                r.last_chat_type = st.text(5);
                r.last_chat_data = st.text(6);
                r.list_etc1 = st.text(7);
                r.list_etc2 = st.text(8);
                r.list_etc3 = st.text(9);
                r.room_gubun = st.text(10);
                r.room_users = st.text(11);
                r.room_title_chg = st.text(12);
                // ids is extended, not cleared, so the caller decides what it starts with. If a
                // later row fails, the fields added so far stay in ids although the rooms are
                // dropped.
                if (chat) ids = add_token(ids, r.list_etc2, u'|');
                rooms.push_back(std::move(r));
            }
            // The loop ends the same way on the last row and on an error, so the statement is
            // asked afterwards. An empty message is the sign of success below, hence the extra
            // look at the session when the statement was never valid but gave no text.
            message = ok ? st.error() : store_failure(s, &st);
            if (!st.valid() && message.isEmpty()) message = s.error();
        }
    }
    db_disconnect_session(&chat_list_search_connection());
    if (!message.isEmpty()) {
        add_log("DB error[db_select_chat_list_room_type] " + message, 1);
        return std::nullopt;
    }
    return rooms;
}
