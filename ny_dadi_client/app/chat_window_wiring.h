// What the chat handlers, the user picker and the picture worker ask of the main window, the
// chat tab and the chat room windows, filled from the running program's parts.
#pragma once

class TFM_main;

// Main thread, after the start steps (the picture queue exists) and before the chat tab.
void install_chat_window_wiring(TFM_main& window);
// Clears what install filled; deferred picture work still queued then does nothing.
void release_chat_window_wiring();
