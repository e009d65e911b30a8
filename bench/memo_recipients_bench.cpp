// Pasting 1,000 known ids into the compose window's To editor.
//   BM_paste_ids: the editor's paste of the id list (split, limit, lookups, duplicates, entries,
//     one badge update at the end), the editor emptied before each paste.
//   BM_split_dedupe (baseline): the same text split at its separators and deduplicated.
//   Printed: the ratio (target at most 20).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStringList>
#include <cstdio>

#include "bench_support.h"
#include "browser/web_container.h"
#include "config/dadi_config.h"
#include "core/process_state.h"
#include "edits/on_list_editor.h"
#include "memo/send_msg_form.h"
#include "model/contacts_item.h"

namespace {

constexpr int kIds = 1000;

QString id_text() {
    QStringList ids;
    for (int i = 0; i < kIds; ++i) ids << QStringLiteral("user%1").arg(i);
    return ids.join(u';');
}

void BM_paste_ids(benchmark::State& state) {
    TFM_send_msg window;
    const QString text = id_text();
    for (auto _ : state) {
        window.ED_dest_user->Clear();
        window.ED_dest_user->OnEditorPaste(window.ED_dest_user, text);
        if (window.ED_dest_user->Count() != kIds) state.SkipWithError("not every id was added");
    }
}
BENCHMARK(BM_paste_ids)->Unit(benchmark::kMillisecond);

void BM_split_dedupe(benchmark::State& state) {
    const QString text = id_text();
    for (auto _ : state) {
        QString list = text;
        list.replace(u';', u'|').replace(u',', u'|').replace(u'\t', u'|');
        QStringList ids = list.split(u'|', Qt::SkipEmptyParts);
        ids.removeDuplicates();
        benchmark::DoNotOptimize(ids);
    }
}
BENCHMARK(BM_split_dedupe)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    TBenchApp<QApplication> app(argc, argv, [] {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        web_host_prepare_application();
    });
    update_config([](TNY_dadi_config& c) { c.Env_max_send_msg_cnt = 0; });
    set_own_user_id(QStringLiteral("me"));
    for (int i = 0; i < kIds; ++i)
        register_bench_user(QStringLiteral("user%1").arg(i), QStringLiteral("Person %1").arg(i),
                            [](TNY_contacts_item& u) { u.user_f_status = QStringLiteral("A"); });
    TRatioReporter reporter;
    run_benchmarks(argc, argv, &reporter);
    reporter.print_ratio("BM_paste_ids", "BM_split_dedupe",
                         "paste of 1,000 ids / split and dedupe (target at most 20)");
    benchmark::Shutdown();
    free_all_contacts_items();
    return 0;
}
