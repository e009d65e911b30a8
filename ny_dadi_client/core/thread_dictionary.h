// The locked dictionary behind the user registry. Keys compare exactly (texts case-sensitive);
// it does not own its values. Every operation takes the re-entrant lock; any thread.
#pragma once

#include <QHash>

#include <mutex>
#include <stdexcept>

template <typename TKey, typename TValue>
class TNYThreadDictionary {
public:
    // Adds the pair; a key already present throws std::invalid_argument.
    void Add(const TKey& key, const TValue& value) {
        std::lock_guard lock(lock_);
        if (map_.contains(key)) throw std::invalid_argument("duplicate key");
        map_.insert(key, value);
    }
    void Remove(const TKey& key) {
        std::lock_guard lock(lock_);
        map_.remove(key);
    }
    void Clear() {
        std::lock_guard lock(lock_);
        map_.clear();
    }
    // Replaces the value of a present key; an absent key throws std::out_of_range.
    void SetValue(const TKey& key, const TValue& value) {
        std::lock_guard lock(lock_);
        auto it = map_.find(key);
        if (it == map_.end()) throw std::out_of_range("key not found");
        *it = value;
    }
    bool TryGetValue(const TKey& key, TValue& value) const {
        std::lock_guard lock(lock_);
        auto it = map_.constFind(key);
        if (it == map_.cend()) return false;
        value = *it;
        return true;
    }
    [[nodiscard]] bool ContainsKey(const TKey& key) const {
        std::lock_guard lock(lock_);
        return map_.contains(key);
    }
    [[nodiscard]] bool ContainsValue(const TValue& value) const {
        std::lock_guard lock(lock_);
        for (const auto& v : map_)
            if (v == value) return true;
        return false;
    }
    [[nodiscard]] int Count() const {
        std::lock_guard lock(lock_);
        return int(map_.size());
    }
    [[nodiscard]] QHash<TKey, TValue> ItemsCopy() const {
        std::lock_guard lock(lock_);
        return map_;
    }
    // Takes the lock and hands out the inner map; always paired with UnlockPointer.
    QHash<TKey, TValue>* LockPointer() {
        lock_.lock();
        return &map_;
    }
    void UnlockPointer() { lock_.unlock(); }

private:
    mutable std::recursive_mutex lock_;
    QHash<TKey, TValue> map_;
};
