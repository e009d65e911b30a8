// The locked first-in-first-out queue between threads, with a clearing guard and add and
// delete events. It owns what it holds; Pop hands ownership to the caller. Any thread.
// Events run on the calling thread after the lock is released.
#pragma once

#include <QString>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <typeinfo>
#include <unordered_set>

#include "core/log_thread.h"

template <typename T>
class TNY_dadi_queue {
public:
    TNY_dadi_queue() = default;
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
        {
            std::lock_guard lock(lock_);
            if (!items_.empty()) {
                item.reset(items_.front());
                items_.pop_front();
                members_.erase(item.get());
            }
        }
        if (DeleteEvent) DeleteEvent(this);
        return item;
    }

    // Takes that object out of the queue without freeing it (the caller owns it again) and
    // raises DeleteEvent. Returns whether it was queued.
    bool Remove(T* item) {
        if (!item || clearing_.load()) return false;
        bool found = false;
        {
            std::lock_guard lock(lock_);
            if (members_.erase(item)) {
                for (auto it = items_.begin(); it != items_.end(); ++it)
                    if (*it == item) {
                        items_.erase(it);
                        break;
                    }
                found = true;
            }
        }
        if (DeleteEvent) DeleteEvent(this);
        return found;
    }

    [[nodiscard]] int Count() const {
        std::lock_guard lock(lock_);
        return int(items_.size());
    }

    // Frees (when owning) and drops every queued item, oldest first. Pushes, pops and removes
    // that arrive meanwhile, from other threads or from the items' destructors, are refused.
    void Clear() {
        clearing_.store(true);
        std::deque<T*> taken;
        {
            std::lock_guard lock(lock_);
            taken.swap(items_);
            members_.clear();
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
            if (members_.insert(item).second)
                front ? items_.push_front(item) : items_.push_back(item);
        }
        if (AddEvent) AddEvent(this);
        return true;
    }

    mutable std::mutex lock_;
    std::deque<T*> items_;
    // The set's nodes come from a pool (used under lock_ only), so a push and a pop cost no
    // allocation once the queue has been that long.
    std::pmr::unsynchronized_pool_resource pool_;
    std::pmr::unordered_set<T*> members_{&pool_};
    std::atomic<bool> clearing_{false};
};
