// The heap bytes the process holds, sampled while a piece of work runs on another thread: tests
// use it to show that a size a peer announces takes no memory before its bytes arrive.
#pragma once

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NY_HEAP_PROBE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define NY_HEAP_PROBE_ASAN 1
#endif
#ifdef NY_HEAP_PROBE_ASAN
// The sanitizer runtime's own count (its header does not ship with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// Bytes allocated now (the sanitizer's count under ASan, glibc's otherwise).
inline std::size_t heap_in_use() {
#ifdef NY_HEAP_PROBE_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

// Runs work on its own thread and returns the largest growth of heap_in_use over the value
// at the start, sampled every millisecond until work returns.
inline std::size_t peak_heap_growth(const std::function<void()>& work) {
    const std::size_t base = heap_in_use();
    std::atomic<bool> done{false};
    std::thread t([&] {
        work();
        done.store(true);
    });
    std::size_t peak = 0;
    while (!done.load()) {
        const std::size_t now = heap_in_use();
        if (now > base) peak = std::max(peak, now - base);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    t.join();
    return peak;
}
