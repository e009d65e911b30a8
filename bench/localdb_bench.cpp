// Small writes into an enciphered chat list file: 1,000 inserts through the kept connection
// against the same insert with a connection opened and closed around every call (the
// baseline: each open derives the page key again). The baseline runs 50 calls per iteration,
// as each costs a key derivation; the ratio is per write.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>

#include "config/dadi_config.h"
#include "localdb/db_files.h"
#include "localdb/db_schema.h"
#include "ratio_reporter.h"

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
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Per write: the two runs make different numbers of writes.
    const double kept = reporter.find("Kept") / kKeptWrites,
                 reopen = reporter.find("OpenWriteClose") / kReopenWrites;
    if (kept > 0 && reopen > 0)
        std::printf("per write: open-write-close / kept connection = %.1f\n", reopen / kept);
    benchmark::Shutdown();
    return 0;
}
