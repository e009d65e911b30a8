// The process-wide record of built-in keys, published as an immutable snapshot.
#include "core/builtin_keys.h"

#include <mutex>

namespace {

std::mutex& keys_lock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<const TNY_builtin_keys>& keys_slot() {
    static std::shared_ptr<const TNY_builtin_keys> slot =
        std::make_shared<const TNY_builtin_keys>();
    return slot;
}

}  // namespace

std::shared_ptr<const TNY_builtin_keys> builtin_keys() {
    std::lock_guard<std::mutex> guard(keys_lock());
    return keys_slot();
}

void set_builtin_keys(const TNY_builtin_keys& keys) {
    auto next = std::make_shared<const TNY_builtin_keys>(keys);
    std::lock_guard<std::mutex> guard(keys_lock());
    keys_slot() = std::move(next);
}
