// Rule application at login: get_rules over 2,000 rule rows on default settings, time per run,
// against the baseline of a plain loop doing only the rule lookups the steps make (one
// find_func_code per row code) plus the settings copy a run publishes.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "config/dadi_config.h"
#include "config/dadi_rules.h"
#include "config/dadi_rules_apply.h"

namespace {

// 2,000 rows: the codes the steps read (with options where they take them) and, as real rule
// sets carry them, many further codes and repeats.
void fill_rules(TNY_dadi_rules& rules) {
    const char* known[] = {"FUNC_COMP_1",  "FUNC_COMP_20",  "FUNC_COMP_29", "FUNC_ORG_15",
                           "FUNC_STATE_1", "FUNC_MSG_1",    "FUNC_CHAT_12", "FUNC_FILE_2",
                           "FUNC_VOICE_3", "FUNC_VOICE_20", "FUNC_SVR_1",   "FUNC_SMS_2",
                           "FUNC_USER_13", "FUNC_USER_29",  "FUNC_USER_64", "FUNC_URL_2",
                           "FUNC_AI_1",    "FUNC_NY_1",     "FUNC_KM_27",   "FUNC_CLASS_1"};
    for (int i = 0; i < 2000; ++i) {
        auto e = std::make_unique<TNY_dadi_rule_data>();
        e->allow_dup = -1;
        e->rule_code = QStringLiteral("R1");
        if (i < 200) {
            e->func_code = QLatin1String(known[i % 20]);
            e->func_value1 = QStringLiteral("PART=X,TIME=09:00~18:00,WIDTH=%1,PORT=1").arg(i);
            e->func_value2 = QStringLiteral("VISIBLE=TRUE,HOLD=TRUE,%1").arg(i);
        } else {
            e->func_code = QStringLiteral("FUNC_EXTRA_%1").arg(i);
            e->func_value1 = QStringLiteral("value %1").arg(i);
        }
        rules.Add_function(e);
    }
}

struct Fixture {
    QTemporaryDir dir;
    TNY_dadi_rules rules;
    TNY_rules_apply_env env;
    Fixture() {
        fill_rules(rules);
        env.data_dir = dir.path();
        env.program_data_dir = dir.path();
        env.local_ips = QStringLiteral("10.0.0.1");
    }
};

void BM_GetRules2000(benchmark::State& state) {
    Fixture f;
    const TNY_dadi_config defaults(f.dir.filePath(QStringLiteral("nyx_config.ini")));
    for (auto _ : state) {
        TNY_dadi_config c(defaults);
        bool skin = false;
        get_rules_on(c, f.rules, true, skin, f.env);
        benchmark::DoNotOptimize(c.Env_user_keep_alive);
    }
}
BENCHMARK(BM_GetRules2000)->Unit(benchmark::kMillisecond);

// Baseline: the settings copy plus one lookup per step-sized batch of codes (330 scans).
void BM_LookupsOnlyBaseline(benchmark::State& state) {
    Fixture f;
    const TNY_dadi_config defaults(f.dir.filePath(QStringLiteral("nyx_config.ini")));
    QStringList codes;
    for (int i = 0; i < 330; ++i) codes << QStringLiteral("FUNC_STEP_%1").arg(i);
    for (auto _ : state) {
        TNY_dadi_config c(defaults);
        int found = 0;
        for (const QString& code : codes) found += f.rules.find_func_code({}, code) != nullptr;
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(c.Env_user_keep_alive);
    }
}
BENCHMARK(BM_LookupsOnlyBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    TRatioReporter reporter;
    run_benchmarks(argc, argv, &reporter);
    const double a = reporter.times["BM_GetRules2000"],
                 b = reporter.times["BM_LookupsOnlyBaseline"];
    if (a > 0 && b > 0) std::printf("BM_GetRules2000 / BM_LookupsOnlyBaseline = %.2f\n", a / b);
    benchmark::Shutdown();
    return 0;
}
