// Buddy rows repainted per hover change.
//   BM_buddy_rows: 60 visible user rows with pictures, presence marks and buttons painted by
//     the buddy row painter, the hot row moving one row per frame.
//   BM_plain_rows (baseline): a plain QPainter pass drawing the same texts and pixmaps.
//   Printed: the ratio (target at most 2) and the frame time (target under 8 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "bench_support.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_treeview_widget.h"
#include "graphics/canvas.h"
#include "model/contacts_item.h"
#include "rows/buddy_row.h"
#include "rows/persons_image.h"
#include "rows/row_frame.h"

namespace {

constexpr int kRows = 60;
constexpr int kRowHeight = 40;

QString name_of(int i) {
    return QStringLiteral("Person %1").arg(i, 2, 10, QChar(u'0'));
}

void setup_users() {
    update_config([](TNY_dadi_config& c) {
        c.Env_show_addr_buttons = true;
        c.Env_use_tree_btn_more = false;
        c.Env_send_msg_yes = c.Env_send_chat_yes = true;
        c.Env_view_id = c.Env_view_company = true;
    });
    for (int i = 0; i < kRows; ++i)
        register_bench_user(QStringLiteral("user%1").arg(i), name_of(i), [i](TNY_contacts_item& u) {
            u.user_state = i % 3 ? 0 : 9;
            u.user_comp_name = QStringLiteral("Velmor");
            u.user_msg_enabled = u.user_chat_enabled = true;
        });
}

void BM_buddy_rows(benchmark::State& state) {
    TOnTreeviewWidget tree;
    tree.resize(360, kRows * kRowHeight);
    tree.ItemHeight = kRowHeight / 2;
    std::vector<TOnTreeNode*> nodes;
    for (int i = 0; i < kRows; ++i) {
        TOnTreeNode* n = tree.Items.Add(nullptr, {});
        n->SetData(find_contacts_item_of_id(QStringLiteral("user%1").arg(i)));
        n->SetHeight(2);
        nodes.push_back(n);
    }
    TNY_buddy_paint_args args;
    args.is_buddy_tree = true;
    hook_row_painter(&tree, [&](TOnTreeviewWidget* t, TOnTreeNode* n, TNY_canvas& c, const TRect& r,
                                unsigned s, int stage, bool& pi, bool& dd) {
        custom_drawitem_treeview_buddy(args, t, n, c, r, s, stage, pi, dd);
    });
    tree.Fhot_use_track = true;
    QImage page(tree.size(), QImage::Format_ARGB32_Premultiplied);
    int hot = 0;
    for (auto _ : state) {
        tree.Fhot_node = nodes[size_t(hot++ % kRows)];
        tree.render(&page);
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_buddy_rows)->Unit(benchmark::kMillisecond);

void BM_plain_rows(benchmark::State& state) {
    const QImage picture(default_person_picture({}));
    const QImage mark(skin_image(QStringLiteral("state_0.png")));
    const QImage button(skin_image(QStringLiteral("btn_tree_msg.png")));
    const QImage scaled = picture.scaled(30, 30);
    QImage page(360, kRows * kRowHeight, QImage::Format_ARGB32_Premultiplied);
    QFont bold;
    bold.setBold(true);
    QFont plain;
    int hot = 0;
    for (auto _ : state) {
        QPainter p(&page);
        const int hot_row = hot++ % kRows;
        for (int i = 0; i < kRows; ++i) {
            const int top = i * kRowHeight;
            p.fillRect(0, top, 360, kRowHeight,
                       i == hot_row ? QColor(0xEC, 0xFC, 0xF3) : Qt::white);
            p.drawImage(62, top + 5, scaled);
            p.drawImage(75, top + 20, mark);
            p.setFont(bold);
            p.drawText(QRect(107, top + 4, 120, 16), Qt::AlignVCenter, name_of(i));
            p.setFont(plain);
            p.drawText(QRect(170, top + 4, 60, 16), Qt::AlignVCenter, QStringLiteral("(user)"));
            p.drawText(QRect(107, top + 20, 120, 16), Qt::AlignVCenter, QStringLiteral("Velmor"));
            p.drawImage(310, top + 12, button);
            p.drawImage(334, top + 12, button);
            p.drawLine(5, top + kRowHeight - 1, 355, top + kRowHeight - 1);
        }
        p.end();
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_plain_rows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    TBenchApp<QApplication> app(argc, argv);
    use_source_skin(NY_SOURCE_DIR);
    setup_users();
    TRatioReporter reporter;
    run_benchmarks(argc, argv, &reporter);
    const double rows = reporter.find("BM_buddy_rows"), plain = reporter.find("BM_plain_rows");
    if (rows > 0 && plain > 0)
        std::printf(
            "buddy rows / plain pass = %.2f (target at most 2); frame %.2f ms (target "
            "under 8)\n",
            rows / plain, rows);
    benchmark::Shutdown();
    free_all_contacts_items();
    return 0;
}
