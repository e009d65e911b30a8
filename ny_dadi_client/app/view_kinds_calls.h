// What the list popup of view kinds asks of the main window's services: who read a memo, the
// person server's user records and showing a saved file in its folder.
#pragma once

#include <QString>

// Installs the popup's calls. Main thread, once at start; the popups are ended by
// close_view_kinds_pickers before the main window goes.
void install_view_kinds_calls();

// Shows the file selected in the desktop's file manager, else opens its folder. True when
// either was started. Main thread.
bool show_file_in_folder(const QString& file);
