// Rooms on real files: a program folder and registry in a temporary folder, the captured log,
// the local databases with the room database layer, and the queue workers.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <mutex>

#include "core/folders.h"
#include "core/log_thread.h"
#include "core/shell_registry.h"
#include "localdb/chat_room_db.h"
#include "localdb/db_files.h"
#include "localdb/sqlite_db.h"
#include "model/work_records.h"
#include "model_fixture.h"

class RoomCacheTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + "/prog/";
        ASSERT_TRUE(QDir().mkpath(root));
        set_program_path_override(root + "Tandrel6");
        set_registry_file(TRegRoot::current_user, dir.path() + "/registry.ini");
        set_folder_options({});
        PL_create_log(dir.path() + "/log/", {}, [this](TNY_dadi_log_thread& log) {
            log.Memo = [this](const QString& line) {
                std::lock_guard<std::mutex> guard(lock);
                lines << line;
            };
        });
        db_create_components();
        db_create_all_tables();
        install_chat_room_db();
        clear_chat_search_keys();
    }
    // After the subclass has stopped its workers and emptied its room lists.
    void TearDown() override {
        set_chat_room_db_provider(nullptr);
        db_free_components();
        stop_log();
        set_program_path_override({});
        set_registry_file(TRegRoot::current_user, {});
        ModelTest::TearDown();
    }

    bool logged(const QString& part) {
        if (auto log = current_log()) log->wait_idle(2000);
        std::lock_guard<std::mutex> guard(lock);
        for (const QString& l : lines)
            if (l.contains(part)) return true;
        return false;
    }
    static QStringList column(const QString& path, const QString& sql) {
        TNY_sqlite_db db;
        QStringList out;
        if (!db.open(path, {}, false)) return {"open failed: " + db.error()};
        TNY_sqlite_statement st = db.prepare(sql);
        while (st.next()) out << st.text(0);
        return out;
    }

    QTemporaryDir dir;
    QString root;
    std::mutex lock;
    QStringList lines;  // guarded by lock
};
