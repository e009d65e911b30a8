// The HTTP count poller: one background worker that reads, per counted system, a number
// (unread mails, pending approvals) over HTTP at the system's refresh interval, for the
// server-configured count buttons. The button list adds the systems and receives the results
// through OnHTTPActionResult / OnROHTTPActionResult, raised on the poller's thread.
//
// An entry is due when it was never read or its interval has passed; while the notification
// connection is down a due entry is pushed back a full interval instead of read. Replies with
// a status from 300 up raise no result; a failed transfer raises the result with the error set.
// Logged URLs have their query values masked: count URLs carry user tokens.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>

#include "core/ny_thread.h"
#include "core/safe_thread_list.h"
#include "net/http_client.h"

// (URL, "SN" value, result text, error flag).
using TNY_HTTPActionResult =
    std::function<void(const QString& url, const QString& sn, const QString& text, bool error)>;

class TNY_http_action_thread;

// The refresh interval in milliseconds of an "RF" option text: n minutes below 10 (0, missing
// or not a number counts as 15); from 10 up (n - 2) minutes plus jitter_step x 5 seconds.
[[nodiscard]] uint32_t count_refresh_interval(const QString& rf, uint32_t jitter_step);

// Splits a URL with a query into the URL before "?" and a form body: each non-blank query
// field, "%3F" turned back into "?", percent-encoded (delimiters and existing escapes kept)
// and followed by "&". A URL without "?" stays whole and gives an empty body.
[[nodiscard]] QByteArray post_body_from_url(QString& url);

class TNY_count_http {
public:
    // Reads the options, builds the URL through the poller's URL builder and sets the method,
    // body and interval (see count_refresh_interval; the jitter is a random draw).
    TNY_count_http(TNY_http_action_thread* poller, const QString& option_text,
                   const QString& url_template, const QString& system_name);

    bool first_read = false;
    QString SystemName;
    QString URL;      // the request URL (for "POST", without its query)
    QString SRC_URL;  // the full URL as built, handed back with every result
    QString OptionUM;
    QString OptionUE;
    uint32_t OptionRF = 0;  // milliseconds
    QString OptionSN;
    QString OptionLO;
    uint64_t LastTick = 0;
    QByteArray RequestStream;  // the form-encoded body for "POST"
};

class TNY_http_action_thread : public TNY_thread {
public:
    TNY_http_action_thread();  // without an event: one pass every sleep_time (1 ms)
    ~TNY_http_action_thread() override;

    TNY_dadi_safe_thread_list<TNY_count_http> CountHTTPList;
    TNY_HTTPActionResult OnHTTPActionResult;
    TNY_HTTPActionResult OnROHTTPActionResult;

    // Seams, set before Start: the millisecond clock, the notification-connection test, the
    // HTTP transfer and the URL template engine (template, option text) -> URL; without one
    // the template is the URL.
    std::function<uint64_t()> Tick;
    std::function<bool()> IsConnected;
    std::function<TNY_http_result(const TNY_http_request&)> Perform;
    std::function<QString(const QString& url_template, const QString& option_text)> MakeUrl;

    // Adds an entry unless one of that name exists or the options have no "SN". Returns the
    // entry (owned by the list) or null. Any thread.
    TNY_count_http* Add(const QString& system_name, const QString& url_template,
                        const QString& option_text);
    [[nodiscard]] TNY_count_http* find_count_http(const QString& system_name) const;
    void Clear() { CountHTTPList.clear_object(); }
    void now_read_count(const QString&) {}
    void RequestImmediate() {}

    // One pass: reads every due entry (under the list's lock). Worker thread, or a test.
    void work_step();
    // Also abandons a transfer in progress.
    void Terminate() override;

private:
    friend class TNY_count_http;
    void read_entry(TNY_count_http& entry);
    TNY_http_result perform(const QString& method, const QString& url, const QByteArray& body);
    std::atomic<bool> cancel_{false};
};

// The count sink: the poller's work step, error and end handlers.
class TNY_count_excute_event {
public:
    void execute(TNY_thread* thread);
    // Flag 1: logged as an error ("[TNY_count_excute_event] error=" + text); else trace.
    void error(TNY_thread* thread, const QString& text, int flag);
    void end(TNY_thread* thread);
};

// The one poller, while it lives (null otherwise). Main thread.
[[nodiscard]] TNY_http_action_thread* count_poller();
// Creates, names ("NY_http_count_thread"), wires and starts the poller when none exists;
// configure (optional) runs on it before it starts. Returns the poller.
TNY_http_action_thread* start_count_thread(
    const std::function<void(TNY_http_action_thread*)>& configure = {});
// Terminates the poller and waits for its end (wait_count_thread_end).
void stop_count_thread();
// Waits up to 2000 ms, dispatching events, for the poller to end; then frees it. False once
// it has ended (or there is none), true when it is still running after the wait or the
// application is closing.
bool wait_count_thread_end();
