// What the chat-list, collection, chat-search, memo and link-alert stores share: the LIKE
// pattern of a search keyword, the error files of failed local writes, a guard that rewinds
// a kept statement on every path, and the run of one kept statement.
#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

#include "localdb/db_files.h"
#include "localdb/sqlite_db.h"

// The ESCAPE clause that goes with like_contains: appended after every "LIKE :param".
#define NY_LIKE_ESCAPE " ESCAPE '\\'"

// "%" + keyword + "%" with the escape character, '%' and '_' escaped, so that the keyword
// matches as plain text (a keyword of "50%" finds "50%", not "500"). The statement's ESCAPE
// clause names the same character.
[[nodiscard]] QString like_contains(const QString& keyword, QChar escape = u'\\');
// Binds the parameters of a paged room search (owner_id, room_type, start_stamp, end_stamp,
// keyword as a contains pattern, limit, offset of at least 0); false when one fails.
[[nodiscard]] bool bind_room_page(TNY_sqlite_statement& st, int room_type,
                                  const QString& start_stamp, const QString& end_stamp,
                                  const QString& keyword, int limit, int offset);

// Writes a new error file "<data folder>error/<folder>/<yyyymmddhhnnsszzz><suffix>" holding
// the lines (CR LF), creating the folder when missing. A second error within the same
// millisecond is appended to the same file. Failures are ignored.
void write_store_error_file(const QString& folder, const QString& suffix, const QStringList& lines);

// Rewinds a kept statement when the scope ends, so that a read stopped after its first row
// holds no read transaction on a connection that stays open.
class TNY_kept_rewind {
public:
    explicit TNY_kept_rewind(TNY_sqlite_statement* st) : st_(st) {}
    ~TNY_kept_rewind() {
        if (st_) st_->reset();
    }
    TNY_kept_rewind(const TNY_kept_rewind&) = delete;
    TNY_kept_rewind& operator=(const TNY_kept_rewind&) = delete;

private:
    TNY_sqlite_statement* st_;
};

// The error of a failed statement when it has one, else the session's.
[[nodiscard]] QString store_failure(TNY_db_session& s, const TNY_sqlite_statement* st);

// One named value bound to a statement.
struct TNY_store_value {
    const char* name;
    QString value;
};

// Runs one kept statement with the owner (":owner") and the values bound; on failure false with
// the message.
bool run_kept(TNY_db_session& s, const char* sql, std::initializer_list<TNY_store_value> values,
              QString* message);
