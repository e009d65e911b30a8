// A chat room's side panels: the search of chat contents in the local chat search index, the
// server list of a room's lines still unread (to correct the room's unread marks) and the room
// notice check.
//
// Threads: the job's thread.
#pragma once

#include <QString>

class TNY_fetch_packet_object;

// 25867: lines whose contents or sender name hold sqlParams[0]; the senders that are no
// friends go to search_user_ids.
bool find_chat_content_search(TNY_fetch_packet_object& client);
// 25865: one page of unread lines of room sqlParams[0] below line key sqlParams[1].
bool get_adjust_unread_count(TNY_fetch_packet_object& client);
int splite_adjust_unread_count(TNY_fetch_packet_object& client, const QString& body);
// 33010: the notices of room sqlParams[0] of kind sqlParams[1] ("open", "agile" or other).
bool get_chat_notice_check(TNY_fetch_packet_object& client);

// Installs the methods of these steps.
void install_chat_content_requests();
