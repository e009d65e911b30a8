// Presence changes broadcast into an open reader list of 500 recipients.
//   BM_presence_into_popup: one change (user id, state text) handed to every open list popup,
//     at 50 changes a second's worth of ids in turn; the rows repaint in the next paint.
//   BM_hash_lookup (baseline): the id looked up in a hash map of the 500 ids.
//   BM_presence_into_popup_painted / BM_hash_lookup_painted: 50 changes and the popup's repaint
//     against 50 lookups and a bare widget's repaint of the same size.
//   Printed: the ratios of the medians of nine interleaved runs (target of the first at most 20).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHash>
#include <cstdio>

#include "bench_support.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/process_state.h"
#include "model/contacts_item.h"
#include "msgbox/view_kinds.h"
#include "msgbox/view_kinds_form.h"

namespace {

constexpr int kUsers = 500;
QStringList g_ids;

// The reader list popup of the 500 recipients, shown.
void open_popup(TFM_view_kinds& form) {
    form.FC_kind = utvk_send_msg_person;
    form.FC_value = g_ids.join(u'|');
    form.PL_init();
    form.show();
}

void BM_presence_into_popup(benchmark::State& state) {
    TFM_view_kinds form;
    open_popup(form);
    int i = 0;
    for (auto _ : state) {
        form.PL_draw_state(g_ids[i % kUsers], (i / kUsers) % 2 ? 1 : 3);
        ++i;
    }
    QApplication::processEvents();  // the joined repaint
}
BENCHMARK(BM_presence_into_popup);

// A second's worth of changes (50) and the popup's one joined repaint, the paint inside the
// clock (the benchmark above leaves it outside), against the same 50 looked up in the hash
// and a repaint of a bare widget of the popup's size.
void BM_presence_into_popup_painted(benchmark::State& state) {
    TFM_view_kinds form;
    open_popup(form);
    int i = 0;
    for (auto _ : state) {
        for (int k = 0; k < 50; ++k, ++i)
            form.PL_draw_state(g_ids[i % kUsers], (i / kUsers) % 2 ? 1 : 3);
        form.repaint();
    }
}
BENCHMARK(BM_presence_into_popup_painted)->Unit(benchmark::kMillisecond);

void BM_hash_lookup_painted(benchmark::State& state) {
    QHash<QString, int> ids;
    for (int i = 0; i < kUsers; ++i) ids.insert(g_ids[i], i);
    TFM_view_kinds sized;
    sized.FC_kind = utvk_send_msg_person;
    sized.PL_init();
    QWidget bare;
    bare.resize(sized.size());
    bare.show();
    int i = 0, sum = 0;
    for (auto _ : state) {
        for (int k = 0; k < 50; ++k, ++i) sum += ids.value(g_ids[i % kUsers]);
        bare.repaint();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_hash_lookup_painted)->Unit(benchmark::kMillisecond);

void BM_hash_lookup(benchmark::State& state) {
    QHash<QString, int> ids;
    for (int i = 0; i < kUsers; ++i) ids.insert(g_ids[i], i);
    int i = 0, sum = 0;
    for (auto _ : state) {
        sum += ids.value(g_ids[i % kUsers]);
        ++i;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_hash_lookup);

}  // namespace

int main(int argc, char** argv) {
    TBenchApp<QApplication> app(argc, argv);
    use_source_skin(NY_SOURCE_DIR);
    set_own_user_id(QStringLiteral("me"));
    for (int i = 0; i < kUsers; ++i)
        g_ids << register_bench_user(QStringLiteral("user%1").arg(i),
                                     QStringLiteral("Person %1").arg(i))
                     ->user_id;
    update_config([](TNY_dadi_config& c) { c.Env_msg_max_view_list_person = kUsers; });
    // Nine runs a side, interleaved at random: the ratios are of the medians.
    TRatioReporter reporter;
    run_repeated_benchmarks(argc, argv, 9, &reporter);
    reporter.print_median_spread(
        "BM_presence_into_popup", "BM_hash_lookup",
        "presence change into the popup / hash lookup, paint left out (ns)", "at most 20");
    reporter.print_median_spread("BM_presence_into_popup_painted", "BM_hash_lookup_painted",
                                 "50 presence changes and the popup's repaint / 50 lookups and a "
                                 "bare repaint (ms)",
                                 "none set");
    benchmark::Shutdown();
    free_all_contacts_items();
    release_skin_paths();
    return 0;
}
