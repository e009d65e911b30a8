// A lock for short holds between threads: a locker that finds it taken tries again for a
// moment before it sleeps, since the holder is about to let go. A plain mutex sleeps at once,
// and between a pusher and a popper of a queue each such sleep and wake is a system call.
#pragma once

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// One pause of a waiting loop: a hint to the processor that this thread spins.
inline void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

class TNY_spin_mutex {
public:
    TNY_spin_mutex() = default;
    TNY_spin_mutex(const TNY_spin_mutex&) = delete;
    TNY_spin_mutex& operator=(const TNY_spin_mutex&) = delete;

    void lock() {
        for (int i = 0; i < kSpins; ++i) {
            int free = kFree;
            if (state_.load(std::memory_order_relaxed) == kFree &&
                state_.compare_exchange_weak(free, kLocked, std::memory_order_acquire,
                                             std::memory_order_relaxed))
                return;
            cpu_relax();
        }
        lock_waiting();
    }

    bool try_lock() {
        int free = kFree;
        return state_.compare_exchange_strong(free, kLocked, std::memory_order_acquire,
                                              std::memory_order_relaxed);
    }

    void unlock() {
        if (state_.exchange(kFree, std::memory_order_release) == kWaited) wake_one();
    }

private:
    // Marks the lock as waited for and sleeps until it is free, then takes it.
    void lock_waiting();
    void wake_one();

    static constexpr int kFree = 0, kLocked = 1, kWaited = 2;
    // About a microsecond or two: longer than any hold of the queue's lock.
    static constexpr int kSpins = 100;
    std::atomic<int> state_{kFree};
};
