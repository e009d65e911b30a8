// A data folder in a temporary directory, a logged-in user, the enciphering setting on and
// the log lines captured; the global connections are closed after every test.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <mutex>

#include "config/dadi_config.h"
#include "core/builtin_keys.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_registry.h"
#include "localdb/db_files.h"
#include "localdb/sqlite_db.h"

class LocalDb : public ::testing::Test {
public:
    static QByteArray key() { return db_session_key(); }

protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + "/prog/";
        ASSERT_TRUE(QDir().mkpath(root));
        set_program_path_override(root + "Tandrel6");
        set_registry_file(TRegRoot::current_user, dir.path() + "/registry.ini");
        set_folder_options({});
        set_own_user_id(QStringLiteral("kim01"));
        set_encrypt(true);
        PL_create_log(dir.path() + "/log/", {}, [this](TNY_dadi_log_thread& log) {
            log.Memo = [this](const QString& line) {
                std::lock_guard<std::mutex> guard(lock);
                lines << line;
            };
        });
        db_create_components();
    }
    void TearDown() override {
        db_free_components();
        stop_log();
        set_encrypt(false);
        set_builtin_keys(TNY_builtin_keys{});
        set_own_user_id({});
        set_program_path_override({});
        set_registry_file(TRegRoot::current_user, {});
    }

    static void set_encrypt(bool on) {
        update_config([on](TNY_dadi_config& c) { c.Env_db_encrypt = on; });
    }
    // Forgets the lines captured so far (the log's thread adds to them meanwhile).
    void clear_log_lines() {
        std::lock_guard<std::mutex> guard(lock);
        lines.clear();
    }
    QStringList log_lines() {
        if (auto log = current_log()) log->wait_idle(2000);
        std::lock_guard<std::mutex> guard(lock);
        return lines;
    }
    bool logged(const QString& part) {
        for (const QString& l : log_lines())
            if (l.contains(part)) return true;
        return false;
    }
    static QByteArray head(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.read(16) : QByteArray();
    }
    static QByteArray bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The first column of every row of a query on a file opened on its own connection.
    static QStringList column(const QString& path, const QString& sql, const QByteArray& k) {
        TNY_sqlite_db db;
        QStringList out;
        if (!db.open(path, k, false)) return {QStringLiteral("open failed: ") + db.error()};
        TNY_sqlite_statement st = db.prepare(sql);
        while (st.next()) out << st.text(0);
        if (!st.error().isEmpty()) out << QStringLiteral("error: ") + st.error();
        return out;
    }

    QTemporaryDir dir;
    QString root;  // the data folder, with "/"
    std::mutex lock;
    QStringList lines;
};
