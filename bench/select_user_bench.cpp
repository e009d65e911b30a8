// The user picker's buddy tab filled from a 3,000-user buddy tree.
//   BM_picker_buddy_fill: the picker's buddy tree rebuilt with the filtered copy of the model
//     (rows of the tree control, bound as a buddy view), as a filter or reset does.
//   BM_model_copy (baseline): the same filtered copy built by the tree model alone into a data
//     tree, without any control.
//   BM_picker_against_model: both in turns within one loop ("ratio", the steadiest figure on a
//     shared machine).
//   Printed: the ratio (target at most 2).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdio>

#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "dialogs/select_user.h"
#include "model/buddy_tree_upkeep.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/ps_tree.h"
#include "ratio_reporter.h"

namespace {

constexpr int kUsers = 3000, kGroups = 30;

void setup_tree() {
    create_self_tree_user_node();
    TNY_contacts_node* chat = TNY_contacts_node::add_grop_node(
        QStringLiteral("chat"), QStringLiteral("Buddies"), buddy_save, self_tree_user_node, 1, 0,
        nullptr, false, false, true, {}, 0, {});
    std::vector<TNY_contacts_node*> groups;
    for (int g = 0; g < kGroups; ++g)
        groups.push_back(TNY_contacts_node::add_grop_node(
            QStringLiteral("G%1").arg(g), QStringLiteral("Team %1").arg(g), buddy_save, chat, 2, g,
            nullptr, false, false, true, {}, 0, {}));
    for (int i = 0; i < kUsers; ++i) {
        auto* u = new TNY_contacts_item;
        u->user_id = QStringLiteral("user%1").arg(i);
        u->user_name = QStringLiteral("Person %1").arg(i);
        register_contacts_item(u, false);
        TNY_contacts_node::add_grop_node(u->user_id, {}, buddy_save, groups[i % kGroups], 3, 0, u,
                                         false, false, true, {}, 0, {});
    }
}

void BM_picker_buddy_fill(benchmark::State& state) {
    TFM_select_user picker;
    picker.resize(700, 600);
    for (auto _ : state)
        picker.PL_find_sel_user_buddy_treeview(picker.TR_sel_user_buddy, QStringLiteral("Person"));
}
BENCHMARK(BM_picker_buddy_fill)->Unit(benchmark::kMillisecond);

void BM_model_copy(benchmark::State& state) {
    TNY_ps_tree tree(QStringLiteral("copy"));
    for (auto _ : state) {
        tree.Clear();
        self_tree_user_node->copy_user_buddy_treeview_active(&tree, QStringLiteral("Person"), false,
                                                             false, nullptr);
    }
}
BENCHMARK(BM_model_copy)->Unit(benchmark::kMillisecond);

// Both in turns, so that a shared machine's changing load falls on both alike: the ratio of
// their summed times ("ratio").
void BM_picker_against_model(benchmark::State& state) {
    TFM_select_user picker;
    picker.resize(700, 600);
    TNY_ps_tree tree(QStringLiteral("copy"));
    double picker_s = 0, model_s = 0;
    const auto since = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    };
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        picker.PL_find_sel_user_buddy_treeview(picker.TR_sel_user_buddy, QStringLiteral("Person"));
        picker_s += since(t);
        t = std::chrono::steady_clock::now();
        tree.Clear();
        self_tree_user_node->copy_user_buddy_treeview_active(&tree, QStringLiteral("Person"), false,
                                                             false, nullptr);
        model_s += since(t);
    }
    state.counters["ms_picker"] = 1000.0 * picker_s / double(state.iterations());
    state.counters["ms_model"] = 1000.0 * model_s / double(state.iterations());
    state.counters["ratio"] = picker_s / model_s;
}
BENCHMARK(BM_picker_against_model)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setup_tree();
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double picker = reporter.find("BM_picker_buddy_fill");
    const double model = reporter.find("BM_model_copy");
    const double picker_cpu = reporter.cpu("BM_picker_buddy_fill");
    const double model_cpu = reporter.cpu("BM_model_copy");
    if (picker > 0 && model > 0)
        std::printf("picker buddy fill / model copy = %.2f, CPU time %.2f (target at most 2)\n",
                    picker / model, picker_cpu / model_cpu);
    benchmark::Shutdown();
    clear_self_tree_user_node();
    free_all_contacts_items();
    return 0;
}
