// A console reporter that keeps each run's real time by benchmark name, so that a bench's main
// can print its ratio against the baseline of the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
            cpu_times[r.benchmark_name()] = r.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of the first run whose name contains part; 0 when none.
    [[nodiscard]] double find(const char* part) const {
        for (const auto& [name, t] : times)
            if (name.find(part) != std::string::npos) return t;
        return 0;
    }
    // The same in CPU time, which a shared machine disturbs less.
    [[nodiscard]] double cpu(const char* part) const {
        for (const auto& [name, t] : cpu_times)
            if (name.find(part) != std::string::npos) return t;
        return 0;
    }
    // Prints "<what>: <a / b>" when both ran.
    void print_ratio(const char* a, const char* b, const char* what) const {
        const double x = find(a), y = find(b);
        if (x > 0 && y > 0) std::printf("%s: %.2f\n", what, x / y);
    }
    std::map<std::string, double> times;
    std::map<std::string, double> cpu_times;
};
