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

QString TNY_local_row::FieldString(const char* name) const {
    auto known = columns_.by_literal.constFind(name);
    if (known == columns_.by_literal.constEnd()) {
        const QByteArray key = QByteArray::fromRawData(name, qsizetype(strlen(name)));
        known = columns_.by_literal.insert(name, columns_.by_name.value(key, -1));
    }
    return known.value() < 0 ? QString() : st_.text(known.value());
}

bool for_each_local_row(TNY_fetch_packet_object& f, const QString& tag, const QString& sql,
                        const TNY_sql_values& values, TNY_db_connection* connection,
                        const std::function<void(const TNY_local_row&)>& row) {
    TNY_local_row::Columns columns;
    return f.local_select_each(tag, sql, values, connection, [&](const TNY_sqlite_statement& st) {
        if (columns.by_name.isEmpty())
            for (int c = 0; c < st.column_count(); ++c)
                columns.by_name.insert(st.column_name(c).toLower().toUtf8(), c);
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
