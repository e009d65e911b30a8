// The busy-cursor state and its window hook.
#include "core/window_hooks.h"

namespace {

TNY_busy_cursor_hook g_hook;
bool g_shown = false;

}  // namespace

void set_busy_cursor_hook(TNY_busy_cursor_hook hook) {
    g_hook = std::move(hook);
}

void set_busy_cursor(bool busy) {
    if (busy == g_shown) return;
    g_shown = busy;
    if (g_hook) g_hook(busy);
}

bool busy_cursor_shown() {
    return g_shown;
}
