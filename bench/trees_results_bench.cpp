// The person search's hits in the main window's result tree (TR_user_search): 25,000 people
// under two headings, as the person client's readers leave them in the result data, shown by
// the organisation trees until the first screen (30 rows) can be painted. Baseline in the same
// run: the same show with every row made (what the tree did before it made the rows in view).
// Both sides nine times, interleaved; the medians with their spread.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "controls/on_treeview_widget.h"
#include "model/contacts_item.h"
#include "model/ps_tree.h"
#include "trees/org_trees.h"

namespace {

constexpr int kHits = 25000;

void BM_search_result_first_screen(benchmark::State& state) {
    TOnTreeviewWidget tree;
    tree.resize(300, 600);
    std::vector<std::unique_ptr<TNY_contacts_item>> people;
    TNY_org_trees org;
    TNY_ps_tree* data = org.bind_search(&tree);
    TNY_ps_tree_node* heading = nullptr;
    for (int i = 0; i < kHits; ++i) {
        if (i % (kHits / 2) == 0)
            heading = data->add(nullptr, QStringLiteral("Heading %1").arg(i), 0, nullptr, 4);
        auto u = std::make_unique<TNY_contacts_item>();
        u->user_id = QStringLiteral("u%1").arg(i);
        u->user_state = i % 3;
        data->add(heading, QStringLiteral("Person %1").arg(i), 2, nullptr, 3)->User = u.get();
        people.push_back(std::move(u));
    }
    const auto first_screen = [&] {
        for (int i = 0; i < 30; ++i) benchmark::DoNotOptimize(tree.RowNode(i));
    };
    TSideTimes t;
    for (auto _ : state) {
        t = alternate_sides(
            9,
            [&] {
                org.PL_show_search_result();
                first_screen();
            },
            [&] {
                org.PL_show_search_result();
                tree.MakeAllPendingRows();
                first_screen();
            });
    }
    state.SetLabel(side_spread_label(t, "the first screen under 10 ms"));
    state.counters["ms_first_screen"] = 1e3 * median_of(t.ours);
    state.counters["ms_every_row"] = 1e3 * median_of(t.base);
    org.clear_all();
}

}  // namespace

BENCHMARK(BM_search_result_first_screen)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    TBenchApp<QApplication> app(argc, argv);
    run_benchmarks(argc, argv);
    benchmark::Shutdown();
    return 0;
}
