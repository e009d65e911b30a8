// The locked first-in-first-out queue between threads, with a clearing guard and add and
// delete events. It owns what it holds; Pop hands ownership to the caller. Any thread.
// Events run on the calling thread after the lock is released.
#pragma once

#include <QString>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

#include "core/log_thread.h"
#include "core/spin_mutex.h"

// The queue's record of which objects it holds: one open-addressed table of addresses (linear
// probing, a removal shifts its followers back), so a check costs a multiply and a probe or
// two, with no allocation once the table is as large as the queue has been since Clear.
class TNY_queued_set {
public:
    // False when the address was there already.
    bool insert(const void* p) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        std::size_t i = home(p);
        while (slots_[i]) {
            if (slots_[i] == p) return false;
            i = (i + 1) & mask_;
        }
        slots_[i] = p;
        ++count_;
        return true;
    }

    // False when the address was not there.
    bool erase(const void* p) {
        if (!count_) return false;
        std::size_t i = home(p);
        while (slots_[i] != p) {
            if (!slots_[i]) return false;
            i = (i + 1) & mask_;
        }
        // Close the gap: a follower moves into it unless its home lies after the gap, up to
        // where it sits (cyclically), since a probe from there would no longer reach it.
        for (std::size_t j = (i + 1) & mask_; slots_[j]; j = (j + 1) & mask_) {
            const std::size_t k = home(slots_[j]);
            const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (stays) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i] = nullptr;
        --count_;
        return true;
    }

    void clear() {
        slots_.clear();
        mask_ = 0;
        shift_ = 64;
        count_ = 0;
    }

private:
    [[nodiscard]] std::size_t home(const void* p) const {
        // Fibonacci hashing: the top bits of the product spread neighbouring heap addresses.
        return std::size_t(
            (std::uint64_t(reinterpret_cast<std::uintptr_t>(p)) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void grow() {
        std::vector<const void*> old;
        old.swap(slots_);
        const std::size_t size = old.empty() ? 16 : 2 * old.size();
        slots_.assign(size, nullptr);
        mask_ = size - 1;
        shift_ = 64;
        for (std::size_t s = size; s > 1; s >>= 1) --shift_;
        count_ = 0;
        for (const void* p : old)
            if (p) insert(p);
    }

    std::vector<const void*> slots_;  // nullptr: a free slot
    std::size_t mask_ = 0;
    int shift_ = 64;
    std::size_t count_ = 0;
};

template <typename T>
class TNY_dadi_queue {
public:
    // check_queued: a push of an item already queued is refused (the queue keeps a record of
    // its items for that). Without it the caller sees to it that an item is queued once, as
    // an owner handing over its only pointer does.
    explicit TNY_dadi_queue(bool check_queued = true) : check_queued_(check_queued) {}
    ~TNY_dadi_queue() { Clear(); }
    TNY_dadi_queue(const TNY_dadi_queue&) = delete;
    TNY_dadi_queue& operator=(const TNY_dadi_queue&) = delete;

    bool Use_free_memory = true;   // Clear frees the items
    std::atomic<bool> Use{false};  // set by the pump while one item runs
    QString LastWorkName;          // main thread only: what the pump runs now

    std::function<void(TNY_dadi_queue*)> AddEvent;     // after every accepted push
    std::function<void(TNY_dadi_queue*)> DeleteEvent;  // after every pop and remove

    // Queues the item at the tail and raises AddEvent. While Clear runs the item is refused
    // and stays with the caller (false). An item already queued is not added twice.
    bool Push(T* item) { return push(item, false); }

    // As Push, but the item goes ahead of every queued one.
    bool PushFront(T* item) { return push(item, true); }

    // Removes and returns the oldest item (empty when none), then raises DeleteEvent, also when
    // the queue was empty. While Clear runs: empty, no event.
    std::unique_ptr<T> Pop() {
        if (clearing_.load()) return {};
        std::unique_ptr<T> item;
        // A consumer polling an empty queue leaves the lock to the producers.
        if (size_.load(std::memory_order_acquire) > 0) {
            std::lock_guard lock(lock_);
            if (!items_.empty()) {
                item.reset(items_.front());
                items_.pop_front();
                if (check_queued_) members_.erase(item.get());
                size_.store(items_.size());
            }
        }
        if (DeleteEvent) DeleteEvent(this);
        return item;
    }

    // Moves the oldest queued items, up to max of them and in their order, to the back of
    // into, and adds their number to into_count before the queue's count drops, so that the
    // two counts together never read short. The caller owns them from then on. While Clear
    // runs: nothing. Raises no event.
    std::size_t TakeOldest(std::deque<T*>& into, std::atomic<std::size_t>& into_count,
                           std::size_t max) {
        if (clearing_.load() || size_.load() == 0) return 0;
        std::lock_guard lock(lock_);
        const std::size_t n = std::min(items_.size(), max);
        if (!n || clearing_.load()) return 0;
        into_count.fetch_add(n);
        const auto end = items_.begin() + std::ptrdiff_t(n);
        if (check_queued_)
            for (auto it = items_.begin(); it != end; ++it) members_.erase(*it);
        if (into.empty() && n == items_.size()) {
            into.swap(items_);
        } else {
            into.insert(into.end(), items_.begin(), end);
            items_.erase(items_.begin(), end);
        }
        size_.store(items_.size());
        return n;
    }

    // Takes that object out of the queue without freeing it (the caller owns it again) and
    // raises DeleteEvent. Returns whether it was queued.
    bool Remove(T* item) {
        if (!item || clearing_.load()) return false;
        bool found = false;
        {
            std::lock_guard lock(lock_);
            if (!check_queued_ || members_.erase(item)) {
                const auto it = std::find(items_.begin(), items_.end(), item);
                if (it != items_.end()) {
                    items_.erase(it);
                    size_.store(items_.size());
                    found = true;
                }
            }
        }
        if (DeleteEvent) DeleteEvent(this);
        return found;
    }

    // Read without the lock (every change writes it under the lock): the workers ask it on
    // each push and each pass, and a count is out of date once the lock is let go anyway.
    // Sequentially consistent with the worker's event: a worker that resets its event and then
    // counts, and a pusher that counts in and then looks at the event, never both miss.
    [[nodiscard]] int Count() const { return int(size_.load()); }

    // Frees (when owning) and drops every queued item, oldest first. Pushes, pops and removes
    // that arrive meanwhile, from other threads or from the items' destructors, are refused.
    void Clear() {
        clearing_.store(true);
        std::deque<T*> taken;
        {
            std::lock_guard lock(lock_);
            taken.swap(items_);
            members_.clear();
            size_.store(0);
        }
        if (Use_free_memory) {
            for (T* item : taken) {
                add_log(QStringLiteral("[TNY_dadi_queue<T>.Destory]...") +
                            QString::fromLatin1(typeid(T).name()),
                        0);
                delete item;
            }
        }
        clearing_.store(false);
    }

    [[nodiscard]] bool Clearing() const { return clearing_.load(); }

private:
    bool push(T* item, bool front) {
        if (!item || clearing_.load()) return false;
        {
            std::lock_guard lock(lock_);
            if (clearing_.load()) return false;
            if (!check_queued_ || members_.insert(item)) {
                front ? items_.push_front(item) : items_.push_back(item);
                size_.store(items_.size());
            }
        }
        if (AddEvent) AddEvent(this);
        return true;
    }

    // Held for a few steps only, by pushers and the popping worker at once.
    const bool check_queued_;
    mutable TNY_spin_mutex lock_;
    std::deque<T*> items_;
    TNY_queued_set members_;            // what items_ holds, under lock_
    std::atomic<std::size_t> size_{0};  // items_.size(), written under lock_
    std::atomic<bool> clearing_{false};
};
