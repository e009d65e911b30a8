// The transcript line builder: one chat record (TNY_chat_params) becomes one line of a
// transcript view (TOnChatView). add_chat decides the kind of line from the record's control
// kind and two-letter chat type and hands it to the text, file, emoticon, card or notice
// builder; the helpers here are the steps the builders share (duplicates near the insertion
// end, day separators, sender cards) and the small lines the chat windows add around them
// (info lines, the new-lines marker, centred buttons, unread counts by line key).
//
// A view's "Tag" property (an int) tunes the separators: 44 shows none, -45 gets none from
// the builders. Lines inserted (Ainsert) go to the view's insert_index.
//
// Threads: main thread only; nothing here keeps state between calls except the caller's
// history_last_date in the record.
#pragma once

#include <QString>

#include "chatlines/chat_line_data.h"

class TOnChatView;
class TNY_chat_params;
class TNY_chat_room_item;
class TNY_contacts_item;
struct TNYChatUserInfo;

// The view's "Tag" property; 0 when unset.
inline constexpr int kChatViewTagNoBreaks = 44;
inline constexpr int kChatViewTagNoBuilderBreaks = -45;
[[nodiscard]] int chat_view_tag(const TOnChatView* view);

// Adds the line of one chat record; the line, or null when the line is hidden, a duplicate,
// or its type adds nothing. send_user and the last argument are not read. May change
// params (unread count, transfer kind, history_last_date, font).
TNYChatLineInfo* add_chat(TOnChatView* view, TNY_chat_room_item* room, TNY_chat_params& params,
                          TNY_contacts_item* send_user, bool Ainsert, int unused = 1);

// Whether a line with the key lies among the first 5 lines (at_top) or the last 10. A day
// separator matches on the first 8 characters (the day). An empty key never matches.
[[nodiscard]] bool has_chat_date_line(TOnChatView* view, const QString& key, bool at_top);
// The same for a line of the key itself, the builders' duplicate check: line keys begin with
// their day, and a line is no copy of its day's separator.
[[nodiscard]] bool has_chat_line_key(TOnChatView* view, const QString& key, bool at_top);
// Adds a day separator when the stamp's day (today for an empty stamp) differs from last_day,
// which then takes the day.
void track_chat_day(TOnChatView* view, const QString& stamp, bool Ainsert, QString& last_day);
// A day separator of the stamp's day unless the view's Tag is 44 or, when appending, one of
// that day is among the last 10 lines.
TNYChatLineInfo* add_chat_date_break(TOnChatView* view, bool Ainsert, const QString& stamp,
                                     const QString& real_date);

// A centred info line. A line_key already shown: "PREV_NO_LINE_KEY" adds nothing (null);
// any other key's earlier line is deleted first, so one line of a key is shown. An empty key
// gets a fresh one.
TNYChatLineInfo* add_chat_info_line(TOnChatView* view, const QString& text,
                                    const QString& picture_file, bool Ainsert,
                                    const QString& line_key);

// Registers the sender card of a user in the view; the card, or null when the known user is
// already listed. A known user's department line is text (use_text_as_dept), or the company
// and group with text appended (append_text). An unknown user reads text (the name the record
// carries; else the id) + " " + the not-registered text, with the default picture.
TNYChatUserInfo* add_chat_view_user(TOnChatView* view, const QString& user_id,
                                    bool use_text_as_dept = false, const QString& text = {},
                                    bool append_text = false);

// The marker line above the first unread line.
TNYChatLineInfo* add_chat_new_line_marker(TOnChatView* view, bool Ainsert, const QString& text,
                                          const QString& line_key);
// A centred button line under a random key.
TNYChatLineInfo* add_chat_center_button(TOnChatView* view, bool Ainsert, const QString& text);

// Lowers unread counts after a read notice of reader_id: one line_key, or with
// "ALL_UNREAD_KEY" each key of the "|" list keys. Changed counts are stored in the room's
// cache; the room's new-line count falls by the lines changed: for one key when the reader is
// the own user, for the key list once, whoever read. The number of lines changed.
int apply_unread_line_keys(TOnChatView* view, TNY_chat_room_item* room, const QString& line_key,
                           const QString& keys, const QString& reader_id);

// ---- small view calls the transcript view does not offer itself ----

// The line with the key, searched from the end; null when none.
[[nodiscard]] TNYChatLineInfo* find_chat_line_of_key(TOnChatView* view, const QString& key);
// The time text of a line stamp: the short time ("tt" with seconds); with use_date, lines of
// an earlier day than today show "yyyy-mm-dd" in front.
[[nodiscard]] QString chat_get_time(const QString& stamp, bool use_date, bool with_seconds);
// The day separator's text of a stamp in the language of the texts: the Korean form with its
// weekday in Korean, "Sunday, December 27, 2026" in any other language.
[[nodiscard]] QString chat_day_text(const QString& stamp);
// Lowers the line's unread count once per reader; true when it changed, count the new value.
bool set_unread_count_of_linekey(TOnChatView* view, const QString& line_key,
                                 const QString& reader_id, bool refresh, int& count);
// The sender's presence mark in the view: the presence picture of the state, or for a contact
// connected only from a mobile device picture 14 (15 when Env_use_mobile_back_fore_state is on
// and its state is 2). Nothing for a sender the view does not know or a missing picture.
void modify_chat_user_state(TOnChatView* view, const QString& user_id, int state, bool refresh);
// For every line of that sender: rvrsleave becomes rvrsleaveNoinvite when state is rvrsleave,
// rvrsleaveNoinvite becomes rvrsleave when it is rvrsleaveNoinvite; then a repaint.
void change_room_state_user_id(TOnChatView* view, const QString& user_id, TNYChatRoomState state);
