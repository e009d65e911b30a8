// The search window's look-ups in the local files: chat lines (get_chat_line_search), rooms
// (get_chat_room_search), collected items (get_file), memos (get_msg_search) and one memo by
// its key (get_msg); and the look-up of room keys in the room list (get_chat_list).
//
// The optional conditions are chosen from a fixed set by what the caller names (search field,
// room kinds, box), never pasted from its text, and every value is bound; a keyword or filter
// matches as plain text anywhere in its column. A name outside the set is reported as an error
// of the look-up and reads nothing.
//
// Threads: the job's thread (the main thread for the search window).
#pragma once

#include <QString>

class TNY_fetch_packet_object;

// The rows the chat-line and memo searches show at most; they read one row more, which tells
// that the result was cut.
inline constexpr int kLocalSearchCap = 1000;

// 33032: p0 keyword, p1 filter (room title or members), p2 and p3 the period of line_num_date
// (both included), p5 the search field ("all", "user", "title", "text"; quoted or not).
bool get_chat_line_search(TNY_fetch_packet_object& client);
// 33026: p0 keyword, p1 filter, p2 and p3 the period of last_date_time, p4 one or two room
// kinds separated by "," ("chat" takes in rooms without a kind), p5 the field ("title" also
// searches titles), p6 any text to take in closed rooms.
bool get_chat_room_search(TNY_fetch_packet_object& client);
// 33030: p0 keyword of the content, p1 from (included), p2 to (excluded), p3 "ALL", "MSG" or
// "CHAT"; at most 20 items, newest first.
bool get_file(TNY_fetch_packet_object& client);
// 33025: p0 keyword, p2 and p3 the period of msg_send_date (both included), p4 box "ALL",
// "RECV" or "SEND", p5 field "ALL", "TITLE", "TEXT", "RECVER" or "SENDER" (another field
// searches no column); newest first, at most kLocalSearchCap + 1 memos.
bool get_msg_search(TNY_fetch_packet_object& client);
// 33031: the memo of the key in p0.
bool get_msg(TNY_fetch_packet_object& client);
// 27017, 27018: the keys of the rooms of kind p1 whose members or title hold p0, most recent
// first, each followed by "|" in result_value; 27017 keeps to open rooms unless p2 is "TRUE",
// and with p3 "TRUE" finds the own room instead.
bool get_chat_list(TNY_fetch_packet_object& client);

// Installs the methods of these steps.
void install_local_lookups();
