// The database layer of the chat rooms: each room's line cache (tbl_chat_line_recv) and collect
// cache (tbl_collect) on two connections of its own, and the room writes to the per-user chat
// search index (tbl_chat_line_srh) on the chat search connection. The room item
// (model/chat_room_item.h) reaches it through the provider that install_chat_room_db sets.
//
// A room's connections are closed whenever the room disconnects them, so thousands of rooms
// hold no open files. Every value is a bound parameter.
#pragma once

// Installs the provider (start-up, before the first room is made). Any thread.
void install_chat_room_db();

// One transaction for a batch of search index writes (a history page): begin true opens the
// search connection and starts it, false commits it. False when nothing was started (the
// writes then go one by one). Main thread.
bool db_chat_search_batch(bool begin);

class TNY_db_connection;
// Begins (true) or commits one page of a sync on the connection, with the log's automatic
// checkpoint held off between the pages. False when the step failed.
bool db_page_batch(TNY_db_connection& connection, bool begin);
