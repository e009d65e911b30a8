// Installs what the memo compose window asks of the rest of the program (its call set) and
// the user picker's memo follow-up. Main thread.
#pragma once

void install_memo_window_calls();
void release_memo_window_calls();
