// The message tab's received tree filled with 1,000 memo rows (its paging cap) from one fetch
// result, under the offscreen platform:
//   BM_tab_rows: the tab's after-read handler as a page read runs it (row fields, the read
//     state, the person picture, the line builder, the row node, a paint turn per row).
//   BM_tree_nodes (baseline): the same lines made beforehand and added as row nodes of the
//     same tree, nothing else.
//   Printed: the ratio and the time per row.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

#include "bench_support.h"
#include "browser/web_container.h"
#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "core/fetch_rows.h"
#include "core/process_state.h"
#include "fetch/fetch_client.h"
#include "forms/ny_form.h"
#include "model/list_lines.h"
#include "model/list_rows.h"
#include "views/message_tab.h"

namespace {

constexpr int kRows = 1000;

struct TTab {
    TNY_form host;
    TNY_message_tab* tab = nullptr;
    TOnTreeviewWidget* tree = nullptr;
    TTab() {
        auto* card = new QWidget(&host);
        auto* list = new QVBoxLayout(card);
        TNY_message_tab_controls c;
        c.host = &host;
        c.CARD_tab_msg = card;
        c.TR_recv_msg_list = tree = new TOnTreeviewWidget(card);
        c.TR_send_msg_list = new TOnTreeviewWidget(card);
        c.TR_res_msg_list = new TOnTreeviewWidget(card);
        list->addWidget(tree);
        c.PA_tab_right_msg_form = new QWidget(&host);
        c.PA_tab_right_msg_empty = new QLabel(&host);
        tab = new TNY_message_tab(c);
        host.resize(900, 600);
        host.show();
    }
    ~TTab() { delete tab; }
    void clear() {
        tree->FClearing = true;
        tree->Items.Clear();
        tree->FClearing = false;
        msg_list_recv().clear_all_msg_list();
    }
};

TTab* g_tab = nullptr;

void fill(TNY_fetch_packet_object& client) {
    client.command = 25803;
    for (int i = 0; i < kRows; ++i) {
        auto* row = new TNY_dadi_fetch_fields;
        const QString key = QStringLiteral("M%1").arg(i, 6, 10, QChar(u'0'));
        row->AddString(QStringLiteral("is_server"), QStringLiteral("FALSE"));
        row->AddString(QStringLiteral("msg_key"), key);
        row->AddString(QStringLiteral("msg_gubun"),
                       i % 7 ? QStringLiteral("COMMON") : QStringLiteral("CONFIRM"));
        row->AddString(QStringLiteral("msg_subject"), QStringLiteral("subject of ") + key);
        row->AddString(QStringLiteral("msg_send_id"), QStringLiteral("user%1").arg(i % 50));
        row->AddString(QStringLiteral("msg_send_name"), QStringLiteral("User %1").arg(i % 50));
        row->AddString(QStringLiteral("msg_recv_ids"), QStringLiteral("me|\r\r"));
        row->AddString(QStringLiteral("msg_line_num_date"),
                       QStringLiteral("20261201%1").arg(100000000 - i, 9, 10, QChar(u'0')));
        row->AddString(QStringLiteral("msg_read_date"),
                       i % 3 ? QStringLiteral("20261201120000") : QStringLiteral("0"));
        row->AddString(QStringLiteral("msg_content_src"), QStringLiteral("<p>body</p>"));
        client.sqlResult.Push(row);
    }
}

void BM_tab_rows(benchmark::State& state) {
    TTab& t = *g_tab;
    TNY_fetch_packet_object client;
    fill(client);
    for (auto _ : state) {
        t.tab->PL_view_msg_fetch_after_read(&client, {});
        state.PauseTiming();
        if (t.tree->Items.Count() != kRows) state.SkipWithError("rows missing");
        t.clear();
        state.ResumeTiming();
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_tab_rows)->Unit(benchmark::kMillisecond);

void BM_tree_nodes(benchmark::State& state) {
    TTab& t = *g_tab;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TNYChatLineInfo*> lines;
        for (int i = 0; i < kRows; ++i) {
            auto* line = new TNYChatLineInfo;
            line->Linekey = QStringLiteral("M%1").arg(i, 6, 10, QChar(u'0'));
            line->extra_w().Subject = QStringLiteral("subject of ") + line->Linekey;
            lines.push_back(line);
        }
        state.ResumeTiming();
        for (TNYChatLineInfo* line : lines)
            add_msg_row_node(t.tree, line, QStringLiteral("recv"), {}, false, &msg_list_recv());
        state.PauseTiming();
        t.clear();
        state.ResumeTiming();
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_tree_nodes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    TBenchApp<QApplication> app(argc, argv, [] {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        web_host_prepare_application();
    });
    set_own_user_id(QStringLiteral("me"));
    auto tab = std::make_unique<TTab>();
    g_tab = tab.get();
    // Nine runs a side, interleaved at random: the ratio is of the medians.
    TRatioReporter reporter;
    run_repeated_benchmarks(argc, argv, 9, &reporter);
    tab.reset();
    reporter.print_median_spread("BM_tab_rows", "BM_tree_nodes", "tab rows / plain row nodes (ms)",
                                 "none set");
    const double t = reporter.spread("BM_tab_rows").median;
    if (t > 0) std::printf("time per row: %.3f ms\n", t / kRows);
    benchmark::Shutdown();
    return 0;
}
