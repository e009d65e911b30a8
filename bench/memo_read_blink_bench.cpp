// 50 memos arriving in blink mode.
//   BM_blink_read_windows: 50 read windows opened hidden with a flashing tab (registry, header,
//     recipients, buttons), no browser made and no HTML parsed (checked).
//   BM_bare_forms (baseline): 50 bare base forms shown the same way.
//   Printed: the ratio (target at most 2).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "browser/web_container.h"
#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "core/process_state.h"
#include "forms/form_list.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "model/contacts_item.h"

namespace {

constexpr int kMemos = 50;

std::vector<std::unique_ptr<TNYChatLineInfo>> memo_lines() {
    std::vector<std::unique_ptr<TNYChatLineInfo>> lines;
    for (int i = 0; i < kMemos; ++i) {
        auto line = std::make_unique<TNYChatLineInfo>();
        line->Linekey = QStringLiteral("MEMO%1").arg(i);
        line->extra_w().Subject = QStringLiteral("Subject %1").arg(i);
        line->extra_w().html =
            QStringLiteral("<p>body %1</p><table><tr><td>cell</td></tr></table>").arg(i);
        line->sender_id = QStringLiteral("lee");
        line->sender_name = line->extra_w().sender_name_sort = QStringLiteral("Lee");
        line->read_user_ids = QStringLiteral("kim|park|choi");
        line->extra_w().Value2 = QStringLiteral("TRUE");
        line->real_date = QStringLiteral("20261219120000");
        line->unread_count = 1;
        lines.push_back(std::move(line));
    }
    return lines;
}

void BM_blink_read_windows(benchmark::State& state) {
    auto lines = memo_lines();
    TNY_form_list forms;
    set_form_list(&forms);
    for (auto _ : state) {
        std::vector<TFM_recv_msg*> windows;
        for (int i = 0; i < kMemos; ++i)
            windows.push_back(PL_show_recv_msg_form(nullptr, umfk_recv, lines[i].get(), false,
                                                    rsm_blink, lines[i]->Linekey, {}, {}, {}, {}));
        state.PauseTiming();
        for (TFM_recv_msg* w : windows) {
            if (!w || w->DED_msg_content || w->FC_first_load_data)
                state.SkipWithError("a window loaded its content");
            delete w;
        }
        state.ResumeTiming();
    }
    set_form_list(nullptr);
}
BENCHMARK(BM_blink_read_windows)->Unit(benchmark::kMillisecond);

void BM_bare_forms(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<TNY_form*> windows;
        for (int i = 0; i < kMemos; ++i) {
            auto* w = new TNY_form(nullptr);
            w->resize(720, 640);
            w->ShowHideForm(true);
            w->ShowBlink();
            windows.push_back(w);
        }
        state.PauseTiming();
        for (TNY_form* w : windows) delete w;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_bare_forms)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    TBenchApp<QApplication> app(argc, argv, [] {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        web_host_prepare_application();
    });
    register_bench_user(QStringLiteral("lee"), QStringLiteral("Lee"));
    set_own_user_id(QStringLiteral("kim"));
    // Nine runs a side, interleaved at random: the ratio is of the medians.
    TRatioReporter reporter;
    run_repeated_benchmarks(argc, argv, 9, &reporter);
    reporter.print_median_spread("BM_blink_read_windows", "BM_bare_forms",
                                 "50 blink read windows / 50 bare forms (ms)", "at most 2");
    benchmark::Shutdown();
    return 0;
}
