// Queue hand-over between two threads: our locked queue against a plain mutex + deque.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "core/dadi_queue.h"

namespace {

struct Item {
    int value;
};
constexpr int kItems = 10000;

double seconds_of(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One producer thread pushes kItems, the calling thread pops them until all came.
void our_queue_run() {
    TNY_dadi_queue<Item> q;
    std::thread producer([&] {
        for (int i = 0; i < kItems; ++i) q.Push(new Item{i});
    });
    int got = 0;
    while (got < kItems)
        if (auto item = q.Pop()) ++got;
    producer.join();
}

void mutex_deque_run() {
    std::mutex m;
    std::deque<Item*> q;
    std::thread producer([&] {
        for (int i = 0; i < kItems; ++i) {
            std::lock_guard g(m);
            q.push_back(new Item{i});
        }
    });
    int got = 0;
    while (got < kItems) {
        Item* item = nullptr;
        {
            std::lock_guard g(m);
            if (!q.empty()) {
                item = q.front();
                q.pop_front();
            }
        }
        if (item) {
            delete item;
            ++got;
        }
    }
    producer.join();
}

double median_of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Our locked queue (with its check against a second push of one item) against a plain mutex
// and deque, nine runs a side alternating in random order; "ratio" is of the medians.
void BM_QueueTwoThreadsVsMutexDeque(benchmark::State& state) {
    std::mt19937 order(42);
    std::vector<double> ours, base;
    for (auto _ : state) {
        for (int run = 0; run < 9; ++run) {
            const bool ours_first = order() & 1;
            for (int side = 0; side < 2; ++side) {
                if ((side == 0) == ours_first)
                    ours.push_back(seconds_of(our_queue_run));
                else
                    base.push_back(seconds_of(mutex_deque_run));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 9 * kItems);
    state.counters["us_ours"] = 1e6 * median_of(ours);
    state.counters["us_base"] = 1e6 * median_of(base);
    state.counters["ratio"] = median_of(ours) / median_of(base);
}
BENCHMARK(BM_QueueTwoThreadsVsMutexDeque)->Iterations(3)->UseRealTime();

}  // namespace
