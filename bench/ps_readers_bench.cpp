// The presence-server base-tree reader on a 5,000-group, 5,000-person node XML reply: parse,
// registry updates and the organisation tree with its indexed parent lookup. Baselines in the
// same run: parsing the reply alone ("ratio_parse" = reader time / parse time) and the parent
// lookup done as a walk of the tree in tree order for every record ("ratio_linear" = linear
// lookup time / indexed lookup time, over the finished tree).
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <chrono>

#include "bench_support.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "model/ps_readers.h"
#include "model/ps_records.h"
#include "model/ps_tree.h"

namespace {

constexpr int kGroups = 5000;
constexpr int kPersons = 5000;

QString reply() {
    QByteArray x = "<nodes>";
    const auto rec = [&](QByteArray fields) { x += "<node_start/>" + fields + "<node_end/>"; };
    const auto f = [](const char* n, const QByteArray& v) {
        return "<" + QByteArray(n) + " value=\"" + v + "\"/>";
    };
    for (int g = 1; g <= kGroups; ++g) {
        const int parent = g == 1 ? 0 : 1 + (g * 7919) % (g - 1 == 0 ? 1 : g - 1);
        rec(f("gubun", "G") + f("group_seq", QByteArray::number(g)) +
            f("group_parent_id", QByteArray::number(parent)) +
            f("group_code", "G" + QByteArray::number(g)) +
            f("group_name", "Group " + QByteArray::number(g)) + f("org_code", "ORG"));
    }
    for (int p = 0; p < kPersons; ++p) {
        const int g = 1 + (p * 104729) % kGroups;
        rec(f("gubun", "P") + f("user_id", "u" + QByteArray::number(p)) +
            f("user_name", "User " + QByteArray::number(p)) + f("user_state", "1") +
            f("group_seq", QByteArray::number(g)) + f("group_parent_id", QByteArray::number(g)) +
            f("user_tel_office", "02-1234-" + QByteArray::number(p)) +
            f("user_email", "u" + QByteArray::number(p) + "@example.com"));
    }
    x += "</nodes>";
    return QString::fromUtf8(x);
}

void BM_read_base_tree(benchmark::State& state) {
    const QString body = reply();
    double reader = 0, parse = 0, indexed = 0, linear = 0;
    for (auto _ : state) {
        TNY_ps_tree tree("org");
        TNY_ps_packet_object client;
        TNY_ps_readers readers;
        readers.FViewControl = &tree;
        auto t = std::chrono::steady_clock::now();
        readers.read(client, TNY_ps_reader::xml_base_tree, body);
        reader += seconds_since(t);

        state.PauseTiming();
        t = std::chrono::steady_clock::now();
        TNY_PS_recieved_items only;
        only.splite_data(body);
        parse += seconds_since(t);
        t = std::chrono::steady_clock::now();
        int found = 0;
        for (int g = 1; g <= kGroups; ++g) found += tree.find_group_by_seq(g) != nullptr;
        indexed += seconds_since(t);
        t = std::chrono::steady_clock::now();
        for (int g = 1; g <= kGroups; ++g) {
            TNY_ps_tree_node* first = nullptr;
            tree.for_each([&](TNY_ps_tree_node* n) {
                if (!first && n->is_group() && n->Row->Fseq == g) first = n;
            });
            found -= first != nullptr;
        }
        linear += seconds_since(t);
        benchmark::DoNotOptimize(found);
        tree.Clear();
        org_group_rows().clear({});
        state.ResumeTiming();
    }
    state.counters["ratio_parse"] = reader / parse;
    state.counters["ratio_linear"] = linear / indexed;
    free_all_contacts_items();
}
BENCHMARK(BM_read_base_tree)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return run_core_bench_program(argc, argv);
}
