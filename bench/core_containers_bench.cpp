// Queue hand-over between two threads: our locked queue against a plain mutex + deque.
#include <benchmark/benchmark.h>

#include <deque>
#include <mutex>
#include <thread>

#include "core/dadi_queue.h"

namespace {

struct Item {
    int value;
};
constexpr int kItems = 10000;

void BM_DadiQueuePushPopTwoThreads(benchmark::State& state) {
    for (auto _ : state) {
        TNY_dadi_queue<Item> q;
        std::thread producer([&] {
            for (int i = 0; i < kItems; ++i) q.Push(new Item{i});
        });
        int got = 0;
        while (got < kItems)
            if (auto item = q.Pop()) ++got;
        producer.join();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_DadiQueuePushPopTwoThreads)->UseRealTime();

void BM_BaselineMutexDequeTwoThreads(benchmark::State& state) {
    for (auto _ : state) {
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
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_BaselineMutexDequeTwoThreads)->UseRealTime();

}  // namespace
