// The count jobs behind the main window's count buttons: unread memos (25807) and unread chat
// lines (25808) counted on the query server, unread link alerts (25822) counted in the local
// link-alert file. Each leaves rows with the integer field "count" in sqlResult.
//
// Threads: the job's thread.
#pragma once

#include <QString>

class TNY_fetch_packet_object;

// The server count of the job's command; sqlParams[0] is the read-date prefix of the memo
// count. One row per "cnt" element; RecordCount grows by the rows, not the count.
bool get_count(TNY_fetch_packet_object& client);
int splite_count(TNY_fetch_packet_object& client, const QString& body);
// The local link-alert count on Query_select; RecordCount grows by the count itself.
bool get_local_count(TNY_fetch_packet_object& client);

// Installs the methods of the count steps.
void install_fetch_count_jobs();
