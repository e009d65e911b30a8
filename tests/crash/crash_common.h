// What the crash-safety test and its child process agree on: the folder layout, the user,
// the batch shape and the rows a batch writes.
#pragma once

#include <sys/resource.h>

#include <QDir>
#include <QString>

#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/shell_registry.h"
#include "model/chat_room_item.h"

inline constexpr int kBatchLines = 20;
inline constexpr int kStallBatch = 3;                // the batch the child is killed in
inline constexpr rlim_t kFileSizeLimit = 64 * 1024;  // bytes a child may write to one file

inline QString crash_settings_path(const QString& folder) {
    return folder + QStringLiteral("/nyx_config.ini");
}
inline QString crash_registry_path(const QString& folder) {
    return folder + QStringLiteral("/registry.ini");
}
inline QString crash_download_path(const QString& folder) {
    return folder + QStringLiteral("/download.bin");
}

// The program folder, registry file and logged-in user with enciphered stores, all inside
// folder.
inline void crash_set_up_user(const QString& folder) {
    QDir().mkpath(folder + QStringLiteral("/prog"));
    set_program_path_override(folder + QStringLiteral("/prog/Tandrel6"));
    set_registry_file(TRegRoot::current_user, crash_registry_path(folder));
    set_folder_options({});
    set_own_user_id(QStringLiteral("kim01"));
    update_config([](TNY_dadi_config& c) { c.Env_db_encrypt = true; });
}

inline QString crash_line_key(int batch, int n) {
    return QStringLiteral("L%1_%2").arg(batch, 3, 10, QChar(u'0')).arg(n, 3, 10, QChar(u'0'));
}
inline QString crash_contents(int batch, int n) {
    return QStringLiteral("line %1 of batch %2 ").arg(n).arg(batch).repeated(8);
}
inline TNY_chat_search_row crash_search_row(int batch, int n) {
    TNY_chat_search_row r;
    r.room_key = QStringLiteral("ROOM1");
    r.line_key = crash_line_key(batch, n);
    r.line_num_date = QStringLiteral("20260101%1").arg(batch * 1000 + n, 6, 10, QChar(u'0'));
    r.chat_type = QStringLiteral("C");
    r.chat_send_id = QStringLiteral("kim01");
    r.chat_contents = crash_contents(batch, n);
    return r;
}
