// The main window's commands joined to the windows they open: the person trees' clicks and
// keys and their person menu (chat, memo, profile, groups), the main and settings menus
// (settings window, logout, close), the function bar's settings button and the caption's
// menu button, and the selected-users bar that the trees fill.
//
// Threads: main thread only.
#pragma once

#include <QString>

class TFM_main;
class TOnTreeviewWidget;

// After compose_main_layout; once.
void compose_main_commands(TFM_main& window);
// Before the layout is released: the trees are unhooked and the calls emptied.
void release_main_commands();

// The "|" ids of the people chosen in the tree: its multi-selection, else its selected row;
// a group row gives its people. Empty for none.
// org_by_server off: only the people the organisation tree shows (drags and drops).
[[nodiscard]] QString selected_user_ids(TOnTreeviewWidget* tree, bool org_by_server = true);
