// The room list of the logged-in user (tbl_chat_list in the chat list file): the writers the
// main window's database worker calls for its jobs 100641 to 100646, and the paged room search
// of the search window.
//
// Every statement is limited to the logged-in user's owner_id and takes its values as bound
// parameters. Threads: any; each routine holds its connection's session (and so its lock) for
// its whole run, so the database worker, the receive path and the search task may call at once.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/info_records.h"
#include "core/record_defaults.h"

// Work kinds of db_update_chat_list.
inline constexpr int kChatListUpdateMembers = 100642;  // title, attendees and members
inline constexpr int kChatListUpdateState = 100643;    // room_state
inline constexpr int kChatListUpdateTitle = 100644;    // title and the changed-title mark

// Saves a room: inserted when the user has no row of that room key; otherwise, unless
// insert_only, the row whose room_gubun equals the record's chat_gubun is updated (title,
// favourite, state, last line, attendees, members). room_type, last_chat_type, list_etc3,
// unread_count and use_pass keep their first stored values. On failure error holds the
// engine's message ("[db_insert_chat_list] Error : [<room key>]<message>", type 1); a failure
// that is not a duplicate key also writes "error/chat/<stamp>err_chat_list.err". True when
// nothing failed.
bool db_insert_chat_list(bool insert_only, const TNY_info_chat_record& room, QString& error);

// One of the three column updates above on the row of the room key and chat_gubun; any other
// kind does nothing. error is always left empty (failures are logged, type 1). True when
// nothing failed.
bool db_update_chat_list(int kind, const TNY_info_chat_record& room, QString& error);

// Deletes the user's row of the room key (the chat list connection is opened once and kept
// when already_open is clear). True when nothing failed.
bool db_delete_chat_list(const QString& room_key, bool already_open);

// The search window's room search: rooms of the room type whose last_date_time lies in
// (start_stamp, end_stamp] and whose members or title contain the keyword, newest first,
// skipping offset rows and giving at most limit. room_kind "OPEN" and "AGILE" select those
// rooms whatever their state; any other value selects chat rooms (room_gubun 'chat' or empty)
// in state 'E', or 'E' and 'O' with include_left. For chat rooms each room's list_etc2 is
// appended to ids as one more '|' field. Empty on failure ("DB error[...] <message>", type 1).
std::optional<std::vector<TNY_local_chat_room>> db_select_chat_list_room_type(
    int room_type, const QString& start_stamp, const QString& end_stamp, QString& ids,
    const QString& room_kind, bool include_left, const QString& keyword, int offset, int limit);

// ---- shared with the chat-line search -------------------------------------------------------

// The room kind filter of both searches.
enum class TNY_room_kind_filter { open, agile, chat, chat_with_left };
[[nodiscard]] TNY_room_kind_filter room_kind_filter(const QString& room_kind, bool include_left);
// The SQL condition of a filter on the chat-list columns of the named table alias; a fixed
// text of this module, never built from caller text.
[[nodiscard]] QString room_kind_condition(TNY_room_kind_filter filter, const char* alias);
