// The request methods of the server memo boxes: one page of a box or one memo by key
// (get_message), the memo synchronisation pages of the received, sent and reserved memos back
// to a cut-off day (sync_msg_data), their row readers, and the read gate of each box. A memo
// row carries the memo's key, kind, subject, people, dates (server stamp and local display
// stamp), the deciphered content and its plain text, and the flags; a picture pack that comes
// with a memo is unpacked into the memo picture folder under the memo key.
//
// Threads: the job's thread. Memo contents are never written to the log.
#pragma once

#include <QString>

class TNY_fetch_packet_object;

// One page of the box in the job's command (p0 the paging date or the memo key, p2 the filter:
// "2" urgent only, "3" unread only); label names the path in the log. Stopped by the account
// guard.
bool get_message(TNY_fetch_packet_object& client, const QString& label);
int splite_message(TNY_fetch_packet_object& client, const QString& body);
// One page of the memo sync (100636 received, 100637 sent, 100638 reserved): p0 days back
// (360 when no number), p1 the paging key.
bool sync_msg_data(TNY_fetch_packet_object& client);
int splite_sync_message(TNY_fetch_packet_object& client, const QString& body);
// Stores the date of a memo row as the read gate of the job's box (ReadDateInfo with
// SetReadDate, else the unit's gate); other commands change nothing.
void set_read_line_date(TNY_fetch_packet_object& client, const QString& date);

// Installs the methods of the memo-box and memo-sync steps.
void install_memo_list_requests();
