// A console reporter that keeps each run's real time by benchmark name, so that a bench's main
// can print its ratio against the baseline of the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
            cpu_times[r.benchmark_name()] = r.GetAdjustedCPUTime();
            if (r.run_type == Run::RT_Iteration)
                repetition_times[r.benchmark_name()].push_back(r.GetAdjustedRealTime());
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
    // The median of the repetitions of the benchmark named so; its own time when it ran once
    // (0 when it did not run).
    [[nodiscard]] double median(const std::string& name, bool cpu_time = false) const {
        const auto& all = cpu_time ? cpu_times : times;
        const auto it = all.find(name + "_median");
        if (it != all.end()) return it->second;
        const auto own = all.find(name);
        return own != all.end() ? own->second : 0.0;
    }
    // Prints "<what>: <a / b>" when both ran.
    void print_ratio(const char* a, const char* b, const char* what) const {
        const double x = find(a), y = find(b);
        if (x > 0 && y > 0) std::printf("%s: %.2f\n", what, x / y);
    }
    // The same of the medians (see median).
    void print_median_ratio(const char* a, const char* b, const char* what) const {
        const double x = median(a), y = median(b);
        if (x > 0 && y > 0) std::printf("%s: %.2f\n", what, x / y);
    }
    // The lowest and highest real time of the repetitions of the benchmark named so ({0, 0}
    // when it did not run).
    [[nodiscard]] std::pair<double, double> range(const std::string& name) const {
        const auto it = repetition_times.find(name);
        if (it == repetition_times.end() || it->second.empty()) return {0.0, 0.0};
        const auto [lo, hi] = std::minmax_element(it->second.begin(), it->second.end());
        return {*lo, *hi};
    }
    // The median, lowest and highest real time of the repetitions of the first benchmark whose
    // name contains part (a run without repetitions: its one time); zeros when none ran.
    struct TSpread {
        double median = 0, lo = 0, hi = 0;
    };
    [[nodiscard]] TSpread spread(const char* part) const {
        for (const auto& [name, v] : repetition_times) {
            if (name.find(part) == std::string::npos || v.empty()) continue;
            std::vector<double> sorted = v;
            std::sort(sorted.begin(), sorted.end());
            return {sorted[sorted.size() / 2], sorted.front(), sorted.back()};
        }
        return {};
    }
    // Prints "<what>: <ratio of the medians> (<a> [lo-hi] / <b> [lo-hi], <n> runs each)
    // (goal <goal>)" when both ran; the times in the benchmarks' own unit.
    void print_median_spread(const char* a, const char* b, const char* what,
                             const char* goal) const {
        const TSpread x = spread(a), y = spread(b);
        if (x.median <= 0 || y.median <= 0) return;
        size_t runs = 0;
        for (const auto& [name, v] : repetition_times)
            if (name.find(a) != std::string::npos) runs = v.size();
        std::printf(
            "%s: %.2f (%.3f [%.3f-%.3f] / %.3f [%.3f-%.3f], medians of %zu runs each, "
            "interleaved) (goal %s)\n",
            what, x.median / y.median, x.median, x.lo, x.hi, y.median, y.lo, y.hi, runs, goal);
    }
    std::map<std::string, double> times;
    std::map<std::string, double> cpu_times;
    std::map<std::string, std::vector<double>> repetition_times;
};

// The command line with repetitions interleaved at random put before the caller's flags (which
// still win): a load that comes and goes on a shared machine then falls on both sides of a
// ratio alike, and the ratio is taken of the medians.
class TRepeatedArgs {
public:
    TRepeatedArgs(int argc, char** argv, int repetitions)
        : repetitions_("--benchmark_repetitions=" + std::to_string(repetitions)) {
        args_.push_back(argv[0]);
        args_.push_back(repetitions_.data());
        args_.push_back(interleaving_.data());
        args_.insert(args_.end(), argv + 1, argv + argc);
        count_ = int(args_.size());
    }
    int* count() { return &count_; }
    char** data() { return args_.data(); }

private:
    std::string repetitions_, interleaving_ = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args_;
    int count_ = 0;
};

// The middle value (the upper one of an even count); 0 for none.
inline double median_of(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Both sides of a ratio timed runs times each, the runs alternating in an order drawn at
// random, so that a load that comes and goes falls on both; the ratio is of the medians.
struct TSideTimes {
    std::vector<double> ours, base;
    [[nodiscard]] double ratio() const {
        const double b = median_of(base);
        return b > 0 ? median_of(ours) / b : 0;
    }
};

// "ratio <r> (ours <median> [lo-hi] / base <median> [lo-hi] ms, <n> runs a side, interleaved)
// (goal <goal>)", for a benchmark's label.
inline std::string side_spread_label(const TSideTimes& t, const char* goal) {
    const auto lo_hi = [](const std::vector<double>& v) {
        return v.empty() ? std::pair{0.0, 0.0}
                         : std::pair{*std::min_element(v.begin(), v.end()),
                                     *std::max_element(v.begin(), v.end())};
    };
    const auto [olo, ohi] = lo_hi(t.ours);
    const auto [blo, bhi] = lo_hi(t.base);
    char text[256];
    std::snprintf(text, sizeof text,
                  "ratio %.2f (ours %.2f [%.2f-%.2f] / base %.2f [%.2f-%.2f] ms, %zu runs a side, "
                  "interleaved) (goal %s)",
                  t.ratio(), 1e3 * median_of(t.ours), 1e3 * olo, 1e3 * ohi, 1e3 * median_of(t.base),
                  1e3 * blo, 1e3 * bhi, t.ours.size(), goal);
    return text;
}

inline TSideTimes alternate_sides(int runs, const std::function<void()>& ours,
                                  const std::function<void()>& base, unsigned seed = 42) {
    const auto seconds_of = [](const std::function<void()>& run) {
        const auto start = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::mt19937 order(seed);
    TSideTimes t;
    for (int run = 0; run < runs; ++run) {
        const bool ours_first = order() & 1;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == ours_first)
                t.ours.push_back(seconds_of(ours));
            else
                t.base.push_back(seconds_of(base));
        }
    }
    return t;
}
