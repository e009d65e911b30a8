// The main window's phone tab: made when app/ assembles the main window over the layout's
// call tree and phone pane, its calls filled from the program's call sets, and the layout's
// call-list calls pointed at it.
#pragma once

class TFM_main;
class TNY_phone_tab;

// Makes the phone tab (once) and wires it; after compose_main_layout.
TNY_phone_tab* compose_phone_tab(TFM_main& window);
// The phone tab of the running main window; null before compose_phone_tab.
[[nodiscard]] TNY_phone_tab* main_phone_tab();
// Frees the tab before the main window goes.
void release_phone_tab();
