// The transcript's slot blocks: slots are reused, an emptied block goes back to the system
// (one is kept as a spare), and a block's slots never overlap another's.
#include "chatview/on_chat_slots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace {

struct TRecord {
    char bytes[100];
};
using TSlots = TOnChatSlots<TRecord, 4096, false>;
constexpr size_t kPerBlock = TSlots::slots_per_block();

std::vector<void*> take(TSlots& pool, size_t n) {
    std::vector<void*> out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(pool.take());
        std::memset(out.back(), int(i & 0x7f), sizeof(TRecord));  // the whole slot is ours
    }
    return out;
}

}  // namespace

TEST(ChatSlots, EmptiedBlocksGoBackBarOneSpareThatIsTakenOnlyWhenTheOthersAreFull) {
    TSlots pool;
    ASSERT_GT(kPerBlock, 4u);
    std::vector<void*> first = take(pool, 3 * kPerBlock);  // three full blocks
    EXPECT_EQ(pool.blocks(), 3u);
    const std::set<void*> distinct(first.begin(), first.end());
    EXPECT_EQ(distinct.size(), first.size());

    // The middle block's slots all come back: it is kept as the spare.
    for (size_t i = kPerBlock; i < 2 * kPerBlock; ++i) pool.give(first[i]);
    EXPECT_EQ(pool.blocks(), 3u);
    // A slot of the last block comes back: the next take reuses it, not the spare.
    pool.give(first.back());
    void* again = pool.take();
    EXPECT_EQ(again, first.back());
    EXPECT_EQ(pool.blocks(), 3u);
    // The first block empties too: with a spare already kept, it goes back.
    for (size_t i = 0; i < kPerBlock; ++i) pool.give(first[i]);
    EXPECT_EQ(pool.blocks(), 2u);
    // Every other block full: the spare is filled from its start before a block is made.
    std::vector<void*> more = take(pool, kPerBlock);
    EXPECT_EQ(pool.blocks(), 2u);
    more.push_back(pool.take());
    EXPECT_EQ(pool.blocks(), 3u);

    for (size_t i = 2 * kPerBlock; i + 1 < first.size(); ++i) pool.give(first[i]);
    pool.give(again);
    for (void* p : more) pool.give(p);
    EXPECT_EQ(pool.blocks(), 1u);  // the spare
}

TEST(ChatSlots, SlotsTakenAndGivenInAnyOrderNeverShareBytes) {
    TSlots pool;
    std::vector<void*> out = take(pool, 5 * kPerBlock + 3);
    // Every other slot comes back, then as many are taken again: still no two alike, and the
    // blocks do not grow, since every freed slot is reused first.
    std::vector<void*> kept;
    for (size_t i = 0; i < out.size(); ++i)
        if (i % 2 == 0)
            pool.give(out[i]);
        else
            kept.push_back(out[i]);
    const size_t blocks = pool.blocks();
    std::vector<void*> again = take(pool, out.size() - kept.size());
    EXPECT_EQ(pool.blocks(), blocks);
    std::vector<char*> all;
    for (void* p : kept) all.push_back(static_cast<char*>(p));
    for (void* p : again) all.push_back(static_cast<char*>(p));
    std::sort(all.begin(), all.end());
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_GE(all[i] - all[i - 1], std::ptrdiff_t(sizeof(TRecord))) << "slot " << i;
    for (void* p : kept) pool.give(p);
    for (void* p : again) pool.give(p);
    EXPECT_EQ(pool.blocks(), 1u);
}
