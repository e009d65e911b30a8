// A buddy change from another device at realistic size: an "ADD_USER" change of 500 users
// into a tree of 1,000 buddies in 10 groups, read and applied through the buddy-change handler
// (the group recounted and the tree sorted once per change) against building the same tree of
// 1,500 buddies from scratch with the model's builders and its view projection
// ("ratio_build" = change / build; the target is at most 2).
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <chrono>
#include <memory>

#include "bench_support.h"
#include "core/process_state.h"
#include "messages/buddy_change_in.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "treenodes/tree_nodes.h"

namespace {

constexpr int kGroups = 10;
constexpr int kBuddies = 1000;
constexpr int kAdded = 500;

std::vector<TNY_contacts_item*>& users() {
    static std::vector<TNY_contacts_item*> all = [] {
        std::vector<TNY_contacts_item*> v;
        for (int i = 0; i < kBuddies + kAdded; ++i) {
            auto* u = new TNY_contacts_item;
            u->user_id = QStringLiteral("u%1").arg(i);
            u->user_name = QStringLiteral("User %1").arg((i * 7919) % 10007);
            u->user_state = i % 3 ? 1 : 9;
            register_contacts_item(u, false);
            v.push_back(u);
        }
        return v;
    }();
    return all;
}

// One tree with its bound view; the back-links are dropped before the nodes go.
struct Tree {
    TOnTreeview control;
    std::unique_ptr<TNY_buddy_treeview> view = std::make_unique<TNY_buddy_treeview>(control);
    std::vector<TNY_contacts_node*> groups;

    explicit Tree(int buddies) {
        create_self_tree_user_node();
        for (int g = 0; g < kGroups; ++g)
            groups.push_back(TNY_contacts_node::add_grop_node(
                QStringLiteral("G%1").arg(g), QStringLiteral("Group %1").arg(g), buddy_save,
                nullptr, 1, g, nullptr, false, false, true, {}, 0, {}));
        for (int i = 0; i < buddies; ++i) {
            TNY_contacts_node* g = groups[size_t(i < kBuddies ? i % kGroups : 0)];
            TNY_contacts_item* u = users()[size_t(i)];
            TNY_contacts_node::add_grop_node(u->user_id, u->user_name, buddy_save, g, 2, 0, u,
                                             false, false, true, {}, 0, {});
        }
        self_tree_user_node->make_user_buddy_treeview(view.get(), {}, true, false, false, false,
                                                      false, nullptr, false, false, true, false);
    }
    ~Tree() {
        view.reset();
        for (TNY_contacts_item* u : users()) u->clear();
        clear_self_tree_user_node();
    }
};

QByteArray change_packet() {
    QByteArray body = "<contacts type=\"ADD_USER\">";
    for (int i = kBuddies; i < kBuddies + kAdded; ++i)
        body += "<node group=\"Group 0\" level=\"0\" id=\"u" + QByteArray::number(i) + "\"/>";
    body += "</contacts>";
    QByteArray head(60, '\0');
    head.replace(8, 2, "me");
    return head + body;
}

void BM_add_user_change(benchmark::State& state) {
    const QByteArray packet = change_packet();
    for (auto _ : state) {
        Tree tree(kBuddies);
        const auto start = std::chrono::steady_clock::now();
        recieved_ns_change_buddy(packet, tree.view.get(), {});
        const auto end = std::chrono::steady_clock::now();
        if (tree.groups[0]->usercount() != kBuddies / kGroups + kAdded)
            state.SkipWithError("the change was not applied");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_add_user_change)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_build_from_scratch(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            Tree tree(kBuddies + kAdded);
            benchmark::DoNotOptimize(tree.control.Items.Count());
            const auto end = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        }
    }
}
BENCHMARK(BM_build_from_scratch)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    set_own_user_id(QStringLiteral("me"));
    (void)users();
    TRatioReporter reporter;
    run_benchmarks(argc, argv, &reporter);
    const double change = reporter.find("BM_add_user_change");
    const double build = reporter.find("BM_build_from_scratch");
    if (build > 0) std::printf("ratio_build (change / build) = %.3f\n", change / build);
    benchmark::Shutdown();
    return 0;
}
