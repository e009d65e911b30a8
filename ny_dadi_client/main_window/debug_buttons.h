// The debug panel's test buttons: developer aids with fixed sample data, shown on the buddy
// card's client only while the debug view is (the memo-log setting lets Ctrl with a left-button
// release toggle it). Nothing else in the client calls them.
//
// Threads: main thread only.
#pragma once

class TFM_main;

// Answers the layout events' show_test_buttons call with the buttons of this window.
void install_debug_buttons(TFM_main& window);
