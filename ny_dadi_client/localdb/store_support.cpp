// Shared helpers of the local stores.
#include "localdb/store_support.h"

#include <QFile>

#include "core/date_time.h"
#include "core/folders.h"
#include "core/process_state.h"

QString like_contains(const QString& keyword, QChar escape) {
    QString escaped;
    escaped.reserve(keyword.size() + 2);
    for (const QChar c : keyword) {
        if (c == escape || c == u'%' || c == u'_') escaped += escape;
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

bool bind_room_page(TNY_sqlite_statement& st, int room_type, const QString& start_stamp,
                    const QString& end_stamp, const QString& keyword, int limit, int offset) {
    return st.bind("owner_id", own_user_id()) && st.bind("room_type", QString::number(room_type)) &&
           st.bind("start_stamp", start_stamp) && st.bind("end_stamp", end_stamp) &&
           st.bind("keyword", like_contains(keyword)) && st.bind("limit", limit) &&
           st.bind("offset", qMax(0, offset));
}

void write_store_error_file(const QString& folder, const QString& suffix,
                            const QStringList& lines) {
    QString dir = get_home_db_dir(false);
    if (!dir.endsWith(u'/')) dir += u'/';
    dir += QStringLiteral("error/") + folder + u'/';
    if (!force_dirs(dir)) return;
    QFile f(dir + get_now_stamp(true) + suffix);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    f.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
}

QString store_failure(TNY_db_session& s, const TNY_sqlite_statement* st) {
    return st && !st->error().isEmpty() ? st->error() : s.error();
}

bool run_kept(TNY_db_session& s, const char* sql, std::initializer_list<TNY_store_value> values,
              QString* message) {
    TNY_sqlite_statement* st = s ? s.kept(sql) : nullptr;
    bool ok = st && st->bind("owner", own_user_id());
    for (const TNY_store_value& v : values) ok = ok && st->bind(v.name, v.value);
    if (ok && st->exec()) return true;
    *message = store_failure(s, st);
    return false;
}
