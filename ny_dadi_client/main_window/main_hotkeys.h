// The main window's application-wide keys beside its shortcut menu: Ctrl+F the person search,
// Alt+X quit, Alt+N log out, Ctrl+R reply to the selected memo, Ctrl+F2/F3 the dimming frame,
// Ctrl+L lock mode and Ctrl+T the dial pad. They act while the main window is the active window;
// F10 and every other key pass on untouched.
//
// Threads: main thread only.
#pragma once

class QKeyEvent;
class TFM_main;

// Once, after the main commands are composed; the filter lives as long as the window.
void wire_main_hotkeys(TFM_main& window);
// The key's command when the key is one of the window's; true when the key was handled.
bool PL_main_hot_key(TFM_main& window, const QKeyEvent& key);
