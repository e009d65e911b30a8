// Local records handed over one by one, the end of a local read and the parameter check.
#include "fetch/local_records.h"

#include <cstring>
#include <vector>

#include "core/log_thread.h"
#include "localdb/sqlite_db.h"

bool for_each_local_record(TNY_fetch_packet_object& f, const QString& tag, const QString& sql,
                           const TNY_sql_values& values, TNY_db_connection* connection,
                           const std::function<void(const TNY_dadi_fetch_fields&)>& row) {
    const int before_rows = f.sqlResult.Count();
    const int before_count = f.RecordCount, before_data = f.DataRowCount;
    const bool ok = f.local_select(tag, sql, values, connection);
    std::vector<std::unique_ptr<TNY_dadi_fetch_fields>> records;
    while (f.sqlResult.Count() > before_rows) records.push_back(f.sqlResult.Pop_tail());
    f.RecordCount = before_count;
    f.DataRowCount = before_data;
    for (auto it = records.rbegin(); it != records.rend(); ++it) row(**it);
    return ok;
}

namespace {

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// A column name against a caller's name, ASCII case not counting (the wrapper's rule). From the
// end: the names share their "msg_" head.
bool same_column_name(QByteArrayView column, const char* name, qsizetype length) {
    if (column.size() != length) return false;
    for (qsizetype i = length - 1; i >= 0; --i)
        if (ascii_lower(column[i]) != ascii_lower(name[i])) return false;
    return true;
}

}  // namespace

int TNY_local_row::find_column(const char* name) const {
    // The statement's names are read once a page and not copied: the statement runs throughout.
    std::vector<QByteArrayView>& names = columns_.names;
    if (names.empty()) {
        names.reserve(size_t(st_.column_count()));
        for (int c = 0; c < st_.column_count(); ++c)
            names.emplace_back(QByteArrayView(st_.column_name_utf8(c)));
    }
    const qsizetype length = qsizetype(std::strlen(name));
    for (size_t c = 0; c < names.size(); ++c)
        if (same_column_name(names[c], name, length)) return int(c);
    return -1;
}

int TNY_local_row::column_of_slow(const char* name) const {
    auto& known = columns_.by_literal;
    size_t at = 0;
    while (at < known.size() && known[at].first != name) ++at;
    if (at == known.size()) known.emplace_back(name, find_column(name));
    columns_.next = at + 1;
    return known[at].second;
}

QString TNY_local_row::FieldString(const char* name) const {
    const int column = column_of(name);
    if (column < 0) return QString();
    const QByteArrayView bytes = st_.text_utf8(column);
    return bytes.data() ? QString::fromUtf8(bytes) : QString();
}

QString TNY_local_row::FieldString(const char* name, Repeat& last) const {
    const int column = column_of(name);
    if (column < 0) return QString();
    // A null column reads as no bytes at all (an empty text still has its address).
    const QByteArrayView bytes = st_.text_utf8(column);
    if (!bytes.data()) return QString();
    if (!last.set || bytes != QByteArrayView(last.bytes)) {
        last.bytes = bytes.toByteArray();
        last.text = QString::fromUtf8(bytes);
        last.set = true;
    }
    return last.text;
}

bool for_each_local_row(TNY_fetch_packet_object& f, const QString& tag, const QString& sql,
                        const TNY_sql_values& values, TNY_db_connection* connection,
                        const std::function<void(const TNY_local_row&)>& row) {
    TNY_local_row::Columns columns;
    return f.local_select_each(tag, sql, values, connection, [&](const TNY_sqlite_statement& st) {
        row(TNY_local_row(st, columns));
    });
}

void finish_local_read(TNY_fetch_packet_object& f, const QString& tag, int rows,
                       const QString& ids) {
    if (f.OnAfterReadEvent) {
        f.RunAfterReadEvent = true;
        f.OnAfterReadEvent(&f, ufrak_refresh, ids);
    }
    f.RecordCount += rows;
    f.DataRowCount = rows;
    if (log_wanted(0))
        add_log(QStringLiteral("[%1 SQL] record count[%2]").arg(tag).arg(f.RecordCount), 0);
}

bool local_params_missing(TNY_fetch_packet_object& f, const QString& tag, const QString& gap) {
    if (!f.sqlParams.isEmpty()) return false;
    f.set_occurs_error(QStringLiteral("[%1]%2SQL parameter is zero.").arg(tag, gap), true, -1);
    return true;
}
