// The main window's notice card: made when app/ assembles the main window over the layout's
// notice card, its calls filled from the program's call sets, the layout's notice buttons and
// the memo pane pointed at it.
#pragma once

class TFM_main;
class TNY_notice_tab;

// Makes the notice card's tab (once) and wires it; after compose_message_tab.
TNY_notice_tab* compose_notice_tab(TFM_main& window);
// The notice tab of the running main window; null before compose_notice_tab.
[[nodiscard]] TNY_notice_tab* main_notice_tab();
// Frees the tab before the main window goes.
void release_notice_tab();
