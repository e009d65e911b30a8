// The core and net benchmark programs' main: the runs, then the ratios the runs share.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "ratio_reporter.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double queue = reporter.find("DadiQueuePushPopTwoThreads"),
                 deque = reporter.find("BaselineMutexDequeTwoThreads");
    if (queue > 0 && deque > 0)
        std::printf("queue push/pop across two threads / mutex + deque = %.2f\n", queue / deque);
    benchmark::Shutdown();
    return 0;
}
