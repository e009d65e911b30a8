// Id-list routines over long lists: sort_unique_tokens and count_token against Qt's own
// split + sort + removeDuplicates (and split + count) on the same text. Each run reports its
// growth (expected n log n) and the ratio to the baseline as the counter "x_baseline".
#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QStringList>
#include <chrono>

#include "core/token_strings.h"

namespace {

const QChar kBar = QLatin1Char('|');

// n user ids with repeats, in the stored form "id|id|...|".
QString make_id_list(int n) {
    QRandomGenerator rng(42);
    QString text;
    for (int i = 0; i < n; ++i)
        text += QStringLiteral("user%1").arg(rng.bounded(n * 3 / 4 + 1), 6, 10, QLatin1Char('0')) +
                kBar;
    return text;
}

template <typename Ours, typename Baseline>
void run_against_baseline(benchmark::State& state, Ours ours, Baseline baseline) {
    using Clock = std::chrono::steady_clock;
    const QString text = make_id_list(int(state.range(0)));
    double ours_s = 0;
    double base_s = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(ours(text));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(baseline(text));
        const auto t2 = Clock::now();
        const double elapsed = std::chrono::duration<double>(t1 - t0).count();
        ours_s += elapsed;
        base_s += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(elapsed);
    }
    state.SetComplexityN(state.range(0));
    state.counters["x_baseline"] = base_s > 0 ? ours_s / base_s : 0;
}

void BM_SortUniqueTokens(benchmark::State& state) {
    run_against_baseline(
        state, [](const QString& t) { return sort_unique_tokens(t, kBar); },
        [](const QString& t) {
            QStringList list = t.split(kBar, Qt::SkipEmptyParts);
            list.sort(Qt::CaseInsensitive);
            list.removeDuplicates();
            return list.join(kBar);
        });
}
BENCHMARK(BM_SortUniqueTokens)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->UseManualTime()
    ->Complexity(benchmark::oNLogN);

void BM_CountToken(benchmark::State& state) {
    const QString wanted = QStringLiteral("user000007");
    run_against_baseline(
        state, [&](const QString& t) { return count_token(t, wanted, kBar); },
        [&](const QString& t) { return t.split(kBar).count(wanted); });
}
BENCHMARK(BM_CountToken)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->UseManualTime()
    ->Complexity(benchmark::oNLogN);

}  // namespace
