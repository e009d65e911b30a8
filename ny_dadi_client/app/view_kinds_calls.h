// What the list popup of view kinds asks of the main window's services: who read a memo and
// the person server's user records.
#pragma once

// Installs the popup's calls. Main thread, once at start; the popups are ended by
// close_view_kinds_pickers before the main window goes.
void install_view_kinds_calls();
