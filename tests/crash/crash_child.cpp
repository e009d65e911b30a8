// The child of the crash-safety tests: a separate process that the test kills or starves of
// disk, reporting each step on stdout so the parent knows what the child saw as done.
//
//   crash_child batches <folder>             writes chat lines in batches until killed
//   crash_child full-disk <folder> <url>     saves under a file-size limit
//   crash_child saves <folder>               saves the settings and the registry until killed
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <csignal>
#include <cstdio>

#include "config/dadi_config.h"
#include "config/ini_file.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/shell_registry.h"
#include "crash_common.h"
#include "localdb/chat_room_db.h"
#include "localdb/db_files.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "net/internet_transfer.h"

namespace {

void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The chat search index in transactions of kBatchLines lines, and the room's line cache one
// line at a time. Batch kStallBatch stops half written until the parent kills the process.
int write_batches(const QString& folder) {
    crash_set_up_user(folder);
    db_create_components();
    if (!db_create_all_tables()) return 2;
    install_chat_room_db();
    const auto provider = chat_room_db_provider();
    if (!provider || !provider->open_search()) return 3;
    auto room = provider->make_room_db();
    bool table_ok = false;
    const QString cache = folder + QStringLiteral("/room_line.db");
    if (!room->open_cache(TNY_room_db_file::line, cache, &table_ok) || !table_ok) return 4;
    say(QStringLiteral("files ") + db_file_paths().chat_search + u' ' + cache);
    for (int batch = 0;; ++batch) {
        TNY_db_session s(chat_search_connection());
        if (!s || !s.exec(QStringLiteral("BEGIN IMMEDIATE"))) return 5;
        for (int n = 0; n < kBatchLines; ++n) {
            if (batch == kStallBatch && n == kBatchLines / 2) {
                say(QStringLiteral("inside %1").arg(batch));
                ::pause();  // until killed
            }
            QString error;
            if (!provider->search_insert(crash_search_row(batch, n), &error)) {
                say(QStringLiteral("error ") + error);
                return 6;
            }
            TNY_chat_db_data line;
            line.dml = uddk_insert;
            line.chat_info.room_key = QStringLiteral("ROOM1");
            line.chat_info.line_key = crash_line_key(batch, n);
            line.chat_info.chat_data_desc = crash_contents(batch, n);
            if (!room->write_line(line, 0, false, &error)) {
                say(QStringLiteral("error ") + error);
                return 7;
            }
            say(QStringLiteral("line ") + line.chat_info.line_key);
        }
        if (!s.exec(QStringLiteral("COMMIT"))) return 8;
        say(QStringLiteral("committed %1").arg(batch));
    }
}

// The settings file, the registry file and a download, each written whole-or-not-at-all
// under a file-size limit that the new content exceeds.
int save_on_full_disk(const QString& folder, const QString& url) {
    crash_set_up_user(folder);
    // Past the limit a write fails with EFBIG instead of the signal ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kFileSizeLimit, kFileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    const QString big(int(kFileSizeLimit) * 2, u'x');

    TNY_ini_file ini;
    ini.load(crash_settings_path(folder));
    ini.write_string(QStringLiteral("system"), QStringLiteral("big"), big);
    say(QStringLiteral("settings_save %1").arg(ini.save() == TNY_ini_file::Status::ok));
    TNY_dadi_config settings(crash_settings_path(folder));
    settings.UpdateString(QStringLiteral("system"), QStringLiteral("big"), big);

    say(QStringLiteral("registry_save %1")
            .arg(reg_set_value(TRegRoot::current_user, QString::fromUtf16(kTandrelRegKey),
                               QStringLiteral("big"), big)));

    const QString answer = TOnInterNetDownLoad::GetHttpFile(url, crash_download_path(folder), {});
    say(QStringLiteral("download ") + answer);
    return 0;
}

// The settings file and the registry file saved in turn, each with the round's number (on
// from the stored one), as fast as they go: a kill lands in any step of a save.
int save_until_killed(const QString& folder) {
    crash_set_up_user(folder);
    TNY_ini_file stored;
    stored.load(crash_settings_path(folder));
    for (int round = stored.read_integer(QStringLiteral("system"), QStringLiteral("round"), 0) + 1;;
         ++round) {
        TNY_ini_file ini;
        ini.load(crash_settings_path(folder));
        ini.write_integer(QStringLiteral("system"), QStringLiteral("round"), round);
        if (ini.save() != TNY_ini_file::Status::ok) return 2;
        if (!reg_set_value(TRegRoot::current_user, QString::fromUtf16(kTandrelRegKey),
                           QStringLiteral("round"), QString::number(round)))
            return 3;
        say(QStringLiteral("saved %1").arg(round));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A cheaper key derivation, as in the store tests: the files are opened many times.
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "PRAGMA cipher_default_kdf_iter = 256", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("batches")) return write_batches(args[2]);
    if (args.size() == 4 && args[1] == QLatin1String("full-disk"))
        return save_on_full_disk(args[2], args[3]);
    if (args.size() == 3 && args[1] == QLatin1String("saves")) return save_until_killed(args[2]);
    std::fprintf(stderr, "usage: crash_child batches|full-disk|saves <folder> [url]\n");
    return 1;
}
