// The room sync: pages of the lines the query server holds for the user after the room's
// newest local line, written into the room's line cache, the chat search index and, for
// collected lines, the room's collection.
//
// Threads: the job's thread (a fetch thread in the background); the room's caches are written
// through the room's own database objects.
#pragma once

#include <QString>

class TNY_fetch_packet_object;

// Lines per page of the sync.
inline constexpr int kChatSyncPageRows = 50;

// One page after the key in sqlParams[0]: false when there is nothing to ask (no room, no key,
// the key has not moved since the last page) or the request failed.
bool dml_insert_chat_search(TNY_fetch_packet_object& client);
// Writes the rows of one reply into the room's caches; returns the lines written. *rows_read
// gets the rows of the reply, skipped ones included.
int splite_chat_search(TNY_fetch_packet_object& client, const QString& body,
                       int* rows_read = nullptr);

// Installs the method of the sync step.
void install_chat_search_sync();
