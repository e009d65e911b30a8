// TNY_call: one call of a call set (the structs of calls that the window layer installs at
// start-up). It holds a std::function and the call's name. Testing an unset call, which a
// caller does right before it skips the call or answers a default, logs
// "unset call: <set>.<call>" once per process, so a missing wire shows in the log of a run;
// calling it unset logs the same and returns a value-initialised result instead of throwing.
// is_set() tests without logging, for code that fills a call only when nobody did.
//
// Copying a call set copies each call with its name; assigning one call to another takes only
// the function, so a call keeps its own name.
//
// Threads: as the std::function it holds; the once-only log is safe from any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

class QString;

// Logs "unset call: <set>.<call>" (type 3) the first time it is asked for that name, and tells
// the observer, if one is set. Safe from any thread.
void note_unset_call(const char* set, const char* call);
// Receives "<set>.<call>" of each unset call on its first report (the scripted demo fails on
// those its windows should answer). Set once at start-up, before other threads run.
void set_unset_call_observer(std::function<void(const QString& name)> observer);

template <class Sig>
class TNY_call;

template <class R, class... A>
class TNY_call<R(A...)> {
public:
    using function_type = std::function<R(A...)>;

    TNY_call() = default;
    constexpr TNY_call(const char* set, const char* call) : set_(set), call_(call) {}
    TNY_call(const TNY_call& other) : f_(other.f_), set_(other.set_), call_(other.call_) {}
    TNY_call(TNY_call&& other) noexcept
        : f_(std::move(other.f_)), set_(other.set_), call_(other.call_) {}
    // From any callable (a lambda, a std::function): an unnamed call.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TNY_call> &&
                                                std::is_constructible_v<function_type, F>>>
    TNY_call(F&& f) : f_(std::forward<F>(f)) {}  // NOLINT: converts as std::function does

    TNY_call& operator=(const TNY_call& other) {
        f_ = other.f_;
        return *this;
    }
    TNY_call& operator=(TNY_call&& other) noexcept {
        f_ = std::move(other.f_);
        return *this;
    }
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TNY_call> &&
                                                std::is_constructible_v<function_type, F>>>
    TNY_call& operator=(F&& f) {
        f_ = std::forward<F>(f);
        return *this;
    }
    TNY_call& operator=(std::nullptr_t) {
        f_ = nullptr;
        return *this;
    }

    // Whether the call is set; an unset call is reported (once) as skipped.
    explicit operator bool() const {
        if (f_) return true;
        report();
        return false;
    }
    [[nodiscard]] bool is_set() const { return static_cast<bool>(f_); }

    R operator()(A... args) const {
        if (!f_) {
            report();
            if constexpr (!std::is_void_v<R>)
                return R();
            else
                return;
        }
        return f_(std::forward<A>(args)...);
    }

    // The function itself, for code that takes a std::function.
    [[nodiscard]] const function_type& function() const { return f_; }
    operator const function_type&() const { return f_; }  // NOLINT: hands on the function

    friend bool operator==(const TNY_call& c, std::nullptr_t) { return !c; }
    friend bool operator!=(const TNY_call& c, std::nullptr_t) { return static_cast<bool>(c); }

private:
    void report() const {
        if (!call_ || reported_.exchange(true, std::memory_order_relaxed)) return;
        note_unset_call(set_, call_);
    }

    function_type f_;
    const char* set_ = nullptr;
    const char* call_ = nullptr;
    mutable std::atomic<bool> reported_{false};
};
