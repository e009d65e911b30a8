// An allocator for the transcript's long per-row arrays: every block starts on a cache line, and
// a block of a long transcript lies on huge pages where the system gives them, so a look-up of a
// random row among 100,000 costs a cache miss, not a cache miss and a page-table walk.
//
// Threads: any (it keeps no state).
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>

template <class T>
struct TOnChatPages {
    using value_type = T;
    static constexpr size_t kHuge = size_t(2) << 20;
    // Smaller blocks stay with the heap: a short transcript keeps no 2 MB block per array.
    static constexpr size_t kHugeFrom = size_t(256) << 10;

    TOnChatPages() = default;
    template <class U>
    TOnChatPages(const TOnChatPages<U>&) {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kHugeFrom) return static_cast<T*>(::operator new(bytes, std::align_val_t(64)));
        const size_t size = (bytes + kHuge - 1) / kHuge * kHuge;
        void* p = std::aligned_alloc(kHuge, size);
        if (p == nullptr) throw std::bad_alloc();
        madvise(p, size, MADV_HUGEPAGE);  // a hint: without it the block is plain pages
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) {
        if (n * sizeof(T) < kHugeFrom)
            ::operator delete(p, std::align_val_t(64));
        else
            std::free(p);
    }
    bool operator==(const TOnChatPages&) const { return true; }
};
