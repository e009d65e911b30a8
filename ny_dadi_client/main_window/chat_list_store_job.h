// The write of a room's row of the local chat list, as the database worker runs it for the
// room jobs (100641 save, 100646 save when absent, 100645 delete, others the column updates).
//
// Threads: the database worker, and the main thread for a title change.
#pragma once

#include "core/info_records.h"

class TNY_chat_room_item;

// Writes the record's row by the command; the title is the open title of an open room, the
// agile title of an agile room, else the room's own title or members' names. True when the
// write did not fail (failures are logged).
bool PL_db_save_chat_list(int cmd, TNY_info_chat_record record);
bool PL_db_save_chat_list(int cmd, const TNY_chat_room_item& room);

// Makes PL_db_save_chat_list the step of the room database worker (once it exists).
void install_chat_list_store_job();
