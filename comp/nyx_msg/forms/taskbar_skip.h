// Keeping a window out of the desktop's taskbar and pager. Qt has no flag for it on X11: tool
// windows still show in the panels that list utility windows, so an alert would add a taskbar
// button at every arrival. The window is marked with the window manager's skip states while it
// is not mapped yet (the platform plug-in merges its own states with them at the map), and the
// window manager is asked for them once it is mapped: a window hidden and shown again at once
// is mapped anew before the window manager has let go of it, and the release drops the
// states it read.
#pragma once

class QWidget;

// Adds the skip-taskbar and skip-pager states to the window's native window; called just
// before it is mapped (its show event). False without an X display (the offscreen platform,
// Wayland), where nothing is done.
bool keep_off_taskbar(QWidget* window);

// Asks the window manager for the same states on the shown (mapped) window. False without an X
// display or when the window is hidden.
bool ask_off_taskbar(QWidget* window);

// Both, for a window about to be shown (its show event): marked now, asked once the event loop
// runs (the window is mapped by then).
void skip_taskbar_at_show(QWidget* window);

// Keeps a window that is no form of the program's (a control's pop-up) off the taskbar at every
// show, as a form with no_taskbar_button is.
void keep_off_taskbar_at_every_show(QWidget* window);
