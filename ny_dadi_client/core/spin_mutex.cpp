// The sleeping half of the short-hold lock, on the kernel's futex: a sleeper waits while the
// word still reads "waited for", and an unlock that finds that value wakes one.
#include "core/spin_mutex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int* futex_word(std::atomic<int>& a) {
    static_assert(sizeof(std::atomic<int>) == sizeof(int));
    return reinterpret_cast<int*>(&a);
}

}  // namespace

void TNY_spin_mutex::lock_waiting() {
    // Whoever takes the lock from here leaves it marked, so its unlock wakes the next sleeper.
    while (state_.exchange(kWaited, std::memory_order_acquire) != kFree)
        syscall(SYS_futex, futex_word(state_), FUTEX_WAIT_PRIVATE, kWaited, nullptr, nullptr, 0);
}

void TNY_spin_mutex::wake_one() {
    syscall(SYS_futex, futex_word(state_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
