// The memo lists read from the local memo file when memos are kept on the PC: the boxes of the
// message box window (get_local_message), the message tab's search (get_local_message_find)
// and the memo history of one group or of the favourites (get_local_msg_history), with the
// keyword condition they share. Every value is a bound parameter; a keyword matches as plain
// text on the columns of the search kind.
//
// Threads: the job's thread. Memo contents are never written to the log.
#pragma once

#include <QString>

#include "fetch/fetch_client.h"

// Memos per local page.
inline constexpr int kLocalMemoPage = 20;

// Appends to sql the condition that one of the comma-separated keywords (each trimmed; empty
// fields count) is held by a column of the search kind: " AND ( " + one block per keyword,
// joined by " OR ", + ") ". Keyword i is bound as ":key_word<i>" in values. Empty keywords
// leave sql unchanged.
[[nodiscard]] QString make_keyword_condition(const QString& sql, TNY_fetch_ms_searh_kind kind,
                                             const QString& keywords, TNY_sql_values& values);

// One page of a box (33048 unread, 33049 received, 33050 sent, 33051 reserved) before the date
// in p0, keywords in p1 searched by InoutSearchKind, ordered by sqlOrder ("RECENT", "NOREAD";
// another order reads everything unordered). True when the job has read a full page in all.
bool get_local_message(TNY_fetch_packet_object& client);
// The message tab's search (33044 received, 33045 sent, 33046 reserved): keywords in p1,
// filter p2 ("2" urgent, "3" unread), newest first.
bool get_local_message_find(TNY_fetch_packet_object& client);
// One page of the history of group_id (25826) or of the favourites (25828), newest first by
// date and key: up to the date when given, else after the memo of p0 (its date) and p2 (its
// key; blank: up to and including the date). p0 and p2 move to the page's last memo, so the
// parameters as a page leaves them ask for the next page. DataRowCount counts the memos read
// (a memo of an older date form is read but not listed). 25826 always reads on.
inline constexpr int kHistoryKeyParam = 2;
bool get_local_msg_history(TNY_fetch_packet_object& client, const QString& date);

// Installs the methods of the local memo steps.
void install_local_memo_requests();
