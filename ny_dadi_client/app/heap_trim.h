// Gives the heap's free pages back to the system, from a worker of its own.
//
// The allocator keeps what the program frees (a closed room window's lines, a catch-up's
// pages) as holes inside its heap, and those pages stay resident: over a long session the
// resident size follows the highest the heap ever was, not what it holds. A trim hands the
// free pages of every arena back (malloc_trim), but it walks every free block with the arena
// locked (a few ms; about 25 ms when it hands back 25 MB), so it never runs on the window thread,
// and only once the heap's free memory has grown by a step since the last trim.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class TNY_heap_trimmer {
public:
    struct TSettings {
        int check_ms = 2000;                    // how often the free memory is read
        std::int64_t step_kb = 4 * 1024;        // growth over the last trim's reading that trims
        std::function<std::int64_t()> free_kb;  // default: heap_trim_free_kb
        std::function<void()> trim;             // default: malloc_trim(0)
    };

    // Starts the worker; its first reading is the base the step is counted from.
    TNY_heap_trimmer();
    explicit TNY_heap_trimmer(TSettings settings);
    ~TNY_heap_trimmer();  // stops and joins the worker
    TNY_heap_trimmer(const TNY_heap_trimmer&) = delete;
    TNY_heap_trimmer& operator=(const TNY_heap_trimmer&) = delete;

    // Any thread.
    [[nodiscard]] int trims() const;

private:
    void run();

    TSettings settings_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    int trims_ = 0;
    std::thread worker_;
};

// Keeps every thread on the one main arena; call it first, before any thread starts. A block
// goes back to the arena it came from, whichever thread frees it: with an arena per worker, the
// lines and pages a worker read and the window thread later freed stayed as holes in that
// worker's arena, resident, which no other thread's next block would take.
void heap_use_one_arena();

// The resident size of this process in kB (0 when /proc cannot be read).
[[nodiscard]] std::int64_t heap_trim_resident_kb();
// The memory the allocator holds free in all its arenas (mallinfo2), in kB. It walks the free
// lists with each arena locked, as a trim does, without handing anything back.
[[nodiscard]] std::int64_t heap_trim_free_kb();
