// The chat lists read from the local files: a room's line cache paged back below a line key
// (get_local_chat_history_goto), the lines of a room holding a text (get_local_chat_find_list),
// the chat search index across rooms (get_local_chatdata_inout) and the stored room list
// (get_local_chatlist_inout); beside them the one server question of the theme, whether a
// line exists (get_linekey_exist). Every local value is a bound parameter and a search text
// matches as plain text.
//
// Threads: the job's thread.
#pragma once

#include <QString>

class TNY_fetch_packet_object;

// The text a search row shows for a stored line: for "RP" and "TA" what follows the first
// "|CONTENTS=", for "R" the first "|" field, else the whole contents.
[[nodiscard]] QString chat_search_row_text(const QString& chat_type, QString contents);

// 33054: the lines of Query_select (a room's line cache) below the key in p0, newest first: a
// chat page of them, or every line down to the goto key in p1. Always false (one page a run).
bool get_local_chat_history_goto(TNY_fetch_packet_object& client);
// 25811: the text, file-reply and reply lines of the room holding the text in p2, in key
// order; rows already in sqlResult stay when keep is set and a key is never listed twice.
bool get_local_chat_find_list(TNY_fetch_packet_object& client, bool keep);
// 33055: lines of the chat search index below the key in p0 holding the text in p1, of the
// chat kind in p2 (or of none). Always false.
bool get_local_chatdata_inout(TNY_fetch_packet_object& client);
// 33052, 33053: the stored rooms of the room kind in p2 whose last line is older than p0,
// members holding the text in p1 when given; closed rooms never. Always false.
bool get_local_chatlist_inout(TNY_fetch_packet_object& client);
// 27012: whether the server holds the line p1 of room p0; result_value "TRUE" or "FALSE".
bool get_linekey_exist(TNY_fetch_packet_object& client);

// Installs the methods of these steps.
void install_local_chat_requests();
