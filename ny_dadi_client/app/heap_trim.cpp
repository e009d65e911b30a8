#include "app/heap_trim.h"

#include <malloc.h>
#include <unistd.h>

#include <QString>
#include <chrono>
#include <cstdio>
#include <utility>

#include "core/log_thread.h"

void heap_use_one_arena() {
    mallopt(M_ARENA_MAX, 1);
}

std::int64_t heap_trim_resident_kb() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long long pages = 0, resident = 0;
    const bool read = std::fscanf(f, "%lld %lld", &pages, &resident) == 2;
    std::fclose(f);
    return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

std::int64_t heap_trim_free_kb() {
    return std::int64_t(mallinfo2().fordblks / 1024);
}

TNY_heap_trimmer::TNY_heap_trimmer() : TNY_heap_trimmer(TSettings{}) {}

TNY_heap_trimmer::TNY_heap_trimmer(TSettings settings) : settings_(std::move(settings)) {
    if (!settings_.free_kb) settings_.free_kb = heap_trim_free_kb;
    if (!settings_.trim) settings_.trim = [] { malloc_trim(0); };
    worker_ = std::thread([this] { run(); });
}

TNY_heap_trimmer::~TNY_heap_trimmer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

int TNY_heap_trimmer::trims() const {
    std::lock_guard lock(mutex_);
    return trims_;
}

void TNY_heap_trimmer::run() {
    // Freed memory stays resident until a trim, also where the heap reuses none of it for a
    // while (a closed room window's lines): the trim comes once a step more is free than the last
    // trim left. Pages a trim handed back stay counted as free, so they never trim again.
    std::int64_t base = settings_.free_kb();
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, std::chrono::milliseconds(settings_.check_ms),
                       [this] { return stop_; });
        if (stop_) return;
        lock.unlock();
        const std::int64_t now = settings_.free_kb();
        if (now >= base + settings_.step_kb) {
            const std::int64_t resident = heap_trim_resident_kb();
            const auto start = std::chrono::steady_clock::now();
            settings_.trim();
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
            base = settings_.free_kb();
            add_log(QStringLiteral("[heap_trim] %1 kB free; resident %2 kB -> %3 kB in %4 ms")
                        .arg(now)
                        .arg(resident)
                        .arg(heap_trim_resident_kb())
                        .arg(ms),
                    3);
            lock.lock();
            ++trims_;
        } else {
            // Free memory taken again lowers the base: what is freed next counts from there.
            if (now < base) base = now;
            lock.lock();
        }
    }
}
