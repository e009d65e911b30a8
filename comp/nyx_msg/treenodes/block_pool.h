// TBlockPool: blocks of one size for the objects that tree views make and free by the thousand
// (a search keystroke empties a list and fills it again). A freed block is reused as it is;
// through malloc, the consolidation of thousands of freed rows costs more than the rows.
//
// Blocks are never given back to the system, and the pool itself is never destroyed, so an
// object freed late in the program's exit still finds it. Under AddressSanitizer a free block
// is poisoned, so a use after free is still reported. Any thread (one lock).
#pragma once

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <new>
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
        std::lock_guard g(p.lock);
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
        std::lock_guard g(p.lock);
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

    struct Pool {
        std::mutex lock;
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
