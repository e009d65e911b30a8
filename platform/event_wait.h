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

// The plain waits (delay, delay_while) hold the main thread's 1 ms queue pumps: painting,
// input and queued calls go on, but a pump tick that comes while a hold is up does nothing,
// so no queued packet or callback runs in the middle of the waiting code. The condition
// waits (delay_until, delay_until_text, delay_while_active) let the pumps run, since what
// they wait for usually arrives through them. Holds nest; a wait on another thread holds
// nothing.
class TNY_pump_hold {
public:
    TNY_pump_hold();
    ~TNY_pump_hold();
    TNY_pump_hold(const TNY_pump_hold&) = delete;
    TNY_pump_hold& operator=(const TNY_pump_hold&) = delete;

private:
    bool active_;  // made on the main thread
};
// True while a hold is up: a pump's tick returns without work then.
[[nodiscard]] bool queue_pumps_held();

// Waits ms milliseconds, dispatching this thread's events in slices of at most 10 ms; a wait of
// 0 or less only dispatches the waiting events once. The flag is kept for callers that pass
// one; it does not change the wait. Holds the pumps.
void delay(int ms, bool flag = false);

// Waits up to ms milliseconds in steps of 10 ms (at most 50 ms), dispatching events between
// steps; before each step asks the predicate with the text and returns as soon as it says true.
void delay_until(int ms, const QString& text, const std::function<bool(const QString&)>& done);

// delay_until over a text that another thread fills: waits until read() gives a non-empty text.
// read is called on this thread and must hand back a complete text (a copy under its lock).
void delay_until_text(int ms, const std::function<QString()>& read);

// Waits at most ms milliseconds while the flag stays set, in slices of at most 10 ms. Holds
// the pumps.
void delay_while(int ms, const std::atomic<bool>& flag);

// Waits at most ms milliseconds while active() says the window is still the active one, in
// 50 ms steps, dispatching every event (pumps included).
void delay_while_active(int ms, const std::function<bool()>& active);

// Short spinning waits: dispatch one event at a time without sleeping until the predicate
// (called with the text) says true or more than ms milliseconds passed (a negative ms returns
// after the first test). With stop_at_quit they also end once the application terminates.
void wait_until(int ms, const QString& text, const std::function<bool(const QString&)>& done,
                bool stop_at_quit = true);
void delay_busy(int ms, bool stop_at_quit = true);

// One pass of the event dispatcher over what is waiting (Qt hands waiting events over per
// pass, not one by one); false when nothing was waiting. With stop_at_quit nothing is
// dispatched once the application terminates.
bool pump_one_message(bool stop_at_quit = true);

// Runs fn later on the main thread (the QCoreApplication's), without waiting; any thread.
// Dropped when there is no application object.
void queue_to_main_thread(std::function<void()> fn);

// Dispatches the events that are waiting, once. Returns whether any were waiting.
bool process_pending_messages();
