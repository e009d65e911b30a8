// The transcript record of one stored history row (a row of a room's line cache or of the chat
// search index, as the local history reads give them): the file fields split out of the text,
// the view kind, the dates and the font. Shared by the stored-transcript viewers, which insert
// the record with add_chat.
//
// Threads: any (no widget is touched).
#pragma once

#include <QString>

class TNY_chat_params;
class TNY_chat_room_item;
class TNY_dadi_fetch_fields;
class TOnChatView;

// Fills params from row; display gets the text the line shows. Rows without a font name take
// the configured one; sizes of 8 or less the configured chat size.
void chat_params_of_history_row(const TNY_dadi_fetch_fields& row, TNY_chat_params& params,
                                QString& display);

// The "yyyymmdd" day of a history row (its line_num_date).
[[nodiscard]] QString history_row_day(const TNY_dadi_fetch_fields& row);

// The room's own bubble colours from its settings file, else the configured ones, on the
// skin colour. Main thread.
void apply_room_bubble_colors(TOnChatView* view, TNY_chat_room_item* room);
