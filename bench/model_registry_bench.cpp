// The user registry with 50,000 entries: registration, and lookups by id, phone and name
// against a linear scan of the same entries (what an unindexed lookup would do per call).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <vector>

#include "bench_support.h"
#include "config/dadi_config.h"
#include "model/contacts_item.h"
#include "model/user_names.h"

namespace {

constexpr int kUsers = 50000;

void fill_registry() {
    free_all_contacts_items();
    update_config([](TNY_dadi_config& c) {
        c.Env_find_ipphone_kind = "PHONE";
        c.Env_use_gbl_name = false;
    });
    for (int i = 0; i < kUsers; ++i) {
        auto* e = new TNY_contacts_item;
        e->user_id = QStringLiteral("user%1").arg(i);
        e->user_name = QStringLiteral("Name %1").arg(i);
        e->user_tel_mobile = QStringLiteral("010-%1").arg(10000000 + i);
        register_contacts_item(e, false);
    }
}

void BM_register_50k(benchmark::State& state) {
    for (auto _ : state) fill_registry();
    state.SetItemsProcessed(state.iterations() * kUsers);
}
BENCHMARK(BM_register_50k)->Unit(benchmark::kMillisecond);

void BM_find_by_id(benchmark::State& state) {
    fill_registry();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            find_contacts_item_of_id(QStringLiteral("user%1").arg(i++ % kUsers)));
}
BENCHMARK(BM_find_by_id);

void BM_find_by_phone(benchmark::State& state) {
    fill_registry();
    (void)find_contacts_item_of_phone(QStringLiteral("0"));  // first lookup builds the index
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            find_contacts_item_of_phone(QString::number(1010000000 + i++ % kUsers).prepend('0')));
}
BENCHMARK(BM_find_by_phone);

void BM_find_by_name(benchmark::State& state) {
    fill_registry();
    (void)find_contacts_item_of_name(QStringLiteral("none"));  // builds the index
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            find_contacts_item_of_name(QStringLiteral("Name %1").arg(i++ % kUsers)));
}
BENCHMARK(BM_find_by_name);

// Baseline: the scan an unindexed phone lookup makes per call.
void BM_baseline_scan_phone(benchmark::State& state) {
    fill_registry();
    const auto items = user_registry().ItemsCopy();
    int i = 0;
    for (auto _ : state) {
        const QString key = QString::number(1010000000 + i++ % kUsers).prepend('0');
        TNY_contacts_item* hit = nullptr;
        for (TNY_contacts_item* e : items)
            if (QString(e->user_tel_mobile).remove('-') == key) {
                hit = e;
                break;
            }
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_baseline_scan_phone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    run_benchmarks(argc, argv);
    free_all_contacts_items();
    return 0;
}
