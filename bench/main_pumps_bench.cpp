// The main window's two queue pumps under load: 10,000 work messages and 1,000 deferred
// callbacks drained by a real main window, against a bare 1 ms timer that does nothing per
// tick (the best one item per millisecond can do), while a 5 ms timer measures how late the
// event loop lets it fire. The goal is set against that timer: no timer ticks exactly once a
// millisecond on a real machine, so "one item per ms" is shown but is no goal.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/client_start.h"
#include "bench_support.h"
#include "core/callbacks.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "platform/registry.h"

namespace {

constexpr int kWork = 10000;
constexpr int kCallbacks = 1000;

// A 5 ms timer's worst lateness while the loop runs.
struct LateProbe {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0, worst = 0;
    LateProbe() {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            worst = std::max(worst, now - last - 5);
            last = now;
        });
        clock.start();
        timer.start();
    }
};

void BM_BaselineBareMillisecondTimer(benchmark::State& state) {
    for (auto _ : state) {
        int ticks = 0;
        QTimer timer;
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (++ticks == kWork) QCoreApplication::quit();
        });
        timer.start();
        QCoreApplication::exec();
    }
    state.SetItemsProcessed(state.iterations() * kWork);
}

void BM_MainWindowPumps(benchmark::State& state) {
    qint64 worst = 0;
    for (auto _ : state) {
        int records = 0, callbacks = 0;
        main_context().dispatch = [&](TNY_message_recieved_data&) {
            if (++records == kWork && callbacks == kCallbacks) QCoreApplication::quit();
        };
        for (int i = 0; i < kWork; ++i) PG_push_work_message(100029, nullptr, QStringLiteral("w"));
        for (int i = 0; i < kCallbacks; ++i)
            add_dadi_callback(new TNY_callback(
                                  0, {}, {},
                                  [&](int) {
                                      if (++callbacks == kCallbacks && records == kWork)
                                          QCoreApplication::quit();
                                  },
                                  nullptr, {}, QStringLiteral("bench")),
                              0);
        LateProbe probe;
        QCoreApplication::exec();
        worst = std::max(worst, probe.worst);
    }
    state.SetItemsProcessed(state.iterations() * kWork);
    state.counters["worst_5ms_late_ms"] = double(worst);
}

BENCHMARK(BM_BaselineBareMillisecondTimer)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainWindowPumps)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    start_private_files();
    TBenchApp<QApplication> app(argc, argv);
    QTemporaryDir dir;
    set_program_path_override(dir.path() + "/Tandrel6");
    set_registry_file(TRegRoot::current_user, dir.path() + "/registry.ini");
    set_lang_library_dir(NY_LANG_LIB_DIR);
    set_language_folder(NY_SKIN_LANGUAGE_DIR);
    TNY_start_steps steps(client_start_steps());
    steps.start();
    main_context().start.show_message = [](const QString&) {};
    auto window = std::make_unique<TFM_main>();

    TRatioReporter reporter;
    run_repeated_benchmarks(argc, argv, 9, &reporter);
    const double pumps = reporter.median("BM_MainWindowPumps/iterations:2"),
                 bare = reporter.median("BM_BaselineBareMillisecondTimer/iterations:1");
    if (pumps > 0 && bare > 0) {
        std::printf("drain rate / one per ms = %.3f (no goal: unreachable for any timer)\n",
                    double(kWork) / pumps);
        std::printf("drain rate / bare 1 ms timer = %.3f (goal at least 0.95)\n", bare / pumps);
    }
    benchmark::Shutdown();
    window.reset();
    steps.end();
    return 0;
}
