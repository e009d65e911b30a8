// Changing a shown transcript, offscreen:
//   BM_receipts_view / BM_receipts_hash: 10,000 read receipts and 10,000 key look-ups on
//     100,000 lines, against a QHash of the same keys doing the same counting (target: 3x).
//   BM_sort_view / BM_sort_keys: SortLines on 5,000 list rows with shuffled keys, against
//     std::stable_sort of the same key pairs with the same comparison (target: 2x).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHash>
#include <QRandomGenerator>
#include <algorithm>
#include <vector>

#include "bench_support.h"
#include "chatlines/chat_support.h"
#include "chatview/on_chat_view.h"

namespace {

constexpr int kLines = 100000, kReceipts = 10000, kSortRows = 5000;

// Views get this object by address, so it is a function static that outlives the unique_ptr views
// made below.
TOnChatStyle& style() {
    static TOnChatStyle s;
    return s;
}

TNYChatLineData record(int i) {
    TNYChatLineData d;
    init_chat_line_data(d);
    // Distinct for each line and spelled as in the receipt benchmarks, which rebuild the key from
    // the line number; the spellings have to change together.
    d.Linekey = QStringLiteral("line-key-%1").arg(i);
    d.sender_id = QStringLiteral("user%1").arg(i % 20);
    d.real_date = QStringLiteral("2026121910%1").arg((i / 7) % 60, 2, 10, QChar(u'0'));
    // The hash side starts its counts at the same value.
    d.unread_count = 1000000;
    d.display_left = true;
    return d;
}

std::unique_ptr<TOnChatView> make_view(int lines) {
    auto view = std::make_unique<TOnChatView>();
    view->resize(800, 600);
    view->SetStyle(&style());
    view->OpenGraphicUse = false;
    for (int i = 0; i < lines; ++i) view->add_text(record(i), QStringLiteral("line"), false);
    return view;
}

// The fixed seed gives both receipt benchmarks the same lines in the same order. Draws may repeat,
// so one round can send the same reader to a line twice; each lies in 0 to kLines - 1 and so names
// an existing line.
const std::vector<int>& picks() {
    static const std::vector<int> all = [] {
        std::vector<int> out;
        QRandomGenerator rng(11);
        for (int i = 0; i < kReceipts; ++i) out.push_back(int(rng.bounded(kLines)));
        return out;
    }();
    return all;
}

void BM_receipts_view(benchmark::State& state) {
    // Built on the first call and reused when the library calls again for calibration or
    // repetitions. The released pointer also means no widget destructor runs after the application
    // object is gone.
    static TOnChatView* view = make_view(kLines).release();  // lives until the program ends
    std::vector<QString> keys;
    for (int i : picks()) keys.push_back(QStringLiteral("line-key-%1").arg(i));
    int round = 0;
    for (auto _ : state) {
        const QString reader = QStringLiteral("reader%1").arg(round++);
        int found = 0, left = 0;
        for (const auto& key : keys) {
            view->set_unread_count_of_linekey(key, reader, left, false);
            found += view->find_linekey(key, false, false) != nullptr;
        }
        benchmark::DoNotOptimize(found);
        state.PauseTiming();
        // Reader names start again at reader0 on each call while the view stays, so the ids are
        // emptied between rounds, off the clock. The result is used unchecked because the picked
        // keys were all added by make_view.
        for (const auto& key : keys) view->find_linekey(key, false, false)->read_user_ids.clear();
        state.ResumeTiming();
    }
}

void BM_receipts_hash(benchmark::State& state) {
    QHash<QString, int> index;
    std::vector<int> counts(kLines, 1000000);
    std::vector<QString> ids(kLines);
    for (int i = 0; i < kLines; ++i) index.insert(QStringLiteral("line-key-%1").arg(i), i);
    std::vector<QString> keys;
    for (int i : picks()) keys.push_back(QStringLiteral("line-key-%1").arg(i));
    int round = 0;
    for (auto _ : state) {
        const QString reader = QStringLiteral("reader%1").arg(round++);
        int found = 0;
        for (const auto& key : keys) {
            const int i = index.value(key, -1);
            // A substring test is enough here: ids are emptied after each round, so an entry is
            // either empty or holds this round's reader. A repeated pick therefore counts down
            // once; reader3 on an empty entry leaves "reader3|".
            if (i >= 0 && !ids[i].contains(reader)) {
                ids[i] = reader + QLatin1Char('|') + ids[i];
                --counts[i];
            }
            // A second look-up on purpose, matching the find_linekey call that follows each
            // receipt on the view's side.
            found += index.contains(key);
        }
        benchmark::DoNotOptimize(found);
        state.PauseTiming();
        for (const auto& key : keys) ids[index.value(key)].clear();
        state.ResumeTiming();
    }
}

// Numbers are not padded and may repeat among the rows, so the sort also meets equal keys.
QString sort_key(QRandomGenerator& rng) {
    return QStringLiteral("Room name %1").arg(rng.bounded(100000));
}

void BM_sort_view(benchmark::State& state) {
    auto view = make_view(kSortRows);
    QRandomGenerator rng(5);
    for (auto _ : state) {
        state.PauseTiming();
        // New keys before each sort, off the clock; otherwise later iterations would sort rows
        // already in order.
        for (int i = 0; i < kSortRows; ++i)
            view->GetChatLineInfo(i)->set_sort_value(sort_key(rng), QStringLiteral("20261219"), {},
                                                     {});
        state.ResumeTiming();
        view->SortLines(false, 0);
    }
}

void BM_sort_keys(benchmark::State& state) {
    // Same seed and one draw per row, as in BM_sort_view, so both sides start from the same key
    // sequence.
    QRandomGenerator rng(5);
    const TNYChatSortFlags flags{false, false, true};
    std::vector<std::pair<QString, QString>> keys(kSortRows);
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& k : keys) k = {sort_key(rng), QStringLiteral("20261219")};
        state.ResumeTiming();
        // Equal pairs compare as not less in either direction, and the stable sort keeps them in
        // their incoming order.
        std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
            return chat_sort_compare(a.first, b.first, a.second, b.second, flags) < 0;
        });
        benchmark::DoNotOptimize(keys.data());
    }
}

}  // namespace

// main asks the reporter for these benchmarks by function name, so a rename here must be repeated
// there.
BENCHMARK(BM_receipts_view)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_receipts_hash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sort_view)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sort_keys)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Constructed first because the benchmarks create widgets, which need a living QApplication.
    TBenchApp<QApplication> app(argc, argv);
    // Nine runs a side, interleaved at random: the ratios are of the medians.
    TRatioReporter reporter;
    run_repeated_benchmarks(argc, argv, 9, &reporter);
    reporter.print_median_spread("BM_receipts_view", "BM_receipts_hash",
                                 "receipts view / hash (ms)", "at most 3");
    reporter.print_median_spread("BM_sort_view", "BM_sort_keys", "sort view / keys (ms)",
                                 "at most 2");
    benchmark::Shutdown();
    return 0;
}
