// The window thread's slow-call log: a watcher thread that notices when the window thread has
// not come back to its event loop for a while and takes the thread's stack then, so that the
// log says what held it. Each stall of at least threshold_ms is logged once it ends ("[slow
// call] <ms> ms on the window thread", type 3) with the stacks taken during it (every
// threshold_ms, at most four), a frame a line as "<module>+0x<offset> <symbol>" (the offsets
// read with addr2line against the module).
//
// Off unless started: the run of the load test turns it on (NYX_SLOW_CALL_MS in the
// environment). Window thread (start, stop).
#pragma once

// Starts the watch on the calling thread (the window thread, with its event loop running or
// about to); a second call does nothing. False when it cannot (no event loop object).
bool start_slow_call_log(int threshold_ms);
// Stops the watch and joins the watcher.
void stop_slow_call_log();
// The threshold NYX_SLOW_CALL_MS asks for; 0 when unset or not a number.
[[nodiscard]] int slow_call_threshold_from_environment();
