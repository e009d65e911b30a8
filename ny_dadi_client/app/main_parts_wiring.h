// The calls of the main window's behaviour into the wired parts that answer them at any time:
// the person lookups, the selected people of a tree, the message-box shortcut's kind, the
// rooms' command lines and the notice window of a line.
#pragma once

// With the dispatcher, before the window's other parts; again is harmless.
void install_main_parts_calls();
