// The main window's chat tab: made when app/ assembles the main window, its card placed in the
// tab card, its calls filled from the program's call sets and its work message registered.
#pragma once

class TFM_main;
class TNY_chat_tab;

// Makes the chat tab of the main window (owned by the window) and wires it; once.
TNY_chat_tab* compose_chat_tab(TFM_main& window);
// Frees the chat tab and its card before the main window goes (its rooms' rows first).
void release_chat_tab();
// The chat tab of the running main window; null before compose_chat_tab.
[[nodiscard]] TNY_chat_tab* main_chat_tab();
