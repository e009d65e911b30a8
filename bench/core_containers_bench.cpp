// Queue hand-over between two threads: our locked queue against a plain mutex + deque.
#include <benchmark/benchmark.h>

#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "core/dadi_queue.h"
#include "ratio_reporter.h"

namespace {

struct Item {
    int value;
};
constexpr int kItems = 10000;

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
            // Made before the lock, as the caller of Push makes it: an allocation under the
            // lock holds the producer there and keeps the polling consumer off its back.
            auto* item = new Item{i};
            std::lock_guard g(m);
            q.push_back(item);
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

// Our locked queue (with its check against a second push of one item) against a plain mutex
// and deque, nine runs a side alternating in random order; "ratio" is of the medians.
void BM_QueueTwoThreadsVsMutexDeque(benchmark::State& state) {
    TSideTimes sides;
    unsigned seed = 42;  // a new order for each repetition
    for (auto _ : state) {
        const TSideTimes run = alternate_sides(9, our_queue_run, mutex_deque_run, seed++);
        sides.ours.insert(sides.ours.end(), run.ours.begin(), run.ours.end());
        sides.base.insert(sides.base.end(), run.base.begin(), run.base.end());
    }
    state.SetItemsProcessed(state.iterations() * 9 * kItems);
    state.counters["us_ours"] = 1e6 * median_of(sides.ours);
    state.counters["us_base"] = 1e6 * median_of(sides.base);
    state.counters["ratio"] = sides.ratio();
    state.SetLabel(side_spread_label(sides, "at most 1.3"));
}
BENCHMARK(BM_QueueTwoThreadsVsMutexDeque)->Iterations(3)->UseRealTime();

}  // namespace
