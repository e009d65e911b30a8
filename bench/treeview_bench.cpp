// The tree control's frame cost does not grow with the number of rows.
//   BM_frame/<groups>: a mouse move over the tree (hit test, hot row) and one paint of the
//     visible page with an owner row painter, in a tree of <groups> groups of 10 users, all
//     expanded, scrolled to the middle; baseline in the same run: the 200-row tree
//     ("ratio" = 22,000 rows / 200 rows, target at most 1.5).
//   BM_scroll_pages: from the top to the bottom of the big tree a page at a time, each page
//     painted; counter rows_per_second.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <cstdio>

#include "bench_support.h"
#include "controls/on_treeview_widget.h"
#include "graphics/canvas.h"

namespace {

constexpr int kUsersPerGroup = 10;

std::unique_ptr<TOnTreeviewWidget> make_tree(int groups) {
    auto tree = std::make_unique<TOnTreeviewWidget>();
    tree->resize(260, 600);
    tree->ItemHeight = 20;
    tree->BeginUpdate();
    for (int g = 0; g < groups; ++g) {
        // Texts of one length in both trees, so only the row count differs.
        const QString number = QString::number(g).rightJustified(4, u'0');
        TOnTreeNode* group = tree->Items.AddChild(nullptr, QStringLiteral("Group ") + number);
        for (int u = 0; u < kUsersPerGroup; ++u)
            tree->Items.AddChild(group, QStringLiteral("User %1-%2").arg(number).arg(u));
        group->SetExpanded(true);
    }
    tree->EndUpdate();
    tree->OnAdvancedCustomDrawItem = [](TOnTreeviewWidget*, TOnTreeNode* node, TNY_canvas& canvas,
                                        const TRect& r, unsigned state, bool& default_draw) {
        canvas.FillRect(r, (state & cdsHot) ? 0xF0E0D0 : clWhite);
        TRect text{r.Left + 8 + 20 * node->Level(), r.Top, r.Right, r.Bottom};
        canvas.DrawText(node->Text, text, tfVCenter | tfSingleLine);
        default_draw = false;
    };
    tree->Fhot_use_track = true;
    return tree;
}

void BM_frame(benchmark::State& state) {
    const int groups = int(state.range(0));
    auto tree = make_tree(groups);
    tree->SetTopUnits(tree->MaxTopUnits() / 2);
    QImage page(tree->size(), QImage::Format_ARGB32_Premultiplied);
    int y = 0;
    for (auto _ : state) {
        y = (y + 7) % tree->height();
        const QPointF at(100, y);
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tree.get(), &move);
        tree->render(&page);
        benchmark::DoNotOptimize(page.constBits());
    }
    state.counters["rows"] = tree->RowCount();
}
BENCHMARK(BM_frame)->Arg(200 / (kUsersPerGroup + 1) + 1)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_scroll_pages(benchmark::State& state) {
    auto tree = make_tree(2000);
    QImage page(tree->size(), QImage::Format_ARGB32_Premultiplied);
    qint64 rows = 0;
    for (auto _ : state) {
        tree->SetTopUnits(0);
        while (true) {
            tree->render(&page);
            rows += tree->PageUnits();
            if (tree->TopUnits() >= tree->MaxTopUnits()) break;
            tree->SetTopUnits(tree->TopUnits() + tree->PageUnits());
        }
    }
    state.counters["rows_per_second"] =
        benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_scroll_pages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    TBenchApp<QApplication> app(argc, argv);
    TRatioReporter reporter;
    run_benchmarks(argc, argv, &reporter);
    const double small = reporter.find("BM_frame/19"), big = reporter.find("BM_frame/2000");
    if (small > 0 && big > 0)
        std::printf("frame: 22,000 rows / 209 rows = %.2f (target at most 1.5)\n", big / small);
    benchmark::Shutdown();
    return 0;
}
