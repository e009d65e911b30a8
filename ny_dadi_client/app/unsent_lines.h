// Chat lines the NS connection refused (the link was down or being renewed): kept in the
// order they were typed and sent again, under their own keys, as soon as the connection
// takes packets again, so a line typed while the link is down is never lost without a trace.
// A line whose room is no longer known is logged and left.
//
// Threads: main thread only.
#pragma once

// Installs the refused-line handler of the outgoing chat lines; release drops what is kept.
void install_unsent_lines();
void release_unsent_lines();
