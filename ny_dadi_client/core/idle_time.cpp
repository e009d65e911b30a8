// Idle time and lock state: the X screen-saver extension, and input counted by our windows.
//
// libX11 and libXss are opened with dlopen, so the client (and every test program linking
// core) runs where they are missing and no display is needed at build time.
#include "core/idle_time.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

// Last: Xlib's macros (Status, None, Bool) would clash with headers included after it.
#include <X11/extensions/scrnsaver.h>

namespace {

// Stands in for the last input until a window reports one, so a fresh process counts idle time
// from its start.
const std::int64_t g_start_ms = steady_ms();
// Negative means no input noted yet.
std::atomic<std::int64_t> g_last_input_ms{-1};
std::atomic<bool> g_desktop_locked{false};

// Guards the pointer only; questions to the source run outside it, on a shared_ptr copy.
std::mutex g_source_lock;
std::shared_ptr<TNY_idle_source> g_source;

}  // namespace

std::int64_t steady_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void note_user_input() {
    // Relaxed order is enough, as no other data is published with this value.
    g_last_input_ms.store(steady_ms(), std::memory_order_relaxed);
}

std::int64_t last_user_input_ms() {
    const std::int64_t t = g_last_input_ms.load(std::memory_order_relaxed);
    return t < 0 ? g_start_ms : t;
}

void set_desktop_locked(bool locked) {
    g_desktop_locked.store(locked);
}

std::int64_t TNY_input_idle_source::idle_seconds() {
    return idle_milliseconds() / 1000;
}

std::int64_t TNY_input_idle_source::idle_milliseconds() {
    // note_user_input() stamps with steady_ms() whatever clock_ is, so a replaced clock must count
    // on the same time base. An input noted after the clock was read gives a negative difference:
    // 5000 - 5003 becomes 0.
    const std::int64_t ms = clock_() - last_user_input_ms();
    return ms > 0 ? ms : 0;
}

bool TNY_input_idle_source::desktop_locked() {
    return g_desktop_locked.load();
}

struct TNY_x_idle_source::X {
    using OpenDisplay = Display* (*)(const char*);
    using CloseDisplay = int (*)(Display*);
    using DefaultRoot = Window (*)(Display*);
    using QueryExtension = int (*)(Display*, int*, int*);
    using AllocInfo = XScreenSaverInfo* (*)();
    using QueryInfo = int (*)(Display*, Drawable, XScreenSaverInfo*);
    using Free = int (*)(void*);

    void* x11 = nullptr;
    void* xss = nullptr;
    CloseDisplay close_display = nullptr;
    QueryInfo query_info = nullptr;
    Free free_fn = nullptr;
    Display* display = nullptr;
    Window root = 0;
    XScreenSaverInfo* info = nullptr;
    std::mutex lock;  // Xlib calls on one display are not safe from two threads at once

    bool open(const QString& name) {
        x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        xss = ::dlopen("libXss.so.1", RTLD_NOW | RTLD_LOCAL);
        // Any early return here leaves a partly filled object; the destructor releases just what
        // was set.
        if (!x11 || !xss) return false;
        auto open_display = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
        close_display = reinterpret_cast<CloseDisplay>(::dlsym(x11, "XCloseDisplay"));
        auto default_root = reinterpret_cast<DefaultRoot>(::dlsym(x11, "XDefaultRootWindow"));
        free_fn = reinterpret_cast<Free>(::dlsym(x11, "XFree"));
        auto query_ext =
            reinterpret_cast<QueryExtension>(::dlsym(xss, "XScreenSaverQueryExtension"));
        auto alloc_info = reinterpret_cast<AllocInfo>(::dlsym(xss, "XScreenSaverAllocInfo"));
        query_info = reinterpret_cast<QueryInfo>(::dlsym(xss, "XScreenSaverQueryInfo"));
        if (!open_display || !close_display || !default_root || !free_fn || !query_ext ||
            !alloc_info || !query_info)
            return false;
        // Kept in a variable because open_display reads its buffer. A null name makes Xlib use
        // $DISPLAY.
        const QByteArray n = name.toLocal8Bit();
        display = open_display(name.isEmpty() ? nullptr : n.constData());
        if (!display) return false;
        int event_base = 0, error_base = 0;
        if (!query_ext(display, &event_base, &error_base)) return false;
        root = default_root(display);
        info = alloc_info();
        return info != nullptr;
    }

    // One answer of the server, or false when it gives none.
    bool query(unsigned long* idle_ms, int* state) {
        // Covers the copying too: info is one buffer that the next query overwrites.
        std::lock_guard g(lock);
        if (!query_info(display, root, info)) return false;
        *idle_ms = info->idle;
        *state = info->state;
        return true;
    }

    // The order matters: XFree and XCloseDisplay live in libX11, and closing the display can run
    // libXss's clean-up hook, so both libraries must still be loaded.
    ~X() {
        if (info && free_fn) free_fn(info);
        if (display && close_display) close_display(display);
        if (xss) ::dlclose(xss);
        if (x11) ::dlclose(x11);
    }
};

TNY_x_idle_source::TNY_x_idle_source(const QString& display_name, TNY_tick_clock clock)
    : fallback_(std::move(clock)) {
    auto x = std::make_unique<X>();
    // A failed open is not tried again: x_ stays null and this source answers from the fallback
    // for its whole life.
    if (x->open(display_name)) x_ = std::move(x);
}

// Defined here because unique_ptr needs the complete X to delete it.
TNY_x_idle_source::~TNY_x_idle_source() = default;

bool TNY_x_idle_source::uses_x() const {
    return x_ != nullptr;
}

std::int64_t TNY_x_idle_source::idle_seconds() {
    return idle_milliseconds() / 1000;
}

std::int64_t TNY_x_idle_source::idle_milliseconds() {
    unsigned long ms = 0;
    int state = 0;
    // A single failed query also falls through to the fallback, for that call alone.
    if (x_ && x_->query(&ms, &state)) return std::int64_t(ms);
    return fallback_.idle_milliseconds();
}

bool TNY_x_idle_source::screen_saver_active() {
    unsigned long ms = 0;
    int state = 0;
    return x_ && x_->query(&ms, &state) && state == ScreenSaverOn;
}

bool TNY_x_idle_source::desktop_locked() {
    // The lock state comes from set_desktop_locked() even when X answers.
    return fallback_.desktop_locked();
}

std::shared_ptr<TNY_idle_source> idle_source() {
    std::lock_guard g(g_source_lock);
    // Made under the lock, so simultaneous first callers share one source; they wait while its
    // display is opened.
    if (!g_source) g_source = std::make_shared<TNY_x_idle_source>();
    return g_source;
}

void set_idle_source(std::shared_ptr<TNY_idle_source> source) {
    std::lock_guard g(g_source_lock);
    // The old source may be destroyed here with the lock held, so its destructor must not call
    // idle_source().
    g_source = std::move(source);
}

std::int64_t idle_seconds() {
    // The returned shared_ptr keeps the source alive through the call, even if another thread
    // replaces it.
    return idle_source()->idle_seconds();
}

std::uint32_t idle_msec() {
    const std::int64_t ms = idle_source()->idle_milliseconds();
    if (ms <= 0) return 0;
    // Stops at the maximum, about 49.7 days; a plain cast would turn 4294967296 ms into 0, as if
    // the user had just typed.
    return ms > std::int64_t(UINT32_MAX) ? UINT32_MAX : std::uint32_t(ms);
}
bool is_screen_saver_running() {
    return idle_source()->screen_saver_active();
}
bool is_desktop_locked() {
    return idle_source()->desktop_locked();
}
