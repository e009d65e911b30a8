// The main window's chat tab: made when app/ assembles the main window, its card placed in the
// tab card, its calls filled from the program's call sets and its work message registered.
#pragma once

#include "main_window/main_parts.h"  // main_chat_tab()

class TFM_main;
class TNY_chat_tab;

// Makes the chat tab of the main window (owned by the window) and wires it; once.
TNY_chat_tab* compose_chat_tab(TFM_main& window);
// Frees the chat tab and its card before the main window goes (its rooms' rows first).
void release_chat_tab();
