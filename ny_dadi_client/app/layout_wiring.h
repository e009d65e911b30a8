// The main window's buddy-card layout joined to the parts that own its lists: the chat tab's
// room trees and chat pane take the places of the layout's chat card and right chat card, the
// layout's calls reach the chat tab, the buddy tree, the person search and the notices, and the
// main card's arrangement builds the title-area tab rows and opens the start tab.
//
// Threads: main thread only.
#pragma once

class TFM_main;
class TNY_main_layout;

// After compose_main_dispatch and compose_chat_tab; once.
void compose_main_layout(TFM_main& window);
// Before release_chat_tab: the chat tab's controls go back into its own card (which it frees)
// and the layout's calls are emptied.
void release_main_layout();
// The title-area tab rows from the settings, in the order the first connection builds them: the
// organisation tabs, their labels, the chat tabs and the memo tabs.
void build_tab_bars(TNY_main_layout& m);
// The start tab: 0 the organisation tabs, 1 chat, 10 memos; behind the login and lock cards
// only the tab's kind changes.
void change_main_tab(TFM_main& window, int tab);
