// The compose window's call set and the popup flags.
#include "memo/memo_window_calls.h"

namespace {
TNY_memo_window_calls g_calls;
bool g_picker_open = false;
bool g_picker_escape_guard = false;
}  // namespace

void set_memo_window_calls(const TNY_memo_window_calls& calls) {
    g_calls = calls;
}

TNY_memo_window_calls& memo_window_calls() {
    return g_calls;
}

bool& picker_open() {
    return g_picker_open;
}

bool& picker_escape_guard() {
    return g_picker_escape_guard;
}
