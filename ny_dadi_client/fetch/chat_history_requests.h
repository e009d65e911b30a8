// The request methods of a room's transcript pages: the local page from the room's line cache
// (tbl_chat_line_recv), the server pages through named queries (history, the cluster read of
// the recent history, reply threads and the thread list), and the reactions of a line. Each
// turns its rows into history rows (is_server, line_key, chat_type, chat_send_id, the counts,
// the dates as values and as stamps, chat_data deciphered, the font fields) in sqlResult and
// fires OnAfterReadEvent with the senders the contact model may lack.
//
// Threads: the job's thread. Deciphered contents are never written to the log.
#pragma once

#include <QString>
#include <memory>

#include "fetch/fetch_reply_rows.h"

class TNY_fetch_packet_object;
class TNY_chat_room_item;
class TNY_db_connection;
class TNY_dadi_fetch_fields;

// The senders the after-read event of a history page hands on: those the friend list lacks
// (or all of them), and the members a member line announces.
struct TNY_history_senders {
    TNY_id_list ids;
    bool all = false;
    void add(const QString& id);
    // Member lines ("I", "O") carry their "|" ids in the given line of the contents.
    void add_members(const QString& chat_type, const QString& contents, int line);
};

// One record of a room's line cache (its columns as read) as a history row of sqlResult.
void add_local_history_row(TNY_fetch_packet_object& client, const TNY_dadi_fetch_fields& columns);

// One page of the room's line cache below the line key in p0 (moved to the page's last key).
// True exactly when the page came back full; a short page lets the job ask the server.
bool get_local_chat_history(TNY_fetch_packet_object& client, bool first_page);
// One server page of history (p0 the line key, p1 the room key; 27013 and 27016 read
// between two keys), read with the source word ("HISTORY", "NEWADDCHAT").
bool get_chat_history(TNY_fetch_packet_object& client, const QString& source);
// The reader of history pages; returns the rows added.
int splite_chat_history(TNY_fetch_packet_object& client, const QString& body,
                        const QString& source);
// The cluster read (100639): p0 days back (30 when no number), p1 the room kind word, p2 the
// room key, p3 the line key to read below; pages walk back until a line older than the day.
bool get_chat_history_cluster(TNY_fetch_packet_object& client);
int splite_chat_history_cluster(TNY_fetch_packet_object& client, const QString& body);
// Reply-thread lines (33028: p0 room, p1 last line key, p2 thread key) or the thread list
// (33029: p0 room, p1 thread key).
bool get_chat_thread(TNY_fetch_packet_object& client);
// Who reacted to a line (33012: p0 line key, p1 room key, p2 room kind).
bool get_chat_reaction_list(TNY_fetch_packet_object& client);
int splite_chat_reaction_list(TNY_fetch_packet_object& client, const QString& body);

// A connection on the room's line cache file for a job's Query_select, the caches made first;
// null when the room has no cache file or it cannot be made. The caller keeps it for the job's
// life.
[[nodiscard]] std::unique_ptr<TNY_db_connection> open_room_line_query(TNY_chat_room_item& room);

// Installs the methods of the history, cluster, thread and reaction steps.
void install_chat_history_requests();
