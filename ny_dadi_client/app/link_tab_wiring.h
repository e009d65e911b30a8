// The main window's alert tab: made when app/ assembles the main window over the layout's
// link-alert tree and alert pane, its calls filled from the program's call sets, and the
// layout's link-list calls pointed at it.
#pragma once

class TFM_main;
class TNY_link_tab;

// Makes the alert tab (once) and wires it; after compose_message_tab.
TNY_link_tab* compose_link_tab(TFM_main& window);
// The alert tab of the running main window; null before compose_link_tab.
[[nodiscard]] TNY_link_tab* main_link_tab();
// Frees the tab before the main window goes.
void release_link_tab();
