// Installs what the message box window asks of the rest of the program (its call set), the
// main window's opener of the box, and the box's part in the calls of the memo compose window,
// the arriving memos and the main window's memo services. Run after those are installed.
// Main thread.
#pragma once

void install_inout_box_calls();
