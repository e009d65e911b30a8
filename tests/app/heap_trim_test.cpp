// The heap trimmer: when it trims (the allocator's free memory grown by the step over what the
// last trim left), where (never on the thread that made it) and that it ends at once.
#include "app/heap_trim.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// A free size the test sets; a trim may set it to what the allocator holds free after it.
struct TFakeProcess {
    std::atomic<std::int64_t> free{100000};
    std::atomic<std::int64_t> after_trim{0};  // 0: the trim leaves it as it was
    std::atomic<int> readings{0};
    std::atomic<bool> trimmed_on_caller{false};
    std::thread::id caller = std::this_thread::get_id();

    TNY_heap_trimmer::TSettings settings(std::int64_t step_kb) {
        TNY_heap_trimmer::TSettings s;
        s.check_ms = 2;
        s.step_kb = step_kb;
        s.free_kb = [this] {
            ++readings;
            return free.load();
        };
        s.trim = [this] {
            if (std::this_thread::get_id() == caller) trimmed_on_caller = true;
            if (after_trim > 0) free = after_trim.load();
        };
        return s;
    }
    // Sets the size and lets the worker read it a few times.
    void settle(std::int64_t kb) {
        free = kb;
        const int from = readings;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (readings < from + 4 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

}  // namespace

TEST(HeapTrim, TrimsOnceTheFreeMemoryGrewByTheStepOverWhatTheLastTrimLeft) {
    struct TStep {
        std::int64_t free, after_trim;
        int trims;  // trims so far
    };
    // The base starts at 100,000 kB; the step is 8,000 kB.
    const std::vector<TStep> steps = {
        {107999, 0, 0},       // under the step: no trim
        {108000, 104000, 1},  // the step reached: one trim, which leaves 104,000
        {111000, 0, 1},      // 7,000 over what the trim left: none (over the first base: no matter)
        {112000, 0, 2},      // 8,000 over it: trims; nothing freed, so the base is 112,000
        {115000, 0, 2},      // memory in use, not a trim's worth over the new base
        {95000, 0, 2},       // a fall lowers the base
        {103000, 98000, 3},  // 8,000 over the fall, though under every earlier base + step
        {103500, 0, 3},
    };
    TFakeProcess p;
    TNY_heap_trimmer trimmer(p.settings(8000));
    p.settle(100000);  // the first reading is the base
    for (size_t i = 0; i < steps.size(); ++i) {
        p.after_trim = steps[i].after_trim;
        p.settle(steps[i].free);
        EXPECT_EQ(trimmer.trims(), steps[i].trims) << "step " << i;
    }
    EXPECT_FALSE(p.trimmed_on_caller);
}

TEST(HeapTrim, TheTrimmerEndsAtOnceWhileItsWorkerWaitsForTheNextReading) {
    TFakeProcess p;
    TNY_heap_trimmer::TSettings s = p.settings(8000);
    s.check_ms = 600000;
    const auto start = std::chrono::steady_clock::now();
    { const TNY_heap_trimmer trimmer(s); }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(HeapTrim, TheProcessResidentSizeIsRead) {
    const std::int64_t kb = heap_trim_resident_kb();
    EXPECT_GT(kb, 1000);
    EXPECT_LT(kb, 64LL * 1024 * 1024);
}
