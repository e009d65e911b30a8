// The request methods of the chat collection (one row per room with its last line, members
// and the open and task-board room settings): the login read in pages (100633 "CHAT", 100634
// "OPEN", 100635 "AGILE"), the collection lists and single-room look-ups, the open-room
// directory, and the collected items of one room (pictures, files, notices, marked lines) from
// the room's line cache. Rows become rooms through chat_collect_rows_to_rooms.
//
// Threads: the job's thread; chat_collect_rows_to_rooms on the main thread.
#pragma once

#include <QString>
#include <QStringList>

#include "model/chat_room_item.h"

class TNY_fetch_packet_object;
class TNY_dadi_fetch_result;
class TNY_chat_room_list;

// One login page: p0 days back (30 when no number), p1 the last line key read.
bool get_chat_collect_page(TNY_fetch_packet_object& client);
int splite_chat_collect_page(TNY_fetch_packet_object& client, const QString& body);
// One collection request of the job's command; stopped by the account guard.
bool get_chat_collect(TNY_fetch_packet_object& client);
int splite_chat_collect(TNY_fetch_packet_object& client, const QString& body);
// One page of the open-room directory (33013): p0 the order, p1 the keyword, p2 the page.
bool get_open_chat_collect(TNY_fetch_packet_object& client);
// The collected items of one room (25812 pictures, 25813 files, 33021 marked lines, 33022
// notices) from Query_select, the room's line cache; p0 moves to the last item's date.
bool get_local_chat_collect(TNY_fetch_packet_object& client);

// The parameters of a room-list page (33060, 33061) for a list that shows `shown` rooms:
// the next page of 20, "Y" or "N" for left rooms, "UNREAD" or "NEW" for the order.
[[nodiscard]] QStringList chat_room_list_page_params(int shown, bool show_left, bool by_unread);

// Makes or updates one room of the list per collection row (open rooms for 100634 and the
// open-room commands, task-board rooms for 100635 and the agile commands). Returns the rooms
// made or updated. Main thread.
int chat_collect_rows_to_rooms(const TNY_dadi_fetch_result& rows, TNY_chat_room_list& list,
                               int command, TNY_dadi_new_chatview_kind view);

// Installs the methods of the collection steps.
void install_chat_collect_requests();
