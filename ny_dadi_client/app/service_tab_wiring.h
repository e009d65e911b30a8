// The main window's service tab: its tree filled from the service buttons whenever a button
// package arrives, the tab's card shown by the service button of the function bar, and the
// rows' pages opened through the program's openers.
#pragma once

class TFM_main;
class TNY_service_tab;

// Makes the tab (once) over the layout's service tree and wires it; after the layout and the
// notification connection.
TNY_service_tab* compose_service_tab(TFM_main& window);
// Shows the service card with its tree (the service button of the function bar).
void show_service_tab(TFM_main& window);
// The tab of the running main window; null before compose_service_tab.
[[nodiscard]] TNY_service_tab* main_service_tab();
// Frees the tab before the main window goes.
void release_service_tab();
