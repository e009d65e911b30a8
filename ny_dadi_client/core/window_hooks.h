// What the code below the windows asks of them without knowing them: the busy cursor while a
// server request runs. The window library installs the hook at start-up; until then the calls
// only keep their state, so servers and tests run without windows.
//
// Threads: main thread only.
#pragma once

#include <functional>

// Shows (true) or restores (false) the busy cursor on the screen.
using TNY_busy_cursor_hook = std::function<void(bool busy)>;
void set_busy_cursor_hook(TNY_busy_cursor_hook hook);

// Shows the busy cursor, or the default one. Showing it again while it shows, or restoring
// it while it does not show, does nothing.
void set_busy_cursor(bool busy);
[[nodiscard]] bool busy_cursor_shown();

// Shows the busy cursor for the life of the object, restoring it at the end unless it was
// already shown before (an outer request keeps its cursor).
class TNY_busy_cursor_scope {
public:
    TNY_busy_cursor_scope() : was_shown_(busy_cursor_shown()) { set_busy_cursor(true); }
    ~TNY_busy_cursor_scope() {
        if (!was_shown_) set_busy_cursor(false);
    }
    TNY_busy_cursor_scope(const TNY_busy_cursor_scope&) = delete;
    TNY_busy_cursor_scope& operator=(const TNY_busy_cursor_scope&) = delete;

private:
    bool was_shown_;
};
