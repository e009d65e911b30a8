// The data model's side of the chat record: a received packet read into a chat record with
// its two-letter line type, and the default option part of a room's outgoing lines.
//
// Threads: main thread (the room is read without a lock, as every room field is).
#pragma once

#include <QString>

#include "core/info_records.h"

class TNY_chat_room_item;
class TNY_dadi_buffer;

// recieved_splite_chat_record (ns/chat_packet.h) and then chat_type from the command, the
// head's font name and the deciphered content. False for a malformed packet (logged there).
[[nodiscard]] bool read_chat_line_record(const TNY_dadi_buffer& Adata,
                                         TNY_info_chat_record& record);

// The option object of a line of the room: chatGubun, agileCode, upperRoomKey, sendDevice "P",
// targetID "", open_title, agile_title, open_owner from the room; the file variant appends
// fileType. A null room gives the object with empty room values.
[[nodiscard]] QString PL_make_json_data(const TNY_chat_room_item* Aroom_item);
[[nodiscard]] QString PL_make_file_json_data(const TNY_chat_room_item* Aroom_item,
                                             const QString& Afiletype);
