// Slots of one size carved from big blocks, for records a transcript makes per line. A line's
// entry is read by every search and hit test that lands on it: taken from big blocks in the
// order lines arrive, a line's neighbours share its pages and often its cache line (the heap
// would put each line's other records between them).
//
// Each block keeps its own free slots and a count of the slots in use. A block whose last slot
// comes back goes back to the system; one such block is kept as a spare, taken only once every
// other block is full, so that a view that empties and fills again does not fetch blocks anew.
// A closed room window that held 10,000 lines leaves no blocks behind that the next window,
// holding 5,000, never fills.
//
// Threads: one (the caller's; the transcript's are the main thread's).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "chatview/on_chat_pages.h"

template <typename T, size_t Block, bool Huge>
class TOnChatSlots {
public:
    static constexpr size_t kSlot = (sizeof(T) + 15) / 16 * 16;

    TOnChatSlots() = default;
    TOnChatSlots(const TOnChatSlots&) = delete;
    TOnChatSlots& operator=(const TOnChatSlots&) = delete;
    ~TOnChatSlots() {
        if (spare_ != nullptr) release(spare_);
        while (space_ != nullptr) {
            TBlock* b = space_;
            unlink(b);
            if (b->live == 0) release(b);  // blocks with slots still out stay for their holders
        }
    }

    void* take() {
        TBlock* b = space_;
        if (b == nullptr && spare_ != nullptr) {
            b = spare_;
            spare_ = nullptr;
            link(b);
        }
        if (b == nullptr) b = make_block();
        void* p;
        if (b->free != nullptr) {
            p = b->free;
            b->free = b->free->next;
        } else {
            p = b->bump;
            b->bump += kSlot;
        }
        ++b->live;
        if (b->free == nullptr && b->bump == b->end) unlink(b);  // full
        return p;
    }

    void give(void* p) {
        TBlock* b = block_of(p);
        if (--b->live == 0) {
            if (b->listed) unlink(b);
            if (spare_ != nullptr) {
                release(b);
            } else {
                b->free = nullptr;
                b->bump = reinterpret_cast<char*>(b) + kHeader;
                spare_ = b;
            }
            return;
        }
        b->free = new (p) TFree{b->free};
        if (!b->listed) link(b);
    }

    // Blocks held from the system, the spare included.
    [[nodiscard]] size_t blocks() const { return blocks_; }
    // Slots one block holds.
    [[nodiscard]] static constexpr size_t slots_per_block() {
        return (Block - kHeader) / kSlot;
    }

private:
    struct TFree {
        TFree* next;
    };
    // At the start of its block: a slot's block is found from the slot's address, as every
    // block is aligned on its size.
    struct TBlock {
        TBlock *prev = nullptr, *next = nullptr;  // in the list of blocks with a free slot
        TFree* free = nullptr;
        char *bump = nullptr, *end = nullptr;  // slots never handed out yet
        size_t live = 0;
        bool listed = false;
    };
    static constexpr size_t kHeader = (sizeof(TBlock) + 63) / 64 * 64;
    static_assert((Block & (Block - 1)) == 0, "blocks are found by their alignment");
    static_assert(Block >= kHeader + kSlot, "a block holds a slot");

    static TBlock* block_of(void* p) {
        return reinterpret_cast<TBlock*>(reinterpret_cast<std::uintptr_t>(p) & ~(Block - 1));
    }

    TBlock* make_block() {
        void* raw;
        if constexpr (Huge)
            raw = TOnChatPages<char>().allocate(Block);
        else
            raw = ::operator new(Block, std::align_val_t(Block));
        auto* b = new (raw) TBlock;
        b->bump = static_cast<char*>(raw) + kHeader;
        b->end = b->bump + slots_per_block() * kSlot;
        ++blocks_;
        link(b);
        return b;
    }

    void release(TBlock* b) {
        --blocks_;
        b->~TBlock();
        if constexpr (Huge)
            TOnChatPages<char>().deallocate(reinterpret_cast<char*>(b), Block);
        else
            ::operator delete(static_cast<void*>(b), std::align_val_t(Block));
    }

    void link(TBlock* b) {
        b->prev = nullptr;
        b->next = space_;
        if (space_ != nullptr) space_->prev = b;
        space_ = b;
        b->listed = true;
    }

    void unlink(TBlock* b) {
        if (b->prev != nullptr)
            b->prev->next = b->next;
        else
            space_ = b->next;
        if (b->next != nullptr) b->next->prev = b->prev;
        b->prev = b->next = nullptr;
        b->listed = false;
    }

    TBlock* space_ = nullptr;
    TBlock* spare_ = nullptr;  // an empty block, not in the list
    size_t blocks_ = 0;
};
