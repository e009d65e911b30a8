// One presence batch for 5,000 buddies into a 5,000-row buddy tree on the main thread: the
// change list applied with the main window's presence view (rows' pictures, group counts when a
// buddy goes offline or comes back, one repaint per batch) against the registry writes alone
// (apply_changed_dadi_states without a view), in the same run. The buddy tree is the tree
// control of the buddy list (360 x 800 pixels, offscreen), bound as the main window binds it,
// with its row painter; the batch's one repaint paints the rows in view into an image, and is
// timed with the batch ("repaint_ms" alone). Every iteration flips each buddy between online
// and offline, so every change also recounts the groups. "ratio" = with view / writes alone;
// "repaints" per batch.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <chrono>

#include "bench_support.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_treeview_widget.h"
#include "core/process_state.h"
#include "dispatch/presence_updates.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "rows/buddy_row.h"
#include "rows/row_frame.h"

namespace {

constexpr int kBuddies = 5000;
constexpr int kGroups = 50;

class BuddyTreeSetup {
public:
    BuddyTreeSetup() {
        free_all_contacts_items();
        set_own_user_id(QStringLiteral("me"));
        self_tree_user_node = new TNY_contacts_node;
        self_tree_user_node->Fcode = self_tree_user_node->Fcaption = QStringLiteral("ROOT");
        self_tree_user_node->Fgroup = true;
        for (int g = 0; g < kGroups; ++g) {
            TNY_contacts_node* group = TNY_contacts_node::add_grop_node(
                QStringLiteral("G%1").arg(g), QStringLiteral("Group %1").arg(g), buddy_save,
                self_tree_user_node, 1, g, nullptr, true, false, false, {}, 0, {});
            for (int i = g * (kBuddies / kGroups); i < (g + 1) * (kBuddies / kGroups); ++i) {
                auto* e = new TNY_contacts_item;
                e->user_id = QStringLiteral("user%1").arg(i);
                e->user_name = QStringLiteral("User %1").arg(i);
                e->user_state = 2;
                register_contacts_item(e, false);
                TNY_contacts_node::add_grop_node(e->user_id, {}, buddy_save, group, 2, 0, e, false,
                                                 false, false, {}, 0, {});
            }
        }
        tree.resize(360, 800);
        tree.ItemHeight = config()->get_treeview_item_height(0);
        tree.Color = 0xFFFFFF;  // the skin's light list
        args.is_buddy_tree = true;
        hook_row_painter(&tree, [this](TOnTreeviewWidget* t, TOnTreeNode* n, TNY_canvas& c,
                                       const TRect& r, unsigned st, int stage, bool& pi, bool& dd) {
            custom_drawitem_treeview_buddy(args, t, n, c, r, st, stage, pi, dd);
        });
        self_tree_user_node->make_user_buddy_treeview(&view, {}, false, true, false, false, false,
                                                      nullptr, false, false, true, true);
        tree.Items.ExpandAll();
        presence.calls.buddy_view = [this]() -> TNY_buddy_tree_view* { return &view; };
        // What the main window's repaint comes to: the rows in view painted.
        presence.calls.refresh_current_treeview = [this](const QString&) {
            ++repaints;
            repaint_s += seconds_of([&] {
                page.fill(Qt::white);
                tree.render(&page);
            });
        };
    }
    ~BuddyTreeSetup() {
        tree.Items.Clear();
        delete self_tree_user_node;
        self_tree_user_node = nullptr;
        free_all_contacts_items();
    }
    // One change per buddy to the state code (as a 4109 batch becomes on the worker).
    [[nodiscard]] static std::vector<TNY_changed_dadi_state> batch(const QString& code) {
        std::vector<TNY_changed_dadi_state> changes(kBuddies);
        for (int i = 0; i < kBuddies; ++i) {
            TNY_changed_dadi_state& c = changes[size_t(i)];
            c.user_gubun = QStringLiteral("STATE");
            c.user_id = QStringLiteral("user%1").arg(i);
            c.user_state = code;
            c.user_exstate = QStringLiteral("no change");
            c.user_connect_type = QStringLiteral("0");
        }
        return changes;
    }
    [[nodiscard]] int rows() const { return tree.Items.Count(); }

    TOnTreeviewWidget tree;
    TNY_buddy_treeview view{tree};
    TNY_buddy_paint_args args;
    QImage page{360, 800, QImage::Format_ARGB32_Premultiplied};
    TNY_main_presence_view presence;
    int repaints = 0;
    double repaint_s = 0;
};

void BM_presence_batch_into_buddy_tree(benchmark::State& state) {
    BuddyTreeSetup s;
    const auto offline = BuddyTreeSetup::batch(QStringLiteral("0"));
    const auto online = BuddyTreeSetup::batch(QStringLiteral("1"));
    if (s.rows() < kBuddies) state.SkipWithError("the buddy tree was not filled");
    double ours = 0, alone = 0;
    int batches = 0;
    bool down = true;
    for (auto _ : state) {
        const auto& changes = down ? offline : online;
        const int before = s.repaints;
        // The registry writes alone first, then back and again with the view, so both runs
        // change every entry's state.
        alone += seconds_of([&] { apply_changed_dadi_states(changes, nullptr); });
        apply_changed_dadi_states(down ? online : offline, nullptr);
        const double t = seconds_of([&] { apply_changed_dadi_states(changes, &s.presence); });
        ours += t;
        state.SetIterationTime(t);
        if (s.repaints != before + 1) state.SkipWithError("not one repaint per batch");
        ++batches;
        down = !down;
    }
    const double n = double(state.iterations());
    state.counters["view_ms"] = 1000.0 * ours / n;
    state.counters["writes_alone_ms"] = 1000.0 * alone / n;
    state.counters["ratio"] = ours / std::max(alone, 1e-9);
    state.counters["repaints"] = double(s.repaints) / std::max(batches, 1);
    state.counters["repaint_ms"] = 1000.0 * s.repaint_s / std::max(batches, 1);
}
BENCHMARK(BM_presence_batch_into_buddy_tree)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    TBenchApp<QApplication> app(argc, argv);
    use_source_skin(NY_SOURCE_DIR);
    run_benchmarks(argc, argv);
    benchmark::Shutdown();
    return 0;
}
