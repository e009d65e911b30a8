// The people of two chosen groups of 10,000 people each, half of them in both:
//   BM_dest_list: collected with the "all" filter (each person once, first-seen order);
//   baseline in the same run, BM_plain_loop: the same rows walked in a plain loop into a
//     vector backed by a hash set of ids ("ratio" = collect / plain loop).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSet>
#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "core/process_state.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "treenodes/tree_nodes.h"
#include "trees/dest_lists.h"

namespace {

// Times PL_make_dest_list against a hand-written loop over one shared tree. main builds that tree
// through groups() before it starts the benchmarks, so the cost of building falls in neither
// timing. Both benchmarks read the same group rows and compare the size of their result with the
// number of people made, so a wrong list is reported as an error rather than as a fast time.
constexpr int kGroupSize = 10000;

struct TTwoGroups {
    TOnTreeview tree;
    std::vector<TNY_contacts_item*> people;
    std::vector<const TOnTreeNode*> rows;

    TTwoGroups() {
        // Two groups of 10,000 that share 5,000 need 15,000 different people.
        for (int i = 0; i < kGroupSize * 3 / 2; ++i) {
            auto* u = new TNY_contacts_item;
            u->user_id = QStringLiteral("u%1").arg(i);
            u->user_state = 2;
            people.push_back(u);
        }
        for (int g = 0; g < 2; ++g) {
            TOnTreeNode* group = tree.Items.AddChild(nullptr, QStringLiteral("Group %1").arg(g));
            group->ImageIndex = 0;
            // Group 0 takes people 0 to 9,999 and group 1 takes 5,000 to 14,999, so 5,000 to 9,999
            // have a row in both.
            for (int i = g * kGroupSize / 2; i < g * kGroupSize / 2 + kGroupSize; ++i) {
                TOnTreeNode* row = tree.Items.AddChild(group, people[i]->user_id);
                row->SetData(people[i]);
                row->ImageIndex = 2;
            }
            rows.push_back(group);
        }
    }
    ~TTwoGroups() {
        // The rows hold plain pointers to the people, so they go before the people are deleted.
        tree.Items.Clear();
        for (TNY_contacts_item* u : people) delete u;
    }
};

TTwoGroups& groups() {
    static TTwoGroups g;
    return g;
}

void BM_dest_list(benchmark::State& state) {
    const TTwoGroups& g = groups();
    for (auto _ : state) {
        std::vector<TNY_contacts_item*> out = PL_make_dest_list(QStringLiteral("all"), g.rows);
        // The two groups have 20,000 rows for 15,000 people; a larger result would mean that
        // shared people were kept twice.
        if (out.size() != g.people.size()) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_plain_loop(benchmark::State& state) {
    const TTwoGroups& g = groups();
    for (auto _ : state) {
        std::vector<TNY_contacts_item*> out;
        QSet<QString> taken;
        for (const TOnTreeNode* group : g.rows)
            for (int i = 0; i < group->Count(); ++i) {
                TNY_contacts_item* u = group->Item(i)->DataAs<TNY_contacts_item>();
                // People are told apart by id, so the first 5,000 rows of the second group are
                // skipped here.
                if (!u || taken.contains(u->user_id)) continue;
                taken.insert(u->user_id);
                out.push_back(u);
            }
        if (out.size() != g.people.size()) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(out.data());
    }
}

BENCHMARK(BM_dest_list)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plain_loop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    set_own_user_id(QStringLiteral("me"));
    (void)groups();
    TRatioReporter reporter;
    run_benchmarks(argc, argv, &reporter);
    const double collect = reporter.cpu("BM_dest_list");
    const double base = reporter.cpu("BM_plain_loop");
    if (base > 0) std::printf("ratio collect / plain loop: %.2f (CPU time)\n", collect / base);
    return 0;
}
