// The memo store: received and sent memos in the main memo file (msg_connection), copies the
// user filed into folders of the message box in the memo folder file (msg_usr_connection),
// and the folder rows of that file.
//
// Every statement carries the logged-in user as msg_owner_id (owner_id for folders) and takes
// its values as bound parameters; keywords match as plain text. Read times written here are
// the server-corrected UTC time "yyyymmddhhnnss"; an unread memo holds seventeen zeros.
// Threads: any; each routine holds its file's session for its whole run, so the notification
// client's receive path, the memo worker, the views and the search task may call at once.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/info_records.h"
#include "core/record_defaults.h"

struct TNY_inout_box_info;
class TNY_inout_box_infos;

// The folder of favourite memos; never listed among the user's own folders.
inline constexpr char kFavorGroupId[] = "FAVOR_GROUP";

// Stores a memo in the main file (group_id = msg_kind) or, with in_folder, in the folder file
// (group_id = msg_group_id; nothing when that is blank). Nothing either while neither
// opt_save_message_data nor opt_use_message_cache is on. On failure error holds the engine's
// message (it holds "unique" for a memo already stored); a failure that is not a duplicate key
// is also logged and written to "error/msg/<stamp>err_msg.err" with the memo key, never the
// memo's text. True when stored or nothing was to be done.
bool insert_tbl_message(const TNY_info_message_record& memo, bool in_folder, QString& error);

// True when the main file holds the memo of that key and kind. False on failure (logged).
[[nodiscard]] bool db_exists_message(const QString& msg_key, const QString& msg_kind);

// The memo search of the search window on the main file: memos sent in [start, end) of the
// box ("ALL", "RECV" or "SEND", any case) whose field of the search kind (0 to 3, by box)
// holds the keyword, newest first, at most 50. A received memo marked edited shows text
// 8000461 for its subject and texts. The sender and recipients of each row are appended to
// ids as '|' fields. Another box (such as "IMPT") or kind gives no rows. Empty on failure
// (logged). With end_key the rows continue below the row (end_stamp, end_key, end_kind):
// those sent before end_stamp and those sent at it that sort after that row; rows of one
// stamp come in descending key and kind order.
std::optional<std::vector<TNY_local_message>> get_msg(int search_kind, const QString& box,
                                                      const QString& keyword,
                                                      const QString& start_stamp,
                                                      const QString& end_stamp, QString& ids,
                                                      const QString& end_key = {},
                                                      const QString& end_kind = {});

// Copies each listed memo (the part of an item before its first BEL) from the main file into
// the folder; memos already there are skipped. False when a read fails (logged).
bool db_update_group_id_message_data(const QStringList& items, const QString& group_id);

// Deletes the memo rows of that key and kind from the main file.
bool db_delete_message_of_msg_key_kind(const QString& msg_kind, const QString& msg_key);
// Deletes the memo from that folder, or with "ALL" from every folder of the folder file.
bool db_delete_message_of_msg_key_in_group(const QString& group_id, const QString& msg_key);
// Marks the memo edited (msg_etc1 'Y'): with kind "SEND" (any case) only its sent row,
// otherwise every row of the key.
bool db_update_message_edit_flag(const QString& kind, const QString& msg_key);
// Marks the memo read now, in the main file or (in_folder) the folder file.
bool db_update_message_confirm(const QString& msg_key, bool in_folder);
// Marks every unread memo (msg_read_date holding "00000000") of the user read now.
bool db_update_message_confirm_all(bool in_folder);
// True when the sent memo of that key asked for read receipts (msg_etc3 "TRUE", any case).
[[nodiscard]] bool db_use_send_use_confirm_msg(const QString& msg_key);

// Folder rows of the folder file.
bool dml_insert_message_group(const TNY_inout_box_info& folder);
bool dml_update_message_group(const TNY_inout_box_info& folder);
// Adds every folder of the user except the favourites to the list (AddBox). The list is the
// message box's, main thread only: call from the main thread.
bool dml_select_message_group(TNY_inout_box_infos& folders);
// Deletes the folder's memos, then the folder row.
bool dml_delete_message_group(const TNY_inout_box_info& folder);
