// The room caches and the room writes of the chat search index.
#include "localdb/chat_room_db.h"

#include <QFileInfo>

#include "config/color_text.h"
#include "localdb/chat_search_store.h"
#include "localdb/db_files.h"
#include "localdb/db_schema.h"
#include "localdb/store_support.h"
#include "model/chat_room_item.h"

namespace {

// line_number is written as 0 and chat_etc1 to chat_etc3 as empty texts. chat_etc4 carries the
// sending device and chat_etc5 the mention mark, "Y" or nothing.
const char kInsertLine[] =
    "INSERT INTO tbl_chat_line_recv (room_key, line_key, reply_line_key, svr_update, "
    "line_num_date, line_number, chat_read, unread_count, chat_send_id, chat_send_name, "
    "chat_send_date, chat_type, chat_font_name, chat_font_size, chat_font_color, "
    "chat_font_style, chat_contents, chat_etc1, chat_etc2, chat_etc3, chat_etc4, chat_etc5) "
    "VALUES (:room_key, :line_key, :reply_line_key, :svr_update, :line_num_date, 0, :chat_read, "
    ":unread_count, :chat_send_id, :chat_send_name, :chat_send_date, :chat_type, "
    ":chat_font_name, :chat_font_size, :chat_font_color, :chat_font_style, :chat_contents, '', "
    "'', '', :chat_etc4, :chat_etc5)";
// A line the client sent with a key left to the server ("NO_LINE_KEY_<sender><stamp>") is
// renamed when the server's key comes back; when that answer was lost (the link went down
// first) the line comes again from the server under its key: the kept copy takes that key
// instead of a second row. The oldest such copy of the same sender and text goes first.
const char kAdoptSentLine[] =
    "UPDATE tbl_chat_line_recv SET line_key = :line_key WHERE rowid = (SELECT rowid FROM "
    "tbl_chat_line_recv WHERE room_key = :room_key AND line_key >= 'NO_LINE_KEY_' AND line_key < "
    "'NO_LINE_KEY`' AND chat_send_id = :chat_send_id AND chat_contents = :chat_contents ORDER BY "
    "line_key LIMIT 1)";
// The two comparisons select every key that begins with "NO_LINE_KEY_": the backquote is the
// character right after the underscore, so the upper bound ends just behind that prefix. LIKE
// would need escaping here, as the underscore is a wildcard in it.
const char kUnconfirmed[] =
    "SELECT line_key, chat_contents FROM tbl_chat_line_recv WHERE room_key = :room_key AND "
    "line_key >= 'NO_LINE_KEY_' AND line_key < 'NO_LINE_KEY`' AND chat_send_id = :chat_send_id "
    "AND chat_type IN ('U', 'L') ORDER BY line_key";
const char kUnconfirmedFiles[] =
    "SELECT line_key, chat_contents FROM tbl_chat_line_recv WHERE room_key = :room_key AND "
    "line_key >= 'NO_LINE_KEY_' AND line_key < 'NO_LINE_KEY`' AND chat_send_id = :chat_send_id "
    "AND chat_type = 'R' ORDER BY line_key";
const char kUpdateRead[] =
    "UPDATE tbl_chat_line_recv SET chat_read = :chat_read, unread_count = :unread_count "
    "WHERE room_key = :room_key AND line_key = :line_key";
// The row and its text stay; only the type becomes 'D'. Setting chat_read to 0 also takes the line
// out of kUnreadTop, so a deleted line is not offered as the first unread one.
const char kMarkDeleted[] =
    "UPDATE tbl_chat_line_recv SET chat_type = 'D', chat_read = 0 "
    "WHERE room_key = :room_key AND line_key = :line_key";
const char kDeleteLine[] =
    "DELETE FROM tbl_chat_line_recv WHERE room_key = :room_key AND line_key = :line_key";
// Goes by the key alone, without a room key, so every row of the file under the old key is
// renamed.
const char kRenameLine[] =
    "UPDATE tbl_chat_line_recv SET line_key = :new_line_key WHERE line_key = :old_line_key";
// The length limit keeps out keys still waiting for the server: their prefix takes 12 of the 16
// characters before sender and stamp are added. In kTop it matters most, since a key starting with
// "N" sorts above one starting with a digit and would win MAX.
const char kUnreadTop[] =
    "SELECT MIN(line_key) FROM tbl_chat_line_recv WHERE chat_read > 0 AND length(line_key) <= 16";
const char kTop[] = "SELECT MAX(line_key) FROM tbl_chat_line_recv WHERE length(line_key) <= 16";

const char kInsertCollect[] =
    "INSERT INTO tbl_collect (owner_id, line_key, chat_type, chat_contents, chat_etc1, chat_etc2) "
    "VALUES (:owner_id, :line_key, :chat_type, :chat_contents, '', '')";
// An update of a collected line does nothing but empty chat_etc2; its type and contents stay as
// first stored.
const char kUpdateCollect[] =
    "UPDATE tbl_collect SET chat_etc2 = '' WHERE owner_id = :owner_id AND line_key = :line_key";
const char kDeleteCollect[] =
    "DELETE FROM tbl_collect WHERE line_key = :line_key AND owner_id = :owner_id";

// Each row carries its own copy of the room's title and members, so a later change of the room
// does not reach rows already written.
const char kInsertSearch[] =
    "INSERT INTO tbl_chat_line_srh (room_key, line_key, line_num_date, chat_type, chat_send_id, "
    "chat_send_name, chat_contents, chat_title, chat_users, chat_gubun, chat_font_name, "
    "target_id, send_device) VALUES (:room_key, :line_key, :line_num_date, :chat_type, "
    ":chat_send_id, :chat_send_name, :chat_contents, :chat_title, :chat_users, :chat_gubun, "
    ":chat_font_name, :target_id, :send_device)";
// Changes the title copy on one line's row, not on all rows of the room.
const char kSearchTitle[] =
    "UPDATE tbl_chat_line_srh SET chat_title = :chat_title "
    "WHERE room_key = :room_key AND line_key = :line_key";
const char kSearchDelete[] =
    "DELETE FROM tbl_chat_line_srh WHERE room_key = :room_key AND line_key = :line_key";
const char kSearchRename[] =
    "UPDATE tbl_chat_line_srh SET line_key = :new_line_key WHERE line_key = :old_line_key";

// The session is tested first because st is null when there is no session. A null st with a good
// session means that the statement could not be prepared, and then the reason lies with the
// connection.
QString failure(TNY_db_session& s, const TNY_sqlite_statement* st) {
    if (!s) return s.error();
    return st ? st->error() : s.error();
}

// Runs one kept statement after bind fills it; the engine's message in *error on failure.
template <class Bind>
bool run(TNY_db_connection& connection, const char* sql, QString* error, Bind&& bind) {
    // The order of these locals matters: they are destroyed in reverse, so the guard goes while
    // the session still holds the connection. The error text is likewise read before either of
    // them ends.
    TNY_db_session s(connection);
    TNY_sqlite_statement* st = s ? s.kept(sql) : nullptr;
    TNY_kept_rewind rewind(st);
    // bind gets the statement and tells whether all values were taken; if not, nothing is run. A
    // statement that matches no row still counts as success, so callers cannot tell from true that
    // a row was changed.
    if (st && bind(*st) && st->exec()) return true;
    if (error) *error = failure(s, st);
    return false;
}

// Lines mostly share one colour: its text is made once per thread and colour.
const QString& colour_text(uint32_t colour) {
    // "known" is needed because last starts at 0, which is also a valid colour: without it a first
    // call with colour 0 would return the empty text. The returned reference changes with the next
    // new colour on the same thread, so it has to be used at once.
    thread_local uint32_t last = 0;
    thread_local bool known = false;
    thread_local QString text;
    if (!known || colour != last) {
        text = color_to_text(TColor(colour));
        last = colour;
        known = true;
    }
    return text;
}

}  // namespace

bool db_page_batch(TNY_db_connection& connection, bool begin) {
    TNY_db_session s(connection);
    if (!s) return false;
    // No checkpoint while a sync writes its pages: one per thousand pages of log would wait
    // for the disk several times per sync. The first commit after the sync makes it. Set by
    // the call itself: a statement per page and file would cost a step each time.
    auto checkpoints = [&](bool on) { s.db().set_wal_autocheckpoint(on ? 1000 : 0); };
    if (begin) checkpoints(false);
    // The session ends with this call but the transaction stays open on the connection between the
    // begin and the commit call. Whatever is written on that connection in between becomes part of
    // the batch.
    TNY_sqlite_statement* st = s.kept(begin ? "BEGIN" : "COMMIT");
    const bool ok = st && st->exec();
    // Checkpoints come back after the commit has run, so that commit does not make one itself.
    // They also come back when BEGIN failed, as the caller then has no batch to end, and when
    // COMMIT failed.
    if (!begin || !ok) checkpoints(true);
    return ok;
}

namespace {

// The database side of one chat room: two connections, one for the file of its lines and one for
// its collected lines. Most writes go through run(), which takes a session for a single statement,
// so several writes form a unit only between the two batch() calls.
class TRoomDb final : public TNY_chat_room_db {
public:
    TRoomDb() : line_("chat_room_line"), collect_("chat_room_collect") {}

    // The two results are separate: false means that the file could not be created, while true
    // with *table_ok false means that the file is there but its tables could not be made ready.
    bool open_cache(TNY_room_db_file which, const QString& path, bool* table_ok) override {
        TNY_db_connection& c = conn(which);
        *table_ok = false;
        // Has to be measured before db_create_database touches the path. QFileInfo gives size 0
        // for a missing file as well as for an empty one, so both count as fresh.
        const bool fresh = QFileInfo(path).size() == 0;
        if (!db_create_database(path, c)) return false;
        // One transaction for the table and its indexes. A new file's first pages (the log
        // mode and the empty schema) are written without syncing: a login with thousands of
        // new rooms waits on nothing else, and a file cut short by a crash holds no lines.
        bool keep_open = false;
        if (db_connect_session(c, fresh)) {
            TNY_db_session s(c);
            // Both settings come before BEGIN, because SQLite changes neither of them inside a
            // transaction.
            if (s && fresh && s.exec(QStringLiteral("PRAGMA synchronous=OFF")))
                s.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            // If BEGIN fails the schema calls are still tried, and the COMMIT or ROLLBACK below is
            // left out because there is no transaction to end. A failed COMMIT turns *table_ok
            // back to false, since the tables were then not stored.
            const bool begun = s && s.exec(QStringLiteral("BEGIN"));
            *table_ok = which == TNY_room_db_file::line
                            ? db_create_table_or_index_of_chat_room(c)
                            : db_create_table_or_index_of_chat_collect(c);
            if (begun && !s.exec(QString::fromLatin1(*table_ok ? "COMMIT" : "ROLLBACK")))
                *table_ok = false;
            // A new file keeps this connection and the log its schema started: closed, the log
            // would go with it, and the first line would start a new one, waiting for the disk
            // to hold its header (on the window thread, for a room a line opens). A new log
            // in a new file has no older frames that header could be mistaken for.
            keep_open = fresh && *table_ok && s.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        }
        // synchronous belongs to the connection, not the file. If it could not be set back to
        // NORMAL, closing here keeps the relaxed setting from being used for real lines. An
        // existing file is closed too and is connected again through connect_quick.
        if (!keep_open) db_close_connection(c);
        return true;
    }
    bool connected(TNY_room_db_file which) const override {
        // conn() has no const form; the cast only serves to ask for the connection's state.
        return const_cast<TRoomDb*>(this)->conn(which).is_connected();
    }
    bool connect_quick(TNY_room_db_file which) override {
        return db_connect_session(conn(which), true);
    }
    void disconnect(TNY_room_db_file which) override { db_close_connection_later(conn(which)); }
    bool batch(TNY_room_db_file which, bool begin) override {
        return db_page_batch(conn(which), begin);
    }

    bool write_line(const TNY_chat_db_data& data, int chat_read, bool mention,
                    QString* error) override {
        const TNY_info_chat_record& i = data.chat_info;
        auto where = [&](TNY_sqlite_statement& st) {
            return st.bind("room_key", i.room_key) && st.bind("line_key", i.line_key);
        };
        // The work kind in data picks the statement. An unknown kind gives false and leaves *error
        // as it was, so a caller may see a failure without a message.
        switch (data.dml) {
            case uddk_insert:
                // Only a line that already has the server's key looks for a kept copy; one being
                // stored under a temporary key must become a new row. After an adoption the row
                // keeps its read state, count and date, as only the key is changed. When nothing
                // was adopted, or the attempt failed, the insert follows and reports its own
                // error.
                if (!i.line_key.startsWith(QLatin1String("NO_LINE_KEY_")) && adopt_sent_line(i))
                    return true;
                // Only the low four bits of the font style are stored, for example 0x13 becomes
                // 0x03. The line's text comes from chat_data_desc, the same field that
                // adopt_sent_line compares, so the two must stay alike.
                return run(line_, kInsertLine, error, [&](TNY_sqlite_statement& st) {
                    return where(st) && st.bind("reply_line_key", i.reply_line_key) &&
                           st.bind("svr_update", data.svr_update) &&
                           st.bind("line_num_date", data.line_num_date) &&
                           st.bind("chat_read", chat_read) &&
                           st.bind("unread_count", i.unread_count) &&
                           st.bind("chat_send_id", i.send_id) &&
                           st.bind("chat_send_name", i.send_name) &&
                           st.bind("chat_send_date", i.send_date) &&
                           st.bind("chat_type", i.chat_type) &&
                           st.bind("chat_font_name", i.font_info.FontName) &&
                           st.bind("chat_font_size", i.font_info.FontSize) &&
                           st.bind("chat_font_color", colour_text(i.font_info.FontColor)) &&
                           st.bind("chat_font_style", i.font_info.FontStyle & 0x0F) &&
                           st.bind("chat_contents", i.chat_data_desc) &&
                           st.bind("chat_etc4", i.send_device) &&
                           st.bind("chat_etc5", mention ? QStringLiteral("Y") : QString());
                });
            case uddk_update:
                return run(line_, kUpdateRead, error, [&](TNY_sqlite_statement& st) {
                    return where(st) && st.bind("chat_read", chat_read) &&
                           st.bind("unread_count", i.unread_count);
                });
            // Marks the line as deleted but keeps its row, in contrast to uddk_delete below, which
            // removes it.
            case uddk_update_delete:
                return run(line_, kMarkDeleted, error, where);
            case uddk_delete:
                return run(line_, kDeleteLine, error, where);
            default:
                return false;
        }
    }
    // True when a kept copy of the line under a key left to the server took the line's key.
    bool adopt_sent_line(const TNY_info_chat_record& i) {
        // An UPDATE that matches no row is no error, so success alone does not show an adoption;
        // changes() does. It is asked only after a successful exec, as it would otherwise still
        // hold the count of an earlier statement, and within the same session, before another
        // write can alter it.
        TNY_db_session s(line_);
        TNY_sqlite_statement* st = s ? s.kept(kAdoptSentLine) : nullptr;
        TNY_kept_rewind rewind(st);
        return st && st->bind("line_key", i.line_key) && st->bind("room_key", i.room_key) &&
               st->bind("chat_send_id", i.send_id) && st->bind("chat_contents", i.chat_data_desc) &&
               st->exec() && s.db().changes() > 0;
    }
    bool rename_line(const QString& old_key, const QString& new_key, QString* error) override {
        // True also when no row had the old key.
        return run(line_, kRenameLine, error, [&](TNY_sqlite_statement& st) {
            return st.bind("old_line_key", old_key) && st.bind("new_line_key", new_key);
        });
    }
    bool write_collect(const TNY_chat_db_data& data, const QString& owner_id,
                       QString* error) override {
        const TNY_info_chat_record& i = data.chat_info;
        auto where = [&](TNY_sqlite_statement& st) {
            return st.bind("owner_id", owner_id) && st.bind("line_key", i.line_key);
        };
        // uddk_update_delete has no case here and gives false like any unknown kind, without
        // filling *error.
        switch (data.dml) {
            case uddk_insert:
                return run(collect_, kInsertCollect, error, [&](TNY_sqlite_statement& st) {
                    return where(st) && st.bind("chat_type", i.chat_type) &&
                           st.bind("chat_contents", i.chat_data_desc);
                });
            case uddk_update:
                return run(collect_, kUpdateCollect, error, where);
            case uddk_delete:
                return run(collect_, kDeleteCollect, error, where);
            default:
                return false;
        }
    }
    // With unread set it gives the smallest unread key, and the largest key of all when nothing is
    // unread. With keys 0101, 0102 and 0103, of which the last two are unread, the result is 0102;
    // once all are read it is 0103. Empty when there is no session or no key of fitting length.
    QString top_line_key(bool unread) override {
        TNY_db_session s(line_);
        if (!s) return {};
        QString key;
        if (unread) key = s.db().scalar(QString::fromLatin1(kUnreadTop));
        if (key.isEmpty()) key = s.db().scalar(QString::fromLatin1(kTop));
        return key;
    }

    std::vector<std::pair<QString, QString>> unconfirmed_lines(const QString& room_key,
                                                               const QString& sender_id,
                                                               bool files) override {
        // An empty list means either that nothing is waiting or that the read failed; the two are
        // not told apart. Rows that were read before an error are kept.
        std::vector<std::pair<QString, QString>> out;
        TNY_db_session s(line_);
        TNY_sqlite_statement* st = s ? s.kept(files ? kUnconfirmedFiles : kUnconfirmed) : nullptr;
        TNY_kept_rewind rewind(st);
        if (!st || !st->bind("room_key", room_key) || !st->bind("chat_send_id", sender_id))
            return out;
        while (st->next()) out.emplace_back(st->text(0), st->text(1));
        return out;
    }

private:
    // Every value other than line leads to the collect connection, so a third kind of file would
    // need its own branch here.
    TNY_db_connection& conn(TNY_room_db_file which) {
        return which == TNY_room_db_file::line ? line_ : collect_;
    }
    TNY_db_connection line_;
    TNY_db_connection collect_;
};

// Hands out one TRoomDb per room and writes the search index that all rooms share. It has no
// fields: the search routines work on the common chat_search_connection(), and their callers open
// it through open_search() or a batch begin.
class TProvider final : public TNY_chat_room_db_provider {
public:
    std::unique_ptr<TNY_chat_room_db> make_room_db() override {
        return std::make_unique<TRoomDb>();
    }
    bool open_search() override { return db_connect_chat_search(); }
    // The names bound here must match the placeholders of kInsertSearch one by one, thirteen in
    // all.
    bool search_insert(const TNY_chat_search_row& r, QString* error) override {
        return run(chat_search_connection(), kInsertSearch, error, [&](TNY_sqlite_statement& st) {
            return st.bind("room_key", r.room_key) && st.bind("line_key", r.line_key) &&
                   st.bind("line_num_date", r.line_num_date) && st.bind("chat_type", r.chat_type) &&
                   st.bind("chat_send_id", r.chat_send_id) &&
                   st.bind("chat_send_name", r.chat_send_name) &&
                   st.bind("chat_contents", r.chat_contents) &&
                   st.bind("chat_title", r.chat_title) && st.bind("chat_users", r.chat_users) &&
                   st.bind("chat_gubun", r.chat_gubun) &&
                   st.bind("chat_font_name", r.chat_font_name) &&
                   st.bind("target_id", r.target_id) && st.bind("send_device", r.send_device);
        });
    }
    bool search_update_title(const QString& room_key, const QString& line_key, const QString& title,
                             QString* error) override {
        return run(chat_search_connection(), kSearchTitle, error, [&](TNY_sqlite_statement& st) {
            return st.bind("chat_title", title) && st.bind("room_key", room_key) &&
                   st.bind("line_key", line_key);
        });
    }
    bool search_delete(const QString& room_key, const QString& line_key, QString* error) override {
        return run(chat_search_connection(), kSearchDelete, error, [&](TNY_sqlite_statement& st) {
            return st.bind("room_key", room_key) && st.bind("line_key", line_key);
        });
    }
    // Pairs with rename_line: the room's file and the index each hold the line under its key, in
    // separate databases, so one rename does not carry over to the other.
    bool search_rename(const QString& old_key, const QString& new_key, QString* error) override {
        return run(chat_search_connection(), kSearchRename, error, [&](TNY_sqlite_statement& st) {
            return st.bind("old_line_key", old_key) && st.bind("new_line_key", new_key);
        });
    }
    bool search_delete_room(const QString& room_key) override {
        return db_delete_chat_line_srh(room_key, false);
    }
    bool search_batch(bool begin) override { return db_chat_search_batch(begin); }
};

}  // namespace

// Only the begin opens the connection. The commit has to reach the connection that holds the open
// transaction, and on a newly opened one there would be nothing to commit. Unlike db_page_batch,
// this leaves the checkpoint setting alone.
bool db_chat_search_batch(bool begin) {
    if (begin && !db_connect_chat_search()) return false;
    TNY_db_session s(chat_search_connection());
    return s && s.exec(QString::fromLatin1(begin ? "BEGIN" : "COMMIT"));
}

// One shared object is enough for all rooms, because TProvider keeps no state of its own.
void install_chat_room_db() {
    set_chat_room_db_provider(std::make_shared<TProvider>());
}
