// Login with 2,000 chat rooms: the room items made from room rows, each with its folders and
// its two enciphered cache files (created on the first login, opened again on the next), at
// the page cipher's real key-derivation cost, against a
// baseline loop that only makes the same folders and two empty files per room. The counters
// give the ratio to the baseline and the files left open afterwards, which must not grow
// with the number of rooms.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "config/dadi_config.h"
#include "core/fetch_rows.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "localdb/chat_room_db.h"
#include "localdb/db_files.h"
#include "model/chat_room_lists.h"

namespace {

constexpr int kRooms = 2000;

int open_files() {
    return int(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size());
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void make_rooms(TNY_chat_room_list& list) {
    for (int i = 0; i < kRooms; ++i) {
        TNY_dadi_fetch_fields row;
        row.AddString("room_key", QStringLiteral("ROOM%1").arg(i, 5, 10, QChar(u'0')));
        row.AddString("room_entry_ids", QStringLiteral("me|u%1").arg(i));
        row.AddString("chat_type", "U");
        row.AddString("room_last_data", "last line");
        list.create_room_item(utnck_add, row, 0, false, false, false, false, true);
    }
}

double baseline(const QString& base) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRooms; ++i) {
        const QString room = base + QStringLiteral("/ROOM%1").arg(i, 5, 10, QChar(u'0'));
        QDir().mkpath(room + "/db_file");
        QDir().mkpath(room + "/clip");
        for (const char* name : {"/db_file/chat_room_me.db", "/db_file/chat_collect_me.db"}) {
            QFile f(room + name);
            f.open(QIODevice::WriteOnly);
        }
    }
    return seconds_since(start);
}

void BM_login_2000_rooms(benchmark::State& state) {
    const bool again = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        set_program_path_override(dir.path() + "/prog/Tandrel6");
        set_own_user_id("me");
        update_config([](TNY_dadi_config& c) { c.Env_db_encrypt = true; });
        db_create_components();
        install_chat_room_db();
        const double plain = baseline(dir.path() + "/plain");
        const int files_before = open_files();
        auto list = std::make_unique<TNY_chat_room_list>();
        if (again) {
            make_rooms(*list);
            list->clear_all_chat_rooms();
        }
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        make_rooms(*list);
        const double rooms = seconds_since(start);

        state.PauseTiming();
        state.counters["ratio_to_baseline"] = rooms / plain;
        state.counters["open_files_added"] = open_files() - files_before;
        state.counters["rooms"] = list->Count();
        list.reset();
        set_chat_room_db_provider(nullptr);
        db_free_components();
        set_program_path_override({});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_login_2000_rooms)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("existing_files")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
