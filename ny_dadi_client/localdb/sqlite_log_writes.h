// Gathered writes to the write-ahead logs of the local databases.
//
// The engine writes each page of a commit to the log in two calls (a frame header, then the
// page), so a commit of a few dozen pages costs the kernel twice as many write calls. The
// default file layer of the process is wrapped so that the contiguous writes to a log are
// handed to the kernel in one call when the commit's last frame is complete. A commit thus
// reaches the kernel, or fails, before the engine publishes it, as before; frames that belong
// to no commit yet go out before any other call on the log.
#pragma once

#include <cstdint>

// Installs the wrapper as the default file layer; once per process, before the first open.
// False when the engine refused it (the plain layer then stays in use).
bool install_gathered_log_writes();
// Told of every sync of a database file or log that took at least ms_at_least (on the thread
// that synced; null stops it).
using TNY_slow_sync_observer = void (*)(const char* path, int ms);
void set_slow_sync_observer(TNY_slow_sync_observer observer, int ms_at_least);
// Write calls handed to the kernel for logs so far (all threads), for tests.
[[nodiscard]] std::uint64_t gathered_log_write_calls();
