// The main window's smaller call sets joined to the parts that answer them: the buddy tree's
// view calls, the trees' wait and notice, the own-state button, the first-connect set-up, the
// login balloon, the background fetch of the link count, the message box's release after an
// error, the list views' kinds, the button bars' rebuild, the chat lists' orders, the rooms'
// question whether the NS client reconnects and the settings window's own entry and focus window.
//
// Threads: main thread only.
#pragma once

class TFM_main;

// Before the main window is made: the calls its creation already makes (the login controls,
// the start tab), answered through the main window once it exists.
void install_main_window_calls();
// After the parts are composed; release before they go.
void compose_main_calls(TFM_main& window);
void release_main_calls();
