// The core and net benchmark programs' main: the runs, each with its own counters.
#include <benchmark/benchmark.h>

#include "bench_support.h"

int main(int argc, char** argv) {
    TRatioReporter reporter;
    run_benchmarks(argc, argv, &reporter);
    benchmark::Shutdown();
    return 0;
}
