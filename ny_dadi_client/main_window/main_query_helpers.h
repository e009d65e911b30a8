// The main window's small requests that the chat windows, the chat tab and the message windows
// ask of it: the vacation check before a line goes, a room's pinned notice, the survey data of a
// memo, the read alert of a notification and the first line of the unread-memo list. The
// reaction list (PL_get_reaction_list) sits with the transcript services.
//
// Threads: main thread only; each request waits for its answer with the event loop running.
#pragma once

class QWidget;

#include <QString>

class TNYChatLineInfo;

// 25030: the ids of the "|" users who are on vacation, joined by "|"; kind "chat" when empty.
// Empty when nobody is, when the answer is no JSON array or the server did not answer within
// 1,000 ms (a line is never held longer for it).
[[nodiscard]] QString PL_check_vacation_user(const QString& user_ids, const QString& kind);

// 33010: the pinned notice of the room into line (key, sender id and name, the save date made
// local "yyyymmddhhnnss", the text); the last row counts. False without a room key, a row or an
// answer. The senders are loaded with one person search for all rows.
bool PL_check_notice(const QString& room_key, const QString& room_kind, TNYChatLineInfo& line);

// The given survey command with the memo key as its only parameter: the server's result text;
// empty after an error.
[[nodiscard]] QString PL_get_survey_data(int command, const QString& msg_key);

// 4901 {"user_id", "noti_process_id"} to the notification server; nothing without a key or a
// connection. True when it was sent.
bool PL_send_read_alert(const QString& noti_key);

// The first line of the unread-memo list of the message tab, or null.
[[nodiscard]] TNYChatLineInfo* PL_get_unread_msg_lineinfo();

// The server's program-search button: its popup caption in the UI language (empty without
// the button), and its popup page opened with the text (nothing for a blank text).
[[nodiscard]] QString program_search_caption();
void run_program_search(QWidget* owner, const QString& text);
