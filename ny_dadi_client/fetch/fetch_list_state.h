// What the collection and memo-list requests share between jobs: the list gates (where the
// main window's lists continue: the last collection key read, the date of the last memo row
// read per box), and the account guard that keeps a job made for one user id from asking the
// server for another user's lists.
//
// Any thread: the gates sit behind one lock and are read by copy.
#pragma once

#include <QString>
#include <functional>

class TNY_fetch_packet_object;

enum class TNY_fetch_gate {
    chat_collect,       // "9999999999999999" at start
    open_chat_collect,  // "99999999999999999" at start
    recv,               // the memo boxes and the link list: the UTC stamp at start
    recv_im,
    recv_bl,
    recv_noti,
    recv_favor,
    unread,
    send,
    send_favor,
    res,
    link,
    reply,  // empty at start
    count_
};
[[nodiscard]] QString fetch_gate(TNY_fetch_gate gate);
void set_fetch_gate(TNY_fetch_gate gate, const QString& value);
// Every gate back to its start value (unit start, logout, tests).
void reset_fetch_gates();

// The notice shown at the main window when the guard stops a request: (text, title, ms). It
// is called on the job's thread; the main window's hook posts it to the main thread.
using TNY_fetch_account_notice =
    std::function<void(const QString& text, const QString& title, int ms)>;
void set_fetch_account_notice(TNY_fetch_account_notice notice);

// True when both the job's user id and its 8-bit form read back as text digest to the login
// digest (an empty login digest never matches). Otherwise shows the re-login notice for
// 3,000 ms and answers false; nothing is reported on the job.
bool fetch_account_guard(const TNY_fetch_packet_object& client);
// The same check without the notice.
bool fetch_account_matches(const TNY_fetch_packet_object& client);
