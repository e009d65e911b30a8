// The settings window's calls that reach the main window: the profile save, the answer
// commands, the phone apply's forwarding state, the restart, the connection test, the buddy
// requests and the function bar's rebuild.
//
// Threads: main thread only.
#pragma once

class TFM_main;

void install_setup_wiring(TFM_main& window);
void release_setup_wiring();
