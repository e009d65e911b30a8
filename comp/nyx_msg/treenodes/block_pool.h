// TBlockPool: blocks of one size for the objects that tree views make and free by the thousand
// (a search keystroke empties a list and fills it again). A freed block is reused as it is;
// through malloc, the consolidation of thousands of freed rows costs more than the rows.
//
// Blocks are never given back to the system, and the pool itself is never destroyed, so an
// object freed late in the program's exit still finds it. Under AddressSanitizer a free block
// is poisoned, so a use after free is still reported. Any thread (one lock: a spin lock, held
// for a few instructions, as a mutex costs more than the rest of a take or give).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <new>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define NY_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define NY_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define NY_POOL_POISON(p, n) ((void)(p), (void)(n))
#define NY_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

template <std::size_t Size>
class TBlockPool {
public:
    // A block of Size bytes, aligned for any object.
    static void* take() {
        Pool& p = pool();
        const Hold g(p.lock);
        if (!p.free) p.grow();
        Free* f = p.free;
        NY_POOL_UNPOISON(f, kBlock);
        p.free = f->next;
        return f;
    }
    // Gives back a block that take() returned; null is ignored.
    static void give(void* block) noexcept {
        if (!block) return;
        Pool& p = pool();
        const Hold g(p.lock);
        auto* f = static_cast<Free*>(block);
        f->next = p.free;
        p.free = f;
        NY_POOL_POISON(f, kBlock);
    }

private:
    struct Free {
        Free* next;
    };
    static constexpr std::size_t kAlign = alignof(std::max_align_t);
    static constexpr std::size_t kBlock =
        (std::max(Size, sizeof(Free)) + kAlign - 1) / kAlign * kAlign;
    static constexpr std::size_t kPerChunk = 256;

    struct Hold {
        explicit Hold(std::atomic<bool>& lock) : lock_(lock) {
            while (lock_.exchange(true, std::memory_order_acquire))
                while (lock_.load(std::memory_order_relaxed)) std::this_thread::yield();
        }
        ~Hold() { lock_.store(false, std::memory_order_release); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        std::atomic<bool>& lock_;
    };

    struct Pool {
        std::atomic<bool> lock{false};
        Free* free = nullptr;
        std::vector<void*> chunks;  // keeps them reachable for leak checkers
        void grow() {
            auto* chunk = static_cast<std::byte*>(::operator new(kBlock* kPerChunk));
            chunks.push_back(chunk);
            for (std::size_t i = kPerChunk; i-- > 0;) {
                auto* f = reinterpret_cast<Free*>(chunk + i * kBlock);
                f->next = free;
                free = f;
                NY_POOL_POISON(f, kBlock);
            }
        }
    };
    static Pool& pool() {
        static Pool* p = new Pool;
        return *p;
    }
};
