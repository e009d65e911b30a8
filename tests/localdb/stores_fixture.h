// The local database fixture with the per-user files of the logged-in user set up, for the
// store tests; rows are read back on a connection of the test's own.
#pragma once

#include <QDirIterator>

#include "localdb_fixture.h"

class Stores : public LocalDb {
protected:
    void SetUp() override {
        LocalDb::SetUp();
        set_own_user_name(QStringLiteral("Kim"));
        ASSERT_TRUE(db_create_all_tables());
        paths = db_file_paths();
    }
    void TearDown() override {
        set_own_user_name({});
        LocalDb::TearDown();
    }

    // Rows of a query on the file, each row's columns joined by ';'.
    static QStringList rows(const QString& path, const QString& sql) {
        TNY_sqlite_db db;
        QStringList out;
        if (!db.open(path, key(), false)) return {QStringLiteral("open failed: ") + db.error()};
        TNY_sqlite_statement st = db.prepare(sql);
        while (st.next()) {
            QStringList cols;
            for (int i = 0; i < st.column_count(); ++i)
                cols << (st.is_null(i) ? QStringLiteral("<null>") : st.text(i));
            out << cols.join(u';');
        }
        if (!st.error().isEmpty()) out << QStringLiteral("error: ") + st.error();
        return out;
    }
    // Runs a statement on the file through the given connection (the store's own).
    static bool exec_on(TNY_db_connection& c, const QString& sql) {
        TNY_db_session s(c);
        return s && s.exec(sql);
    }
    QStringList error_files(const QString& folder) const {
        QStringList out;
        QDirIterator it(root + "error/" + folder, QDir::Files);
        while (it.hasNext()) out << it.next();
        return out;
    }

    TNY_db_file_paths paths;
};
