// The chat search index writes of the window thread, run in the order given on one worker.
//
// Each line the window thread stores (a line that came or went, a page of the room's history)
// is also written into the search index, another file. Such a write can wait for the disk for
// tens of milliseconds when the file's pages are not in memory, and a page of history is twenty
// to fifty of them: the window thread hands them here instead and goes on. Renames and deletes
// of the window thread come the same way, so they never overtake the insert of their line.
//
// Threads: post from any thread (the window thread in practice); the jobs run on the writer's
// own thread. wait_chat_search_writes from any thread but the writer's.
#pragma once

#include <functional>

// Queues the job; starts the writer on the first one. The job must own what it uses (copies,
// never a room or window).
void post_chat_search_write(std::function<void()> job);
// True while a job waits or runs.
[[nodiscard]] bool chat_search_writes_pending();
// Waits up to timeout_ms for every job posted so far to end; true when none is left. Called
// before the search file is closed (logout, program end) so that no write is lost or goes into
// the file of the next user.
bool wait_chat_search_writes(int timeout_ms);
// Waits for the jobs (as above) and ends the writer's thread; the next post starts it again.
void stop_chat_search_writer(int timeout_ms);
// How many jobs ran on the writer's thread since the start (tests).
[[nodiscard]] long long chat_search_writes_done();
