#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <set>
#include <thread>
#include <vector>

#include "core/dadi_queue.h"
#include "core/hash_list.h"
#include "core/safe_thread_list.h"
#include "core/spin_mutex.h"
#include "core/string_object.h"
#include "core/thread_dictionary.h"

namespace {

// Counts live instances, so ownership faults show as a wrong count (and ASan sees the rest).
struct Item {
    static inline std::atomic<int> alive{0};
    explicit Item(int v = 0) : value(v) { ++alive; }
    ~Item() {
        --alive;
        if (on_destroy) on_destroy();
    }
    int value;
    std::function<void()> on_destroy;
};

class Containers : public ::testing::Test {
protected:
    void SetUp() override { Item::alive = 0; }
    void TearDown() override { EXPECT_EQ(Item::alive.load(), 0); }
};

}  // namespace

TEST_F(Containers, OwningListFreesWhatItHoldsAndPopHandsOwnership) {
    auto* a = new Item(1);
    auto* b = new Item(2);
    auto* c = new Item(3);
    {
        TNY_dadi_safe_thread_list<Item> list;
        EXPECT_TRUE(list.Push(a));
        EXPECT_TRUE(list.Push(a));  // the same object again: kept once
        list.Push(b);
        list.Push(c);
        EXPECT_EQ(list.Count(), 3);
        EXPECT_FALSE(list.Push(nullptr));

        std::unique_ptr<Item> head = list.Pop();
        EXPECT_EQ(head.get(), a);
        std::unique_ptr<Item> tail = list.Pop_tail();
        EXPECT_EQ(tail.get(), c);
        EXPECT_EQ(list.find(b), b);
        EXPECT_EQ(list.find(a), nullptr);

        Item outsider(9);
        list.delete_item(&outsider);  // not in the list: neither removed nor freed
        EXPECT_EQ(list.Count(), 1);
        list.delete_item(b);  // frees b
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(Item::alive.load(), 3);  // a, c (popped, ours) and the outsider
        EXPECT_TRUE(list.Pop() == nullptr);

        list.Push(new Item(4));  // freed by the list's destructor
    }
    EXPECT_EQ(Item::alive.load(), 0);
}

TEST_F(Containers, NonOwningListNeverFrees) {
    Item a(1), b(2);
    TNY_dadi_safe_thread_list<Item> list;
    list.UseFreeObject = false;
    list.Push(&a);
    list.Push(&b);
    list.delete_item(&a);
    list.clear_object();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Item::alive.load(), 2);
}

TEST_F(Containers, UntypedEventsOfTheList) {
    TNY_dadi_safe_thread_list<Item> list;
    std::vector<QString> seen;
    list.OnDisplay = [&](auto*, const QString& what) { seen.push_back(what); };
    auto* a = new Item;
    list.Push(a);
    list.Push(new Item);
    auto popped = list.Pop();
    list.delete_item(list.snapshot().front());
    EXPECT_EQ(seen, (std::vector<QString>{"Pop...", "Delete"}));
}

TEST_F(Containers, QueueEventsDuplicatesAndOwnership) {
    TNY_dadi_queue<Item> q;
    int added = 0, deleted = 0;
    q.AddEvent = [&](auto*) { ++added; };
    q.DeleteEvent = [&](auto*) { ++deleted; };

    auto* a = new Item(1);
    EXPECT_TRUE(q.Push(a));
    EXPECT_TRUE(q.Push(a));  // already queued: not twice
    q.Push(new Item(2));
    EXPECT_EQ(q.Count(), 2);
    EXPECT_EQ(added, 3);

    std::unique_ptr<Item> first = q.Pop();
    EXPECT_EQ(first->value, 1);
    EXPECT_EQ(deleted, 1);

    auto* c = new Item(3);
    q.Push(c);
    EXPECT_TRUE(q.Remove(c));  // taken out, not freed: ours again
    std::unique_ptr<Item> c_back(c);
    EXPECT_EQ(deleted, 2);

    q.Clear();  // frees item 2
    EXPECT_EQ(q.Count(), 0);
    EXPECT_TRUE(q.Pop() == nullptr);  // empty pop still raises the delete event
    EXPECT_EQ(deleted, 3);
    EXPECT_FALSE(q.Use.load());
    EXPECT_TRUE(q.LastWorkName.isEmpty());
}

TEST_F(Containers, PushDuringClearIsRefusedAndStaysWithTheCaller) {
    TNY_dadi_queue<Item> q;
    auto* late = new Item(99);
    bool accepted = true;
    auto* first = new Item(1);
    // The first item's destructor runs inside Clear and tries to queue another.
    first->on_destroy = [&] { accepted = q.Push(late); };
    q.Push(first);
    q.Clear();
    EXPECT_FALSE(accepted);
    EXPECT_EQ(q.Count(), 0);
    EXPECT_EQ(Item::alive.load(), 1);  // late is still the caller's
    delete late;

    // With Use_free_memory off, Clear only forgets the items.
    Item kept(5);
    q.Use_free_memory = false;
    q.Push(&kept);
    q.Clear();
    EXPECT_EQ(Item::alive.load(), 1);
}

TEST_F(Containers, QueueUnderConcurrentProducersAndConsumers) {
    TNY_dadi_queue<Item> q;
    constexpr int kProducers = 4, kEach = 2000;
    std::atomic<int> consumed{0};
    std::atomic<long long> sum{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
        threads.emplace_back([&, p] {
            for (int i = 0; i < kEach; ++i) ASSERT_TRUE(q.Push(new Item(p * kEach + i)));
        });
    for (int c = 0; c < 3; ++c)
        threads.emplace_back([&] {
            while (consumed.load() < kProducers * kEach) {
                if (auto item = q.Pop()) {
                    sum += item->value;
                    ++consumed;
                } else {
                    std::this_thread::yield();
                }
            }
        });
    for (auto& t : threads) t.join();
    const long long n = kProducers * kEach;
    EXPECT_EQ(consumed.load(), n);
    EXPECT_EQ(sum.load(), n * (n - 1) / 2);  // every item exactly once
    EXPECT_EQ(q.Count(), 0);
}

TEST_F(Containers, ListUnderConcurrentPushAndPop) {
    TNY_dadi_safe_thread_list<Item> list;
    std::atomic<bool> done{false};
    std::atomic<int> popped{0};
    std::thread consumer([&] {
        while (!done.load() || list.Count() > 0)
            if (auto item = list.Pop()) ++popped;
    });
    std::vector<std::thread> producers;
    for (int p = 0; p < 3; ++p)
        producers.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) list.Push(new Item(i));
        });
    for (auto& t : producers) t.join();
    done = true;
    consumer.join();
    EXPECT_EQ(popped.load(), 3000);
}

TEST_F(Containers, QueueHoldsEachItemOnceThroughGrowthRemovesAndFrontPushes) {
    // Enough items that the record of queued items grows many times over and a removal has
    // followers to move back.
    constexpr int kCount = 3000;
    std::vector<std::unique_ptr<Item>> items;
    for (int i = 0; i < kCount; ++i) items.push_back(std::make_unique<Item>(i));
    TNY_dadi_queue<Item> q;
    q.Use_free_memory = false;
    for (int round = 0; round < 2; ++round)
        for (auto& item : items) EXPECT_TRUE(q.Push(item.get()));
    EXPECT_EQ(q.Count(), kCount);

    std::vector<int> removed;
    for (int i = 0; i < kCount; i += 3) {
        EXPECT_TRUE(q.Remove(items[i].get()));
        EXPECT_FALSE(q.Remove(items[i].get())) << i;
        removed.push_back(i);
    }
    EXPECT_EQ(q.Count(), kCount - int(removed.size()));
    // The removed ones go ahead again, each in front of the last; the rest are still queued.
    for (int i : removed) EXPECT_TRUE(q.PushFront(items[i].get()));
    for (auto& item : items) q.Push(item.get());
    EXPECT_EQ(q.Count(), kCount);

    std::vector<int> order;
    while (auto item = q.Pop()) order.push_back(item.release()->value);
    std::vector<int> expected(removed.rbegin(), removed.rend());
    for (int i = 0; i < kCount; ++i)
        if (i % 3 != 0) expected.push_back(i);
    EXPECT_EQ(order, expected);

    // Popped items may be queued again; Clear forgets them all.
    EXPECT_TRUE(q.Push(items[7].get()));
    EXPECT_TRUE(q.Push(items[7].get()));
    EXPECT_EQ(q.Count(), 1);
    q.Clear();
    EXPECT_TRUE(q.Push(items[7].get()));
    EXPECT_EQ(q.Count(), 1);
    q.Clear();
}

TEST_F(Containers, UncheckedQueueTakesTheOldestInOrderAndRemovesByScan) {
    std::vector<std::unique_ptr<Item>> items;
    for (int i = 0; i < 10; ++i) items.push_back(std::make_unique<Item>(i));
    TNY_dadi_queue<Item> q(false);
    q.Use_free_memory = false;
    for (auto& item : items) ASSERT_TRUE(q.Push(item.get()));
    EXPECT_TRUE(q.Remove(items[3].get()));
    EXPECT_FALSE(q.Remove(items[3].get()));
    std::deque<Item*> taken;
    std::atomic<std::size_t> taken_count{0};
    EXPECT_EQ(q.TakeOldest(taken, taken_count, 4), 4U);
    EXPECT_EQ(q.Count(), 5);
    EXPECT_EQ(q.TakeOldest(taken, taken_count, 100), 5U);
    EXPECT_EQ(q.TakeOldest(taken, taken_count, 100), 0U);
    EXPECT_EQ(q.Count(), 0);
    EXPECT_EQ(taken_count.load(), 9U);
    std::vector<int> order;
    for (Item* item : taken) order.push_back(item->value);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 9}));
    // A checked queue forgets what it handed over: the same items go in again.
    TNY_dadi_queue<Item> checked;
    checked.Use_free_memory = false;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(checked.Push(items[size_t(i)].get()));
    taken.clear();
    EXPECT_EQ(checked.TakeOldest(taken, taken_count, 2), 2U);
    EXPECT_TRUE(checked.Push(items[0].get()));
    EXPECT_TRUE(checked.Push(items[2].get()));  // still queued: not twice
    EXPECT_EQ(checked.Count(), 2);
    checked.Clear();
}

// Lockers that find the lock held past their spins sleep and are each woken: nobody is left
// asleep and no two hold it at once.
TEST(SpinMutex, ExcludesAndWakesEverySleeper) {
    TNY_spin_mutex m;
    long long counter = 0;
    std::atomic<int> started{0};
    m.lock();
    EXPECT_FALSE(m.try_lock());
    std::vector<std::thread> threads;
    constexpr int kThreads = 4, kEach = 20000;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            ++started;
            for (int i = 0; i < kEach; ++i) {
                std::lock_guard g(m);
                ++counter;
            }
        });
    while (started.load() < kThreads) std::this_thread::yield();
    // Held far longer than the spins, so that the others go to sleep on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    m.unlock();
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, (long long)kThreads * kEach);
    EXPECT_TRUE(m.try_lock());
    m.unlock();
}

TEST(HashList, BucketCountsAndStableBuckets) {
    struct Case {
        int requested, buckets;
    };
    for (const Case c : {Case{16, 13}, Case{4, 5}, Case{7, 7}, Case{2, 2}, Case{1, 7}, Case{10, 7},
                         Case{25, 23}, Case{100, 97}}) {
        EXPECT_EQ(hash_list_bucket_count(c.requested), c.buckets) << c.requested;
    }

    // Kind 1 by hand: ((0*43)^'a')*43 ^ 'b' = 97*43 ^ 98.
    EXPECT_EQ(hash_list_hash(1, QStringLiteral("ab")), std::uint32_t((97u * 43u) ^ 98u));
    // The ELF hash of "abc": 97 -> 1650 -> 26499.
    EXPECT_EQ(hash_list_hash(2, QStringLiteral("abc")), 26499u);
    // Long keys keep the ELF hash within 28 bits.
    EXPECT_LT(hash_list_hash(2, QString(200, QChar('z'))), 0x10000000u);

    TNY_HashList<Item> table(16, 3);  // unknown kind becomes 1
    EXPECT_EQ(table.HashSize, 13);
    Item a;
    table.GetHashTable(QStringLiteral("0101234")).push_back(&a);
    EXPECT_EQ(table.HashType, 1);
    EXPECT_EQ(table.GetHashTable(QStringLiteral("0101234")).size(), 1u);
}

TEST(ThreadDictionary, ErrorsAndLockedAccess) {
    TNYThreadDictionary<QString, int> d;
    d.Add(QStringLiteral("kim"), 1);
    EXPECT_THROW(d.Add(QStringLiteral("kim"), 2), std::invalid_argument);
    EXPECT_THROW(d.SetValue(QStringLiteral("KIM"), 2), std::out_of_range);  // case counts
    d.SetValue(QStringLiteral("kim"), 3);
    int v = 0;
    EXPECT_TRUE(d.TryGetValue(QStringLiteral("kim"), v));
    EXPECT_EQ(v, 3);
    EXPECT_FALSE(d.TryGetValue(QStringLiteral("lee"), v));
    EXPECT_TRUE(d.ContainsValue(3));

    auto* inner = d.LockPointer();
    inner->insert(QStringLiteral("lee"), 4);
    // The lock is held: another thread waits until UnlockPointer.
    std::atomic<bool> got{false};
    std::thread other([&] {
        (void)d.Count();
        got = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(got.load());
    d.UnlockPointer();
    other.join();
    EXPECT_TRUE(got.load());

    QHash<QString, int> copy = d.ItemsCopy();
    d.Clear();
    EXPECT_EQ(copy.size(), 2);
    EXPECT_EQ(d.Count(), 0);
}

TEST(StringObject, ConstructorFillsTypeSubAndData) {
    TNY_dadi_string_object s(3, QStringLiteral("sub"), QStringLiteral("data"));
    EXPECT_EQ(s.typemedia, 3);
    EXPECT_EQ(s.StringSub1, QStringLiteral("sub"));
    EXPECT_EQ(s.StringData, QStringLiteral("data"));
    EXPECT_TRUE(s.StringSub2.isEmpty() && s.StringSub5.isEmpty());
}
