// add_log from 8 threads, 100,000 lines in all, until they are on disk, against one thread
// writing the same lines with fwrite + fflush per line (the baseline). Compare the two
// times: the ratio is the cost of our logging over the plainest flushed write.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <cstdio>
#include <thread>
#include <vector>

#include "core/log_thread.h"

namespace {

constexpr int kThreads = 8;
constexpr int kLines = 100000;

QString line_text(int t, int i) {
    return QStringLiteral("[bench] thread %1 line %2 some payload text").arg(t).arg(i);
}

void BM_AddLog8Threads(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) {
        PL_create_log(dir.path() + "/error/");
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < kLines / kThreads; ++i) add_log(line_text(t, i), 1);
            });
        for (auto& t : threads) t.join();
        current_log()->wait_idle(60000);
        state.PauseTiming();
        stop_log();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_AddLog8Threads)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BaselineFwriteFflush(benchmark::State& state) {
    QTemporaryDir dir;
    const QByteArray path = (dir.path() + "/plain.log").toLocal8Bit();
    for (auto _ : state) {
        FILE* f = std::fopen(path.constData(), "wb");
        for (int t = 0; t < kThreads; ++t)
            for (int i = 0; i < kLines / kThreads; ++i) {
                const QByteArray line =
                    (QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss:zzz") + " [False]" +
                     line_text(t, i) + "\r\n")
                        .toLocal8Bit();
                std::fwrite(line.constData(), 1, size_t(line.size()), f);
                std::fflush(f);
            }
        std::fclose(f);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_BaselineFwriteFflush)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
