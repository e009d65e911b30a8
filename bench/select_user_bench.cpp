// The user picker's buddy tab filled from a 3,000-user buddy tree.
//   BM_picker_buddy_fill: the picker's buddy tree rebuilt with the filtered copy of the model
//     (rows of the tree control, bound as a buddy view), as a filter or reset does.
//   BM_model_copy (baseline): the same filtered copy built by the tree model alone into a data
//     tree, without any control.
//   BM_picker_against_model: both in turns within one loop ("ratio", the steadiest figure on a
//     shared machine).
//   BM_org_expand_against_model: an organisation level of 2,000 people read from a child-level
//     reply of the local person server, by the picker (the base level, then the group's
//     children, as rows of its organisation tree) and by the organisation request alone into a
//     data tree (the same two requests, no control), in turns ("ratio").
//   Printed: the ratio (target at most 2).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdio>

#include "bench_support.h"
#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "dialogs/select_user.h"
#include "model/buddy_tree_upkeep.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/list_rows.h"
#include "model/ps_requests.h"
#include "model/ps_tree.h"
#include "peers/ps_peer.h"

namespace {

constexpr int kUsers = 3000, kGroups = 30, kOrgUsers = 2000;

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
        TNY_contacts_item* u = register_bench_user(QStringLiteral("user%1").arg(i),
                                                   QStringLiteral("Person %1").arg(i));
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

// The person server of the organisation bench: one base group, and a child level of people.
QByteArray org_reply(int command) {
    static const QByteArray base = ps_xml_reply({ps_xml_record({{"gubun", "G"},
                                                                {"group_seq", "2"},
                                                                {"group_parent_id", "0"},
                                                                {"group_name", "Sales"},
                                                                {"group_code", "S1"},
                                                                {"org_code", "ORG002"}})});
    static const QByteArray level = [] {
        QList<QByteArray> people;
        for (int i = 0; i < kOrgUsers; ++i)
            people << ps_xml_record({{"gubun", "P"},
                                     {"user_id", QStringLiteral("org%1").arg(i)},
                                     {"user_name", QStringLiteral("Member %1").arg(i)},
                                     {"user_group_code", "S1"},
                                     {"group_seq", "2"},
                                     {"user_state", "1"}});
        return ps_xml_reply(people);
    }();
    const int plain = command >= 6800 ? command - 800 : command;
    return plain == 6009 ? base : plain == 6013 ? level : QByteArray();
}

void BM_org_expand_against_model(benchmark::State& state) {
    TPsPeer peer{{[](const TPsPeerRequest& r) {
        return std::vector<TPsPeerReply>{{r.command, org_reply(r.command)}};
    }}};
    update_config([&](TNY_dadi_config& c) {
        c.Env_ps_ip = QStringLiteral("127.0.0.1");
        c.Env_ps_port = peer.port();
    });
    TFM_select_user picker;
    picker.resize(700, 600);
    TNY_ps_tree tree(QStringLiteral("model"));
    TNY_ps_event holder;
    double picker_s = 0, model_s = 0;
    int rows = 0;
    const auto since = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    };
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        picker.PL_build_org_by_code(QStringLiteral("ORG002"));
        TOnTreeNode* sales = picker.TR_sel_org->Items.GetFirstNode();
        picker.PL_load_org_children(sales, false);
        rows = sales ? sales->Count() : 0;
        picker_s += since(t);
        t = std::chrono::steady_clock::now();
        tree.Clear();
        org_group_rows().clear(tree.Name);
        QString ids;
        search_ps_org(6009, holder, false, {}, false, nullptr, nullptr, nullptr, &tree, ids, {}, -1,
                      QStringLiteral("ORG002"), QStringLiteral("ORG002"));
        TNY_ps_tree_node* group = tree.roots().empty() ? nullptr : tree.roots()[0].get();
        search_ps_org(6013, holder, false, {}, false, nullptr, nullptr, group, &tree, ids, {}, 2,
                      {}, QStringLiteral("ORG002"));
        model_s += since(t);
        benchmark::DoNotOptimize(tree.count());
    }
    tree.Clear();
    org_group_rows().clear(tree.Name);
    if (rows != kOrgUsers) state.SkipWithError("the picker did not show the level");
    state.counters["ms_picker"] = 1000.0 * picker_s / double(state.iterations());
    state.counters["ms_model"] = 1000.0 * model_s / double(state.iterations());
    state.counters["ratio"] = picker_s / model_s;
}
BENCHMARK(BM_org_expand_against_model)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    TBenchApp<QApplication> app(argc, argv);
    setup_tree();
    TRatioReporter reporter;
    run_benchmarks(argc, argv, &reporter);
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
