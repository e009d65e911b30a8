// Bounded waits that keep the thread's event loop running, so the main thread never freezes
// while it waits for a worker, an upload or a reply.
#pragma once

#include <QString>

#include <atomic>
#include <functional>

// True once the application is shutting down (QCoreApplication closing down, or
// set_app_terminating). Every wait below returns at once then.
[[nodiscard]] bool app_terminating();
void set_app_terminating(bool on);

// Waits ms milliseconds, dispatching this thread's events in slices of at most 10 ms; a wait of
// 0 or less only dispatches the waiting events once. The flag is kept for callers that pass
// one; it does not change the wait.
void delay(int ms, bool flag = false);

// Waits up to ms milliseconds in steps of at most 50 ms, dispatching events between steps;
// before each step asks the predicate with the text and returns as soon as it says true.
void delay_until(int ms, const QString& text, const std::function<bool(const QString&)>& done);

// delay_until over a text that another thread fills: waits until read() gives a non-empty text.
// read is called on this thread and must hand back a complete text (a copy under its lock).
void delay_until_text(int ms, const std::function<QString()>& read);

// Waits at most ms milliseconds while the flag stays set, in slices of at most 10 ms.
void delay_while(int ms, const std::atomic<bool>& flag);

// Dispatches the events that are waiting, once. Returns whether any were waiting.
bool process_pending_messages();
