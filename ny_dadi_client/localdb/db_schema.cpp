// The schema steps. Every statement text is a literal of this file: table and column names
// are ours, and the only values (the starting rows, a table name) are bound.
#include "localdb/db_schema.h"

#include <QElapsedTimer>
#include <QSet>
#include <QString>
#include <vector>

#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "localdb/db_files.h"
#include "localdb/line_word_index.h"

namespace {

// Brings each local database file to its current schema. The constant definitions hold finished
// statement texts, and each db_create_table_or_index_of_ function picks the ones for its file.
// They reach run_tables through per_user_step or room_step, except the address step, which opens
// its session itself because it has extra index work. run_tables compares the definitions with the
// names in sqlite_master, creates what is absent and extends what is there. The first statement
// that must succeed and fails ends the step, and its error text travels back through the error
// pointer. Repeating a step on a current file changes nothing.
struct TNY_added_column {
    const char* name;
    const char* alter_sql;
};

// One table with the statements for both ages of file. A new file runs create_sql and index_sql,
// an older one runs added, and both run the two later index lists. A column listed in added
// therefore has to stand in create_sql too, or new files would lack it. Declared lengths such as
// nvarchar(50) are not enforced by SQLite; the type only gives the column text affinity, so dates
// in these columns compare as text.
struct TNY_table_def {
    // Written in lower case, as are the column names in added: they are looked up in a set of
    // lowered names, so a capital letter here would make an existing table look absent.
    const char* name;
    const char* create_sql;
    // Run only right after create_sql, without "IF NOT EXISTS". An index added to this list later
    // would not reach files that already have the table; such an index belongs in added_index.
    std::vector<const char*> index_sql;
    // "PRAGMA table_info(<table>)" for tables that gained columns later.
    const char* columns_sql = nullptr;
    // Needs columns_sql to be set as well. SQLite appends an added column at the end, so its place
    // can differ between files: use_pass stands after room_users in a new tbl_chat_list but behind
    // the old columns in an extended one. Read columns by name, not by their position in "SELECT
    // *".
    std::vector<TNY_added_column> added = {};
    // Indexes that came later: made in files of every age ("IF NOT EXISTS").
    std::vector<const char*> added_index = {};
    // Later indexes that only speed a read up: a file where one cannot be made (an old file
    // without its column) is read without it.
    std::vector<const char*> added_index_quiet = {};
};

// ---- memo files

const TNY_table_def kGroupMessage{
    "tbl_group_message",
    "CREATE TABLE tbl_group_message (owner_id nvarchar(50), group_id nvarchar(32), "
    "group_name text, group_type integer, group_order integer, filename text)",
    {"CREATE UNIQUE INDEX tbl_group_message_idx1 ON tbl_group_message (group_id, owner_id)",
     "CREATE INDEX tbl_group_message_idx2 ON tbl_group_message (group_name)"}};

// One row for each user of a memo copy: the same msg_key may occur again for another msg_owner_id
// or another user_id, but the same three values together are refused.
const TNY_table_def kMessageUserlist{
    "tbl_message_userlist",
    "CREATE TABLE tbl_message_userlist (msg_key nvarchar(70), msg_owner_id nvarchar(50), "
    "user_id nvarchar(50), user_name text, msg_read_date nvarchar(15))",
    {"CREATE UNIQUE INDEX tbl_message_userlist_idx1 ON tbl_message_userlist "
     "(msg_key, msg_owner_id, user_id)"}};

// The two reply columns appear both in the create text and in the added list, so new and extended
// files end up with the same set. Rows stored before the extension hold NULL in them, since
// neither column has a default.
const TNY_table_def kMessage{
    "tbl_message",
    "CREATE TABLE tbl_message (msg_key nvarchar(70), group_id nvarchar(32), "
    "msg_gubun nvarchar(10), msg_kind nvarchar(10), msg_subject text, "
    "msg_owner_id nvarchar(50), msg_send_id nvarchar(50), msg_send_name nvarchar(100), "
    "msg_send_date nvarchar(18), msg_res_gubun integer, msg_res_date nvarchar(18), "
    "msg_recv_date nvarchar(18), msg_read_date nvarchar(18), msg_recv_ids text, "
    "msg_refer_recv_ids text, msg_hidden_recv_ids text, msg_recv_name text, "
    "msg_refer_recv_name text, msg_hidden_recv_name text, msg_file_list text, "
    "msg_srh_content text, msg_etc1 text, msg_etc2 text, msg_etc3 text, msg_back_image text, "
    "msg_content text, msg_reply_key nvarchar(70), msg_reply_type nvarchar(10))",
    {"CREATE UNIQUE INDEX tbl_message_idx1 ON tbl_message "
     "(msg_kind, group_id, msg_key, msg_owner_id)",
     "CREATE INDEX tbl_message_idx2 ON tbl_message (msg_kind, msg_gubun)",
     "CREATE INDEX tbl_message_idx3 ON tbl_message (group_id)",
     "CREATE INDEX tbl_message_idx4 ON tbl_message (msg_owner_id)"},
    "PRAGMA table_info(tbl_message)",
    {{"msg_reply_key", "ALTER TABLE tbl_message ADD COLUMN msg_reply_key nvarchar(70)"},
     {"msg_reply_type", "ALTER TABLE tbl_message ADD COLUMN msg_reply_type nvarchar(10)"}},
    // The message box's pages walk one owner's box newest first and stop at a full page.
    {"CREATE INDEX IF NOT EXISTS tbl_message_idx5 ON tbl_message "
     "(msg_owner_id, msg_kind, msg_send_date)"}};

// ---- link file

const TNY_table_def kGroupAlram{
    "tbl_group_alram",
    "CREATE TABLE tbl_group_alram (owner_id nvarchar(50), group_id nvarchar(32), "
    "group_name text, group_type integer, group_order integer, filename text)",
    {"CREATE UNIQUE INDEX tbl_group_alram_idx1 ON tbl_group_alram (owner_id, group_id)",
     "CREATE INDEX tbl_group_alram_idx2 ON tbl_group_alram (group_name)"}};

// The unique index leads with msg_owner_id, so the same msg_key can be stored once for each owner.
const TNY_table_def kAlramMessage{
    "tbl_alram_message",
    "CREATE TABLE tbl_alram_message (msg_key nvarchar(70), group_id nvarchar(32), "
    "msg_system text, msg_owner_id nvarchar(50), msg_subject text, msg_send_id nvarchar(50), "
    "msg_send_name text, msg_send_date nvarchar(18), msg_recv_id nvarchar(50), "
    "msg_recv_name text, msg_recv_date nvarchar(18), msg_read_date nvarchar(18), "
    "msg_url_option text, msg_url text, msg_srh_content text, msg_etc1 text, msg_etc2 text, "
    "msg_etc3 text, msg_content text)",
    {"CREATE UNIQUE INDEX tbl_alram_message_idx1 ON tbl_alram_message (msg_owner_id, msg_key)",
     "CREATE INDEX tbl_alram_message_idx2 ON tbl_alram_message (msg_subject)",
     "CREATE INDEX tbl_alram_message_idx3 ON tbl_alram_message (msg_owner_id)",
     "CREATE INDEX tbl_alram_message_idx4 ON tbl_alram_message (group_id)",
     "CREATE INDEX tbl_alram_message_idx5 ON tbl_alram_message (msg_read_date)"}};

// ---- chat search file

const TNY_table_def kChatLineSrh{
    "tbl_chat_line_srh",
    "CREATE TABLE tbl_chat_line_srh (room_key nvarchar(70), line_key nvarchar(70), "
    "line_num_date nvarchar(18), chat_type nvarchar(2), chat_send_id nvarchar(50), "
    "chat_send_name text, chat_title text, chat_users text, chat_gubun text, "
    "chat_contents text, chat_font_name nvarchar(100), target_id nvarchar(50), "
    "send_device nvarchar(2))",
    {"CREATE UNIQUE INDEX tbl_chat_line_srh_idx1 ON tbl_chat_line_srh (room_key, line_key)"},
    "PRAGMA table_info(tbl_chat_line_srh)",
    {{"chat_send_name", "ALTER TABLE tbl_chat_line_srh ADD COLUMN chat_send_name text"},
     {"chat_title", "ALTER TABLE tbl_chat_line_srh ADD COLUMN chat_title text"},
     {"chat_users", "ALTER TABLE tbl_chat_line_srh ADD COLUMN chat_users text"},
     {"chat_gubun", "ALTER TABLE tbl_chat_line_srh ADD COLUMN chat_gubun text"},
     {"chat_font_name", "ALTER TABLE tbl_chat_line_srh ADD COLUMN chat_font_name nvarchar(100)"},
     {"target_id", "ALTER TABLE tbl_chat_line_srh ADD COLUMN target_id nvarchar(50)"},
     // The device a line was sent from ("M" mobile); older lines keep it empty.
     {"send_device", "ALTER TABLE tbl_chat_line_srh ADD COLUMN send_device nvarchar(2)"}},
    // The search pages walk lines newest first and stop at a full page.
    {"CREATE INDEX IF NOT EXISTS tbl_chat_line_srh_idx2 ON tbl_chat_line_srh (line_key)"},
    // A room's newest line by its date, asked at each first read of a room (every renewed
    // link): without it each such read sorted every line the room ever had.
    {"CREATE INDEX IF NOT EXISTS tbl_chat_line_srh_idx3 ON tbl_chat_line_srh (room_key, "
     "line_num_date)"}};

// ---- chat list file

const TNY_table_def kChatList{
    "tbl_chat_list",
    "CREATE TABLE tbl_chat_list (owner_id nvarchar(50), room_key nvarchar(128), "
    "room_type nvarchar(1), room_title text, room_favor integer, "
    "room_favor_date nvarchar(18), room_state nvarchar(1), last_line_key nvarchar(70), "
    "last_date_time nvarchar(18), last_chat_type nvarchar(2), last_chat_data text, "
    "list_etc1 text, list_etc2 text, list_etc3 text, unread_count integer, "
    "room_gubun nvarchar(10), room_users text, use_pass nvarchar(1), "
    "room_title_chg integer DEFAULT 0, open_desc nvarchar(300))",
    {"CREATE UNIQUE INDEX tbl_chat_list_idx1 ON tbl_chat_list (owner_id, room_type, room_key)",
     "CREATE INDEX tbl_chat_list_idx2 ON tbl_chat_list (owner_id, room_type, unread_count)",
     "CREATE INDEX tbl_chat_list_idx3 ON tbl_chat_list (owner_id, room_type, last_date_time)",
     "CREATE INDEX tbl_chat_list_idx4 ON tbl_chat_list (owner_id, room_type, room_state)"},
    "PRAGMA table_info(tbl_chat_list)",
    {{"use_pass", "ALTER TABLE tbl_chat_list ADD COLUMN use_pass nvarchar(1)"},
     {"room_users", "ALTER TABLE tbl_chat_list ADD COLUMN room_users text"},
     {"room_gubun", "ALTER TABLE tbl_chat_list ADD COLUMN room_gubun nvarchar(10)"},
     {"open_desc", "ALTER TABLE tbl_chat_list ADD COLUMN open_desc nvarchar(300)"},
     {"room_title_chg", "ALTER TABLE tbl_chat_list ADD COLUMN room_title_chg integer DEFAULT 0"}}};

// ---- collection file

const TNY_table_def kCollection{
    "tbl_collection",
    "CREATE TABLE tbl_collection (owner_id nvarchar(50), gubun nvarchar(10), "
    "msg_key nvarchar(70), room_key nvarchar(70), line_key nvarchar(70), "
    "send_date nvarchar(18), send_id nvarchar(50), send_name text, subject text, content text, "
    "etc1 text, etc2 text)",
    {"CREATE UNIQUE INDEX tbl_collection_idx1 ON tbl_collection (owner_id, content)",
     "CREATE UNIQUE INDEX tbl_collection_idx2 ON tbl_collection "
     "(owner_id, gubun, room_key, line_key)",
     "CREATE UNIQUE INDEX tbl_collection_idx3 ON tbl_collection (owner_id, gubun, msg_key)"}};

// ---- address file

const TNY_table_def kGroup{
    "tbl_group",
    "CREATE TABLE tbl_group (owner_id nvarchar(50), group_id nvarchar(100), "
    "upper_group_id nvarchar(100), level integer, group_name text, group_count integer, "
    "group_order integer)",
    {"CREATE UNIQUE INDEX tbl_group_idx1 ON tbl_group (group_id, owner_id)"}};

// Uniqueness is by user_id and user_owner_id together, so two owners can each keep their own entry
// for the same user. The group_id here is not part of the key.
const TNY_table_def kUsers{
    "tbl_users",
    "CREATE TABLE tbl_users (user_owner_id nvarchar(50), user_id nvarchar(100), "
    "user_name text, class_name text, group_id nvarchar(100), user_addr_no nvarchar(10), "
    "user_address text, user_office_addr_no nvarchar(10), user_office_address text, "
    "user_birthday nvarchar(8), user_birth_gubun nvarchar(1), user_celday nvarchar(8), "
    "user_cel_gubun nvarchar(1), user_company text, user_company_dept text, "
    "user_tel_home nvarchar(30), user_tel_office nvarchar(30), user_tel_mobile nvarchar(30), "
    "user_tel_fax nvarchar(30), user_email text, user_homepage text, user_bigo text, "
    "user_picture text)",
    {"CREATE UNIQUE INDEX tbl_users_idx1 ON tbl_users (user_id, user_owner_id)"}};

// Shared by kUsersRel, for a new table, and users_rel_indexes, for an older one, so both ages of
// file get the identical index. The text has no "IF NOT EXISTS", so it fails if the index is
// already there; callers check first.
const char kUsersRelIdx2[] =
    "CREATE UNIQUE INDEX tbl_users_rel_idx2 ON tbl_users_rel (user_owner_id, user_id)";

// The unique index leaves group_id out: an owner can have a user in one group only, and a second
// row for the same pair with another group is refused.
const TNY_table_def kUsersRel{"tbl_users_rel",
                              "CREATE TABLE tbl_users_rel (user_owner_id nvarchar(50), "
                              "user_id nvarchar(32), group_id nvarchar(32))",
                              {kUsersRelIdx2}};

// ---- room files

const TNY_table_def kChatLineRecv{
    "tbl_chat_line_recv",
    "CREATE TABLE tbl_chat_line_recv (room_key nvarchar(70), line_key nvarchar(70), "
    "reply_line_key nvarchar(70), svr_update nvarchar(1), line_num_date nvarchar(18), "
    "line_number Integer DEFAULT 0, chat_read Integer DEFAULT 0, "
    "unread_count Integer DEFAULT 0, chat_send_id nvarchar(50), chat_send_name text, "
    "chat_send_date nvarchar(18), chat_type nvarchar(2), chat_font_name nvarchar(100), "
    "chat_font_size Integer DEFAULT 9, chat_font_color nvarchar(20), "
    "chat_font_style Integer DEFAULT 0, chat_encrypt_key nvarchar(128), chat_contents text, "
    "chat_etc1 text, chat_etc2 text, chat_etc3 text, chat_etc4 text, chat_etc5 text)",
    {"CREATE UNIQUE INDEX tbl_chat_line_recv_idx1 ON tbl_chat_line_recv (room_key, line_key)",
     "CREATE INDEX tbl_chat_line_recv_idx2 ON tbl_chat_line_recv (room_key, chat_type)",
     "CREATE INDEX tbl_chat_line_recv_idx3 ON tbl_chat_line_recv (room_key, line_num_date)"},
    nullptr,
    {},
    // A sent line takes the server's key by its old key alone: without this every key answer
    // read the whole file.
    {"CREATE INDEX IF NOT EXISTS tbl_chat_line_recv_idx4 ON tbl_chat_line_recv (line_key)",
     // Every stored line looks for a kept copy of it among the sent lines still waiting for
     // their key (chat_room_db.cpp): without this each looked at every such line, whose count
     // grows while the link is down (a page of a sync took a second with 6,000 of them).
     "CREATE INDEX IF NOT EXISTS tbl_chat_line_recv_idx5 ON tbl_chat_line_recv (room_key, "
     "chat_send_id, chat_contents, line_key) WHERE line_key >= 'NO_LINE_KEY_' AND line_key < "
     "'NO_LINE_KEY`'"}};

// A line can be collected once per owner. The second index serves reads of one owner's lines by
// chat_type.
const TNY_table_def kCollect{
    "tbl_collect",
    "CREATE TABLE tbl_collect (owner_id nvarchar(50), line_key nvarchar(70), "
    "chat_type nvarchar(2), chat_contents text, chat_etc1 text, chat_etc2 text)",
    {"CREATE UNIQUE INDEX tbl_collect_idx1 ON tbl_collect (owner_id, line_key)",
     "CREATE INDEX tbl_collect_idx2 ON tbl_collect (owner_id, chat_type)"}};

// ---- the step

enum class TCatalogue { tables, tables_and_views };

// Names compared without regard to case, as the engine does.
QSet<QString> read_names(TNY_db_session& s, const QString& sql, const char* table = nullptr,
                         int column = 0) {
    // Lowered on the way in, so the callers have to ask with lower case names.
    QSet<QString> names;
    TNY_sqlite_statement st = s.prepare(sql);
    if (table) st.bind("table", table);
    while (st.next()) names.insert(st.text(column).toLower());
    return names;
}

// With tables_and_views, a view that carries a table's name counts as present, so no CREATE TABLE
// is tried against a name already taken. With tables, only real tables count.
QSet<QString> catalogue(TNY_db_session& s, TCatalogue kind) {
    return read_names(s, kind == TCatalogue::tables
                             ? QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'")
                             : QStringLiteral("SELECT name FROM sqlite_master "
                                              "WHERE type IN ('table','view')"));
}

// Writes *error only on failure, so a caller's text stays untouched while statements succeed. The
// pointer must not be null.
bool exec(TNY_db_session& s, const char* sql, QString* error) {
    if (s.exec(QString::fromUtf8(sql))) return true;
    *error = s.error();
    return false;
}

// Inserts the two groups a new address file starts with: the root at level 0 and, below it, the
// group of all at level 1. The second one's order, 2147483647, is the largest signed 32-bit value,
// so it comes last when groups are read by ascending group_order.
bool seed_groups(TNY_db_session& s, QString* error) {
    const struct {
        const char *id, *upper;
        int level;
        const char* name;
        qint64 order;
    } rows[] = {{"addr_root_id", "start_root", 0, "ROOT", 0},
                {"addr_all_id", "addr_root_id", 1, "ALL", 2147483647}};
    // Read once, so both rows belong to the same owner even if the current user were to change
    // between them.
    const QString owner = own_user_id();
    for (const auto& r : rows) {
        TNY_sqlite_statement st = s.prepare(QStringLiteral(
            "INSERT INTO tbl_group (owner_id, group_id, upper_group_id, level, group_name, "
            "group_count, group_order) VALUES (:owner_id, :group_id, :upper_group_id, :level, "
            ":group_name, :group_count, :group_order)"));
        // The chain stops at the first bind or exec that fails, and the text is then taken from st
        // before it leaves scope.
        const bool ok = st.bind("owner_id", owner) && st.bind("group_id", r.id) &&
                        st.bind("upper_group_id", r.upper) && st.bind("level", r.level) &&
                        st.bind("group_name", r.name) && st.bind("group_count", 0) &&
                        st.bind("group_order", r.order) && st.exec();
        if (!ok) {
            *error = st.error();
            return false;
        }
    }
    return true;
}

// Takes the tables in the given order. Example: an older memo file has msg_reply_key but not
// msg_reply_type. tbl_message is found, so its create text and first four indexes are skipped; the
// first column is found, the second is added, and tbl_message_idx5 is then made if it is absent.
bool run_tables(TNY_db_connection& connection, TNY_db_session& s,
                const std::vector<const TNY_table_def*>& tables, TCatalogue kind, QString* error) {
    // Read once before the loop, which is enough as long as a table is listed only once per call.
    const QSet<QString> present = catalogue(s, kind);
    for (const TNY_table_def* t : tables) {
        if (!present.contains(QString::fromLatin1(t->name))) {
            if (!exec(s, t->create_sql, error)) return false;
            for (const char* index : t->index_sql)
                if (!exec(s, index, error)) return false;
            // Recognised by address, so the caller must pass kGroup itself and not a copy. The
            // rows go in only when the table was just created; groups in an existing file are left
            // as they are.
            if (t == &kGroup && !seed_groups(s, error)) return false;
        } else {
            for (const TNY_added_column& c : t->added) {
                // Read again before each column: the one before may just have been added.
                const QSet<QString> columns =
                    read_names(s, QString::fromLatin1(t->columns_sql), nullptr, 1);
                // A failed ALTER does not end the step: its result is not looked at, and the next
                // column is still tried. Existing rows read NULL in the new column, or 0 for
                // room_title_chg, which has a default.
                if (!columns.contains(QString::fromLatin1(c.name)))
                    db_exec_quiet(connection, c.alter_sql);
            }
        }
        // Comes after the columns so that an index here may name one just added. Unlike the quiet
        // list below, a failure here ends the step.
        for (const char* index : t->added_index)
            if (!exec(s, index, error)) return false;
        for (const char* index : t->added_index_quiet) db_exec_quiet(connection, index);
    }
    return true;
}

// Must run after run_tables, which makes sure the table exists. In a new file idx2 is already
// there and nothing happens; a file with only idx1 loses it and gets idx2. Creating the unique
// idx2 fails, and with it the step, if the table holds two rows for the same owner and user.
bool users_rel_indexes(TNY_db_session& s, QString* error) {
    const QSet<QString> indexes = read_names(
        s, QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=:table"),
        "tbl_users_rel");
    if (indexes.contains(QStringLiteral("tbl_users_rel_idx1")) &&
        !exec(s, "DROP INDEX tbl_users_rel_idx1", error))
        return false;
    if (!indexes.contains(QStringLiteral("tbl_users_rel_idx2")) && !exec(s, kUsersRelIdx2, error))
        return false;
    return true;
}

// A per-user step: its own session with the journal statements.
bool per_user_step(TNY_db_connection& connection, const std::vector<const TNY_table_def*>& tables,
                   TCatalogue kind, QString* error) {
    TNY_db_session s(connection, false);
    if (!s) {
        *error = s.error();
        return false;
    }
    const bool ok = run_tables(connection, s, tables, kind, error);
    // Reached after success and after a failed statement alike. The error text has already been
    // copied out of the session by then.
    db_disconnect_session(&connection);
    return ok;
}

// A room step: the room cache has opened the connection already.
bool room_step(TNY_db_connection& connection, const TNY_table_def& table, TCatalogue kind) {
    TNY_db_session s(connection);
    QString error;
    // A session that did not open ends the step before any statement. The error text is dropped
    // here, so the caller learns only that the step failed.
    return s && run_tables(connection, s, {&table}, kind, &error);
}

}  // namespace

bool db_create_table_or_index_of_msg(TNY_db_connection& connection) {
    QString error;
    return per_user_step(connection, {&kGroupMessage, &kMessageUserlist, &kMessage},
                         TCatalogue::tables_and_views, &error);
}

bool db_create_table_or_index_of_link(TNY_db_connection& connection) {
    QString error;
    return per_user_step(connection, {&kGroupAlram, &kAlramMessage}, TCatalogue::tables_and_views,
                         &error);
}

bool db_create_table_or_index_of_chat_search(TNY_db_connection& connection) {
    QString error;
    // The line table has to be in place before the word index is prepared, and the step above has
    // ended its own session, so a new one is opened on the same connection.
    if (!per_user_step(connection, {&kChatLineSrh}, TCatalogue::tables, &error)) return false;
    TNY_db_session s(connection);
    if (!s) return false;
    // The word index: made at once in a new file; a file with lines gets its older lines
    // indexed on a thread of its own (localdb/line_word_index.h), the searches reading the lines
    // without it meanwhile.
    QString message;
    // A failure here is logged but still answers true: the line table is ready, and only the word
    // index is lacking.
    if (!line_word_index_prepare(s.db(), &message)) {
        add_log("DB error[db_create_table_or_index_of_chat_search] line index: " + message, 1);
        return true;
    }
    if (line_word_index_state(s.db()) == TNY_line_words::filling)
        start_line_word_index_fill(s.path(), db_file_key());
    return true;
}

bool db_create_table_or_index_of_chat_list(TNY_db_connection& connection) {
    QString error;
    return per_user_step(connection, {&kChatList}, TCatalogue::tables_and_views, &error);
}

bool db_create_table_or_index_of_collection(TNY_db_connection& connection) {
    QString error;
    return per_user_step(connection, {&kCollection}, TCatalogue::tables_and_views, &error);
}

// Both parts share one session: the tables first, then the index change of tbl_users_rel, which is
// skipped if the tables failed. The inner block ends the session before anything is logged.
bool db_create_table_or_index_of_addr(TNY_db_connection& connection) {
    QString error;
    bool ok = false;
    {
        TNY_db_session s(connection, false);
        if (!s) {
            error = s.error();
        } else {
            ok = run_tables(connection, s, {&kGroup, &kUsers, &kUsersRel}, TCatalogue::tables,
                            &error) &&
                 users_rel_indexes(s, &error);
        }
        db_disconnect_session(&connection);
    }
    if (!ok) {
        QString text = dictionary_text_or(90201, QStringLiteral("%s"));
        const QString detail = "db_create_table_or_index_of_addr()=> " + error;
        // Only the first "%s" is replaced, by position, so a "%s" inside the error text itself is
        // left alone. A text without the mark gets the detail appended, so the error is not lost.
        if (text.contains(QLatin1String("%s")))
            text.replace(text.indexOf(QLatin1String("%s")), 2, detail);
        else
            text += detail;
        add_log(text, 3);
    }
    return ok;
}

bool db_create_table_or_index_of_chat_room(TNY_db_connection& connection) {
    return room_step(connection, kChatLineRecv, TCatalogue::tables);
}

bool db_create_table_or_index_of_chat_collect(TNY_db_connection& connection) {
    return room_step(connection, kCollect, TCatalogue::tables_and_views);
}
