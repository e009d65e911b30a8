// The searchable copy of every chat line (tbl_chat_line_srh in the chat search file): the last
// stored line key of a room, the deletion of a room's lines, the keyword and history reads of
// one room, and the search window's cross-file line search, which joins the lines with the
// room list of the chat list file.
//
// The room cache writes the lines themselves through chat_search_connection. Every value is a
// bound parameter; keywords match as plain text. Threads: any; each routine holds its
// connection's session for its whole run.
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/fetch_rows.h"
#include "core/record_defaults.h"

class TNY_db_connection;

// The line key of the room's row with the greatest line_num_date; '' when the room has none
// or on failure (logged). Opens the chat search connection once unless already_open.
void db_get_chat_line_srh_last_key(const QString& room_key, bool already_open, QString& key);

// Deletes every line of the room. True when nothing failed.
bool db_delete_chat_line_srh(const QString& room_key, bool already_open);

// The room's lines whose contents hold the keyword and whose type is not "D", newest line key
// first; each row holds "line_key", "chat_type" and "chat_srh_contents". Null on failure.
std::unique_ptr<TNY_dadi_fetch_result> db_select_chat_line_keyword(const QString& room_key,
                                                                   const QString& keyword);

// The room's lines with a key below before_key, newest first: at most 30, or, with a
// goto_key, every line down to and including goto_key. Each row holds the transcript's
// fields (is_server, line_key, chat_type, sender, dates, chat_data, target_id and font).
// out_text is always left empty. Null on failure.
std::unique_ptr<TNY_dadi_fetch_result> db_select_chat_line_history(const QString& room_key,
                                                                   const QString& before_key,
                                                                   const QString& goto_key,
                                                                   QString& out_text);

// The room's first lines from from_key up, at most limit, with the transcript's fields as
// above: with_key takes in the line of from_key itself and hands the lines back newest first
// (the page a found line opens with); without it the lines above the key come oldest first
// (the lines under those shown). Null on failure.
std::unique_ptr<TNY_dadi_fetch_result> db_select_chat_line_from(const QString& room_key,
                                                                const QString& from_key,
                                                                bool with_key, int limit);

// The search window's line search: lines of rooms of the room type (room kind and state as in
// db_select_chat_list_room_type) with a non-empty key, a type other than "D", "I" and "O", a
// line_num_date in (start_stamp, end_stamp] and the keyword in their contents; newest line key
// first, offset and limit as in the room search. Each line becomes a room row whose last line
// is that line ("RP" lines show the text after "|CONTENTS=", "R" lines their first '|' field).
// The chat list file is attached as "listdb" and stays attached for the next search (attached
// again when the connection, the file or its key changed; detached after a failure). Empty on
// failure ("DB error[db_select_chat_line_room_type] <message>", type 1).
std::optional<std::vector<TNY_local_chat_room>> db_select_chat_line_room_type(
    int room_type, const QString& start_stamp, const QString& end_stamp, QString& ids,
    const QString& room_kind, bool include_left, const QString& keyword, int offset, int limit);

// The word index's part of a look-up over the chat search file's lines ("s" the lines, "w" the
// index, in the FROM text that kChatLineWordsFrom gives): the MATCH text for the keyword, to
// bind as :words beside "w MATCH :words" (both columns) or "w.chat_contents MATCH :words",
// when the index of the file the connection is set to is ready; empty otherwise, and the
// caller reads the lines without it. The index's matches are a superset: keep the LIKE test.
[[nodiscard]] QString chat_line_words_match(TNY_db_connection& connection, const QString& keyword);
// A line's document number holds its rowid in its low 32 bits (line_word_docid): the line is
// read by it directly.
#define NY_CHAT_LINE_WORDS_FROM \
    "tbl_chat_line_words w CROSS JOIN tbl_chat_line_srh s ON s.rowid = (w.docid & 4294967295)"
inline constexpr char kChatLineWordsFrom[] = NY_CHAT_LINE_WORDS_FROM;
// The document number of the word index under which every line with a key below the key sorts
// (to bind as "w.docid < :docid_below").
[[nodiscard]] qint64 chat_line_words_below(const QString& line_key);

// The last-line text the line search shows for a stored line of a chat type.
[[nodiscard]] QString chat_line_display_data(const QString& chat_type, const QString& contents);
