// The main window's notice card: made when app/ assembles the main window over the layout's
// notice card, its calls filled from the program's call sets, the layout's notice buttons and
// the memo pane pointed at it.
#pragma once

#include "main_window/main_parts.h"  // main_notice_tab()

class TFM_main;
class TNY_notice_tab;

// Makes the notice card's tab (once) and wires it; after compose_message_tab.
TNY_notice_tab* compose_notice_tab(TFM_main& window);
// Frees the tab before the main window goes.
void release_notice_tab();
