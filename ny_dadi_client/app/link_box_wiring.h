// The link box joined to the running program: its calls answered by the main window's person
// search, system filter, notification connection and popups; the link function button opens it
// when the setting asks for the box; the server's read and delete confirmations reload it.
#pragma once

class TFM_main;

// Main thread, after the function-button calls are installed.
void install_link_box_wiring(TFM_main& window);
// Undoes install; an open box is closed.
void release_link_box_wiring();
