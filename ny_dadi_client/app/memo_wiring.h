// Installs what the memo compose and read windows ask of the rest of the program (their call
// sets), the opening of read windows for arriving memos and alerts, and the user picker's memo
// follow-up. Main thread.
#pragma once

void install_memo_window_calls();
void release_memo_window_calls();
