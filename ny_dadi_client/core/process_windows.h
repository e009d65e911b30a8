// The windows of other programs on the X display: finding a program's top-level window by its
// title, and bringing it back and to the front. The walk reads the window tree of the X server
// (libX11, loaded at run time) and tells windows apart by their _NET_WM_PID and title, as
// every toolkit program (ours included) sets them. Without a display nothing is found.
//
// Threads: main thread (the calls wait on the X server, at most the walk's time limit).
#pragma once

#include <QString>
#include <QtGlobal>

// An X window id; 0 for none.
using TNY_x_window = quint64;

// The first window, in a depth-first walk from the root, that belongs to the process
// find_process_id(exe_text) gives and whose trimmed title equals caption exactly; 0 when the
// program does not run, nothing matches or the walk took more than 4,999 ms.
[[nodiscard]] TNY_x_window find_window_of_process(const QString& exe_text, const QString& caption);
// find_window_of_process, then, when found and restore is set, restore_and_focus_x_window.
TNY_x_window find_process_window(const QString& exe_text, const QString& caption, bool restore);
// Maps a minimised (iconic) or unmapped window again and asks the window manager to activate
// it (raising it and giving it the input focus when no window manager runs). False when the
// window is gone or there is no display.
bool restore_and_focus_x_window(TNY_x_window window);
// The window is mapped and not minimised (tests and callers that check the outcome).
[[nodiscard]] bool is_x_window_shown(TNY_x_window window);
