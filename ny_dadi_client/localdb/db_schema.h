// The tables and indexes of every local database file and the schema steps that create them
// or bring an older file up to date (missing columns added, never anything dropped but the
// obsolete index tbl_users_rel_idx1).
//
// Each step takes the connection of its file and answers false when a statement failed (the
// rest of the step is then skipped). The per-user steps open their own session with the
// journal statements; the room steps work on a connection the room cache has already opened
// with them. Only the address step logs its failure. Any thread; the connection's lock is
// held for the whole step.
#pragma once

class TNY_db_connection;

// Memo files ("msg_data_", "msg_data_usr_"): tbl_group_message, tbl_message_userlist,
// tbl_message.
bool db_create_table_or_index_of_msg(TNY_db_connection& connection);
// Link file: tbl_group_alram, tbl_alram_message.
bool db_create_table_or_index_of_link(TNY_db_connection& connection);
// Chat search file: tbl_chat_line_srh.
bool db_create_table_or_index_of_chat_search(TNY_db_connection& connection);
// Chat list file: tbl_chat_list.
bool db_create_table_or_index_of_chat_list(TNY_db_connection& connection);
// Collection file: tbl_collection.
bool db_create_table_or_index_of_collection(TNY_db_connection& connection);
// Address file: tbl_group (with its two starting rows when new), tbl_users, tbl_users_rel.
bool db_create_table_or_index_of_addr(TNY_db_connection& connection);
// Room cache file: tbl_chat_line_recv.
bool db_create_table_or_index_of_chat_room(TNY_db_connection& connection);
// Room collect file: tbl_collect.
bool db_create_table_or_index_of_chat_collect(TNY_db_connection& connection);
