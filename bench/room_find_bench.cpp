// The hit list of a chat room window's search against a plain hash set.
//   BM_find_list: 10,000 hit keys (every tenth sent twice) through the list that the window's
//     PL_add_chat_find_list fills, which keeps them oldest first without duplicates.
//   BM_unordered_set: the same keys inserted into an std::unordered_set<QString>
//     (target: ratio <= 2).
#include <benchmark/benchmark.h>

#include <QStringList>
#include <unordered_set>

#include "ratio_reporter.h"
#include "room/chat_form_search.h"

namespace {

constexpr int kKeys = 10000;

const QStringList& keys() {
    static const QStringList list = [] {
        QStringList out;
        for (int i = 0; i < kKeys; ++i) {
            out << QStringLiteral("20261219%1_LINE_KEY").arg(i, 9, 10, QChar(u'0'));
            if (i % 10 == 0) out << out.back();
        }
        return out;
    }();
    return list;
}

void BM_find_list(benchmark::State& state) {
    for (auto _ : state) {
        TNY_chat_find_list list;
        for (const QString& k : keys()) list.add(k);
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BM_find_list)->Unit(benchmark::kMicrosecond);

void BM_unordered_set(benchmark::State& state) {
    for (auto _ : state) {
        std::unordered_set<QString> set;
        for (const QString& k : keys()) set.insert(k);
        benchmark::DoNotOptimize(set.size());
    }
}
BENCHMARK(BM_unordered_set)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_find_list", "BM_unordered_set",
                         "find list add / unordered_set insert");
    return 0;
}
