// Presence changes broadcast into an open reader list of 500 recipients.
//   BM_presence_into_popup: one change (user id, state text) handed to every open list popup,
//     at 50 changes a second's worth of ids in turn; the rows repaint in the next paint.
//   BM_hash_lookup (baseline): the id looked up in a hash map of the 500 ids.
//   Printed: the ratio (target at most 20).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHash>
#include <cstdio>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/process_state.h"
#include "model/contacts_item.h"
#include "msgbox/view_kinds.h"
#include "msgbox/view_kinds_form.h"
#include "ratio_reporter.h"

namespace {

constexpr int kUsers = 500;
QStringList g_ids;

void BM_presence_into_popup(benchmark::State& state) {
    TFM_view_kinds form;
    form.FC_kind = utvk_send_msg_person;
    form.FC_value = g_ids.join(u'|');
    form.PL_init();
    form.show();
    int i = 0;
    for (auto _ : state) {
        form.PL_draw_state(g_ids[i % kUsers], (i / kUsers) % 2 ? 1 : 3);
        ++i;
    }
    QApplication::processEvents();  // the joined repaint
}
BENCHMARK(BM_presence_into_popup);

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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    set_image_directory(QStringLiteral("default"), QStringLiteral(NY_SOURCE_DIR),
                        QStringLiteral(NY_SOURCE_DIR));
    set_own_user_id(QStringLiteral("me"));
    for (int i = 0; i < kUsers; ++i) {
        auto* u = new TNY_contacts_item;
        u->user_id = QStringLiteral("user%1").arg(i);
        u->user_name = QStringLiteral("Person %1").arg(i);
        register_contacts_item(u, false);
        g_ids << u->user_id;
    }
    update_config([](TNY_dadi_config& c) { c.Env_msg_max_view_list_person = kUsers; });
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_presence_into_popup", "BM_hash_lookup",
                         "presence change into the popup / hash lookup (target at most 20)");
    benchmark::Shutdown();
    free_all_contacts_items();
    release_skin_paths();
    return 0;
}
