// The write jobs of the fetch client: memo deletes, favourite and reply marks on the query
// server and in the local memo file, link-alert deletes and read marks in the link file, the
// chat-list writes and the address-book statements on the server, the room title through a
// named query, and the notice delete over REST.
//
// Server SQL goes through the dialect's literal encoder in one pass; local statements bind
// every value. A job reports its first failure through the client's reporter and leaves the
// counters as they were; on success it adds the rows it changed to RecordCount and sets
// DataRowCount.
//
// Threads: the job's thread (the main thread for dml_execute_fetch).
#pragma once

#include <QString>

class TNY_fetch_packet_object;

// The term of a term delete: "19000101000000" to the UTC day days ago (server-corrected) +
// "999999".
struct TNY_delete_term {
    QString from, to;
};
[[nodiscard]] TNY_delete_term delete_term(int days);

// Memo jobs on the server (25817 to 25819, 25827, 25830, 25871 to 25873): p0 the memo key,
// p1 the favourite mark or the number of days of a term.
bool dml_execute(TNY_fetch_packet_object& client);
// The same on the local memo file (Query_select), and 25831 (p1 the reply type). A delete of
// one box, by key or by term, leaves the memos of the other. False without a report when there is
// no query object.
bool dml_local_msg_execute(TNY_fetch_packet_object& client);
// Link-alert jobs on the link file (Query_select): 25821 delete by key (p0), 25823 delete a
// term (p0 the group, blank for all; p1 days), 25829 mark read (p0 the group, blank for all).
// False without a report when there is no query object or no parameter.
bool dml_local_execute(TNY_fetch_packet_object& client);
// Chat-list jobs on the server: 25851 the room's attendee names (p0 room, p1 names), 25854
// the room's unread counter back to 0 (p0 room).
bool dml_execute_chat(TNY_fetch_packet_object& client);
// One address-book statement of the address book (26000, 26002 to 26010), sent as it is; the
// rows it changed are stored in RecordCount.
bool dml_addr_execute(TNY_fetch_packet_object& client, const QString& sql);
// 33023: the room's title (p0 room, p1 title, p2 the room kind). True only when the server
// changed exactly one row; another answer is false without a report.
bool change_chat_title(TNY_fetch_packet_object& client);
// 25862: deletes the notice p0 on the REST notice service of the link address in sql.
bool dml_rest_execute(TNY_fetch_packet_object& client);

// Installs the methods of the write steps.
void install_fetch_write_jobs();
