// The main window's look steps as the running program fills them: the skin folders the
// pictures come from, then the window's own pictures and texts.
//
// Threads: main thread only.
#pragma once

// Fills the picture and text steps of the main window's look (before the window is made).
void install_main_look_calls();
