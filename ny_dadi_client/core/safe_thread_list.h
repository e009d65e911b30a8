// The locked list that hands objects between threads. It owns its items unless UseFreeObject is
// cleared: deleting, clearing and destroying free them; Pop hands ownership to the caller.
// Every operation takes the list's re-entrant lock; any thread. The item pointers sit in a deque;
// a list that never takes items from its head may keep them in a vector (Pop and PopMany are then
// not available).
#pragma once

#include <QString>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "core/log_thread.h"
#include "core/safe_thread_list_fwd.h"

template <typename T, typename Container>
class TNY_dadi_safe_thread_list {
public:
    using Items = Container;

    TNY_dadi_safe_thread_list() = default;
    ~TNY_dadi_safe_thread_list() { clear_object(); }
    TNY_dadi_safe_thread_list(const TNY_dadi_safe_thread_list&) = delete;
    TNY_dadi_safe_thread_list& operator=(const TNY_dadi_safe_thread_list&) = delete;

    // The list frees its items (set it before the list is shared between threads).
    bool UseFreeObject = true;
    // Raised, when set, after Pop takes an item ("Pop...") and after delete frees one
    // ("Delete"), on the calling thread and outside the lock.
    std::function<void(TNY_dadi_safe_thread_list*, const QString&)> OnDisplay;

    [[nodiscard]] int Count() const {
        std::lock_guard lock(lock_);
        return int(items_.size());
    }

    // Adds the item at the tail. A null item or one already in the list is not added again;
    // returns whether the list holds the item afterwards.
    bool Push(T* item) {
        if (!item) return false;
        std::lock_guard lock(lock_);
        index_members();
        if (members_.insert(item).second) {
            items_.push_back(item);
            ++revision_;
        }
        return true;
    }

    // Adds an item just made, which no list holds yet, at the tail: no check for a second
    // entry, and the membership set is brought up to date only when something asks it.
    // Lists filled by the thousand (rows of fields) save a set entry per item.
    void PushNew(T* item) {
        if (!item) return;
        std::lock_guard lock(lock_);
        push_new_locked(item);
    }

    // Removes and returns the head item; empty when the list is empty.
    std::unique_ptr<T> Pop() {
        std::unique_ptr<T> item;
        {
            std::lock_guard lock(lock_);
            if (items_.empty()) return item;
            item.reset(items_.front());
            items_.pop_front();
            ++revision_;
            if (!members_stale_) members_.erase(item.get());
        }
        if (OnDisplay) OnDisplay(this, QStringLiteral("Pop..."));
        return item;
    }

    // Removes and returns up to max items from the head, in order, under one lock.
    std::vector<std::unique_ptr<T>> PopMany(size_t max) {
        std::vector<std::unique_ptr<T>> out;
        std::lock_guard lock(lock_);
        while (!items_.empty() && out.size() < max) {
            out.emplace_back(items_.front());
            if (!members_stale_) members_.erase(items_.front());
            items_.pop_front();
            ++revision_;
        }
        return out;
    }

    std::unique_ptr<T> Pop_tail() {
        std::lock_guard lock(lock_);
        if (items_.empty()) return {};
        std::unique_ptr<T> item(items_.back());
        items_.pop_back();
        ++revision_;
        if (!members_stale_) members_.erase(item.get());
        return item;
    }

    // The item when that very object is in the list, else null.
    [[nodiscard]] T* find(const T* item) const {
        std::lock_guard lock(lock_);
        index_members();
        return members_.count(const_cast<T*>(item)) ? const_cast<T*>(item) : nullptr;
    }

    // Removes that object from the list and frees it when the list owns its items. An item not
    // in the list is left alone (and not freed).
    void delete_item(T* item) {
        bool removed = false;
        {
            std::lock_guard lock(lock_);
            index_members();
            if (!members_.erase(item)) return;
            items_.erase(std::find(items_.begin(), items_.end(), item));
            ++revision_;
            removed = true;
        }
        if (removed && UseFreeObject) {
            delete item;
            add_log(QStringLiteral("[TNY_dadi_safe_thread_list<T>.delete] freed"), 0);
            if (OnDisplay) OnDisplay(this, QStringLiteral("Delete"));
        }
    }

    void delete_list(const std::vector<T*>& items) {
        for (T* item : items) delete_item(item);
    }

    // Frees every item when the list owns them, then empties the list.
    void clear_object() {
        // Freed outside the lock; a list that owns nothing takes no copy (rows clear often).
        std::vector<T*> taken;
        {
            std::lock_guard lock(lock_);
            if (UseFreeObject) taken.assign(items_.begin(), items_.end());
            items_.clear();
            ++revision_;
            members_.clear();
            members_stale_ = false;
        }
        for (T* item : taken) delete item;
    }

    // Sorts the items in place with the given less-than.
    void sort(const std::function<bool(const T&, const T&)>& less) {
        std::lock_guard lock(lock_);
        ++revision_;
        std::stable_sort(items_.begin(), items_.end(),
                         [&](const T* a, const T* b) { return less(*a, *b); });
    }

    // Runs fn with the items while holding the lock; fn must not keep the pointers past the
    // call unless the list does not free them meanwhile.
    template <typename Fn>
    auto with_locked(Fn&& fn) const {
        std::lock_guard lock(lock_);
        return fn(static_cast<const Items&>(items_));
    }

    // A copy of the item pointers, for a caller that holds the items alive by other means.
    [[nodiscard]] std::vector<T*> snapshot() const {
        std::lock_guard lock(lock_);
        return {items_.begin(), items_.end()};
    }

protected:
    // PushNew for a caller that already holds the lock (inside with_locked).
    void push_new_locked(T* item) {
        items_.push_back(item);
        ++revision_;
        members_stale_ = true;
    }
    // Counts every change of the items (each item added counts one, any other change at least
    // one), so that a caller holding the lock can tell that only items were added at the tail
    // since it last looked: the revision then grew by as much as the count.
    [[nodiscard]] quint64 revision_locked() const { return revision_; }
    // Room for n more items without a new allocation, where the container offers it (growing at
    // least twofold, so repeated calls stay cheap); the caller holds the lock.
    void reserve_locked(size_t n) {
        if constexpr (requires(Items & c) { c.reserve(n); }) {
            if (items_.capacity() - items_.size() < n)
                items_.reserve(std::max(items_.size() + n, 2 * items_.capacity()));
        }
    }

private:
    // Brings the membership set up to date after PushNew; the caller holds the lock.
    void index_members() const {
        if (!members_stale_) return;
        members_.clear();
        members_.insert(items_.begin(), items_.end());
        members_stale_ = false;
    }

    mutable std::recursive_mutex lock_;
    Items items_;
    mutable std::unordered_set<T*> members_;  // the items, for the checks; see PushNew
    mutable bool members_stale_ = false;
    quint64 revision_ = 0;
};

// Frees every object of the list, from the last to the first, and empties it.
template <typename T>
void free_list_objects(std::vector<T*>& items) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) delete *it;
    items.clear();
}
