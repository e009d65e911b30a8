// What the local request methods share: the records of one local select handed over one by
// one (so that each method builds its own rows from them), the end of a local read (after-read
// event, counters, count log line) and the parameter check with its report.
//
// Threads: the job's thread.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "fetch/fetch_client.h"

class TNY_db_connection;
class TNY_sqlite_statement;

// Runs the select on connection (Query_select when null) with every value bound and hands each
// record (its columns by lower-case name) to row, in order. The records never stay in
// sqlResult and the counters keep their values. False when the select failed (reported as
// "[tag] <message>"); the records read before the failure have been handed on.
bool for_each_local_record(TNY_fetch_packet_object& client, const QString& tag, const QString& sql,
                           const TNY_sql_values& values, TNY_db_connection* connection,
                           const std::function<void(const TNY_dadi_fetch_fields&)>& row);

// One record of a streamed local select: its columns read by name straight from the statement,
// valid only inside the row callback. A missing column reads as empty.
class TNY_local_row {
public:
    // The columns already asked, by the address of the caller's name literal, in the order first
    // asked: a page's rows ask the same names in the same order, so each look-up after the first
    // row is one comparison.
    struct Columns {
        std::vector<QByteArrayView> names;  // the statement's, read when the first name is asked
        std::vector<std::pair<const char*, int>> by_literal;
        size_t next = 0;  // where the next name usually stands
    };
    TNY_local_row(const TNY_sqlite_statement& statement, Columns& columns)
        : st_(statement), columns_(columns) {}
    // The first column of that name (ASCII case not counting), as text.
    [[nodiscard]] QString FieldString(const char* name) const;
    // The text a column held in the row read before, kept by the caller across rows.
    struct Repeat {
        QByteArray bytes;
        QString text;
        bool set = false;
    };
    // The same text, handed on from last while the column repeats the row before's value: a
    // value that runs on over many rows (the room, the sender) is made into text once.
    [[nodiscard]] QString FieldString(const char* name, Repeat& last) const;

private:
    [[nodiscard]] int column_of(const char* name) const {
        const auto& known = columns_.by_literal;
        const size_t at = columns_.next;
        if (at < known.size() && known[at].first == name) {
            columns_.next = at + 1;
            return known[at].second;
        }
        return column_of_slow(name);
    }
    [[nodiscard]] int column_of_slow(const char* name) const;
    [[nodiscard]] int find_column(const char* name) const;
    const TNY_sqlite_statement& st_;
    Columns& columns_;
};

// for_each_local_record without the intermediate record: the pages that build rows of their
// own from a few columns read them from the statement.
bool for_each_local_row(TNY_fetch_packet_object& client, const QString& tag, const QString& sql,
                        const TNY_sql_values& values, TNY_db_connection* connection,
                        const std::function<void(const TNY_local_row&)>& row);

// The end of a read of rows rows: the after-read event with the ids when it is assigned
// (RunAfterReadEvent set), rows added to RecordCount and set as DataRowCount, and the line
// "[<tag> SQL] record count[<RecordCount>]" (type 0).
void finish_local_read(TNY_fetch_packet_object& client, const QString& tag, int rows,
                       const QString& ids);

// True when the job has no parameter: then "[<tag>]<gap>SQL parameter is zero." is reported.
bool local_params_missing(TNY_fetch_packet_object& client, const QString& tag,
                          const QString& gap = QStringLiteral(" "));
