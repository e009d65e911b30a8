// Shared helpers of the local stores.
#include "localdb/store_support.h"

#include <QFile>

#include "core/date_time.h"
#include "core/folders.h"

QString like_contains(const QString& keyword) {
    QString escaped;
    escaped.reserve(keyword.size() + 2);
    for (const QChar c : keyword) {
        if (c == u'\\' || c == u'%' || c == u'_') escaped += u'\\';
        escaped += c;
    }
    return u'%' + escaped + u'%';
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
