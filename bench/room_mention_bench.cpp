// The mention picker of a chat room window filtering 1,000 members on each key release.
//   BM_picker_filter: the picker's list rebuilt for a word typed letter by letter ("@u", "@us",
//     "@use", "@user0", "@user01"), as the input does on each key release.
//   BM_prefix_scan (baseline): the same words as a prefix scan of a plain vector of the
//     members' names, collecting the matching ids.
//   Printed: the ratio (target at most 3) and the time per key (target under 5 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "model/contacts_item.h"
#include "views/chat_input_mention.h"

namespace {

constexpr int kMembers = 1000;
const char* const kWords[] = {"@u", "@us", "@use", "@user0", "@user01"};

QString member_list;
std::vector<QString> names, ids;

void setup_members() {
    QStringList list;
    for (int i = 0; i < kMembers; ++i) {
        auto* u = new TNY_contacts_item;
        u->user_id = QStringLiteral("id%1").arg(i, 4, 10, QChar(u'0'));
        // Every fourth member has a name the words never match.
        u->user_name = (i % 4 ? QStringLiteral("user%1") : QStringLiteral("Member%1"))
                           .arg(i, 4, 10, QChar(u'0'));
        register_contacts_item(u, false);
        list << u->user_id;
        ids.push_back(u->user_id);
        names.push_back(u->user_name);
    }
    member_list = list.join(u'|');
}

void BM_picker_filter(benchmark::State& state) {
    TFM_mention_form form(nullptr, TMentionRules::room);
    form.FC_userlist = member_list;
    int rows = 0;
    for (auto _ : state)
        for (const char* word : kWords) rows += form.PL_make_user_tree(QString::fromLatin1(word));
    benchmark::DoNotOptimize(rows);
    state.counters["keys"] = benchmark::Counter(double(state.iterations()) * std::size(kWords),
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_picker_filter)->Unit(benchmark::kMicrosecond);

void BM_prefix_scan(benchmark::State& state) {
    for (auto _ : state)
        for (const char* word : kWords) {
            const QString key = QString::fromLatin1(word).mid(1);
            std::vector<QString> hits;
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i].startsWith(key)) hits.push_back(ids[i]);
            benchmark::DoNotOptimize(hits.data());
        }
}
BENCHMARK(BM_prefix_scan)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    TBenchApp<QApplication> app(argc, argv);
    setup_members();
    TRatioReporter reporter;
    run_benchmarks(argc, argv, &reporter);
    reporter.print_ratio("BM_picker_filter", "BM_prefix_scan",
                         "picker filter / prefix scan (target at most 3)");
    const double per_key = reporter.find("BM_picker_filter") / std::size(kWords);
    if (per_key > 0) std::printf("picker filter per key: %.1f us (target under 5000)\n", per_key);
    benchmark::Shutdown();
    free_all_contacts_items();
    return 0;
}
