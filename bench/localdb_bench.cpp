// Small writes into an enciphered chat list file: 1,000 inserts through the kept connection
// against the same insert with a connection opened and closed around every call (the
// baseline: each open starts the page cipher again). Both open with the session's raw per-user
// key, as the client does (a logged-in user with a salt file), so the baseline pays no pass
// phrase derivation the client never pays. The baseline runs 50 calls per iteration; the ratio
// is per write, of the medians of nine interleaved repetitions.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>

#include "bench_support.h"
#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/shell_registry.h"
#include "localdb/db_files.h"
#include "localdb/db_schema.h"

namespace {

constexpr int kKeptWrites = 1000;
constexpr int kReopenWrites = 50;

const char kInsert[] =
    "INSERT INTO tbl_chat_list (owner_id, room_type, room_key, room_title, unread_count) "
    "VALUES ('bench', '1', :room_key, :room_title, 0)";

// A new enciphered chat list file with its table, WAL journal and the connection open.
struct BenchFile {
    QTemporaryDir dir;
    TNY_db_connection connection{QStringLiteral("bench")};
    int next = 0;
    BenchFile() {
        // A logged-in user: the session key is then the raw key made from the user's salt.
        set_program_path_override(dir.path() + "/prog/Tandrel6");
        set_registry_file(TRegRoot::current_user, dir.path() + "/registry.ini");
        set_folder_options({});
        set_own_user_id("bench01");
        update_config([](TNY_dadi_config& c) { c.Env_db_encrypt = true; });
        db_create_database(dir.filePath("chat_list_bench.db"), connection);
        db_create_table_or_index_of_chat_list(connection);
    }
    bool write() {
        TNY_db_session s(connection);
        TNY_sqlite_statement* st = s.kept(kInsert);
        const QString key = QStringLiteral("room_%1").arg(next++);
        return st && st->bind("room_key", key) && st->bind("room_title", key) && st->exec();
    }
};

void BM_KeptConnection1000Writes(benchmark::State& state) {
    BenchFile f;
    for (auto _ : state) {
        for (int i = 0; i < kKeptWrites; ++i)
            if (!f.write()) state.SkipWithError("write failed");
    }
    state.SetItemsProcessed(state.iterations() * kKeptWrites);
}
BENCHMARK(BM_KeptConnection1000Writes)->Unit(benchmark::kMillisecond);

void BM_OpenWriteClosePerCall(benchmark::State& state) {
    BenchFile f;
    for (auto _ : state) {
        for (int i = 0; i < kReopenWrites; ++i) {
            db_close_connection(f.connection);
            if (!f.write()) state.SkipWithError("write failed");
        }
    }
    db_close_connection(f.connection);
    state.SetItemsProcessed(state.iterations() * kReopenWrites);
}
BENCHMARK(BM_OpenWriteClosePerCall)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    TRatioReporter reporter;
    run_repeated_benchmarks(argc, argv, 9, &reporter);
    // Per write: the two runs make different numbers of writes.
    const double kept = reporter.median("BM_KeptConnection1000Writes") / kKeptWrites,
                 reopen = reporter.median("BM_OpenWriteClosePerCall/iterations:1") / kReopenWrites;
    if (kept > 0 && reopen > 0)
        std::printf("per write: open-write-close / kept connection = %.1f\n", reopen / kept);
    benchmark::Shutdown();
    return 0;
}
