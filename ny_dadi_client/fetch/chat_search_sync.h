// The room sync: pages of the lines the query server holds for the user after the room's
// newest local line, written into the room's line cache, the chat search index and, for
// collected lines, the room's collection.
//
// Threads: the job's thread (a fetch thread in the background) reads the pages; two writer
// threads of the job write each page, one the room's own files through the room's database
// objects, one the search index, while the job reads the next page.
#pragma once

#include <QString>

class TNY_fetch_packet_object;

// Lines per page of the sync.
inline constexpr int kChatSyncPageRows = 50;

// One page after the key in sqlParams[0]: false when there is nothing to ask (no room, no key,
// the key has not moved since the last page) or the request failed.
bool dml_insert_chat_search(TNY_fetch_packet_object& client);
// Writes the rows of one reply into the room's caches; returns the lines written (with the
// page still being written before it, when there is one). *rows_read
// gets the rows of the reply, skipped ones included.
int splite_chat_search(TNY_fetch_packet_object& client, const QString& body,
                       int* rows_read = nullptr);

// Waits for the writes of the sync's last page and counts its lines in RecordCount; a line that
// could not be stored sets OccursError and leaves the paging state before it.
void finish_chat_search_writes(TNY_fetch_packet_object& client);

// Installs the method of the sync step.
void install_chat_search_sync();
