// Room services of the main window: the open-room request texts, the video conference of a room
// over the REST interface, and the translated file offered by the translation alert.
//
// Threads: the main thread. The conference request blocks its caller for at most 3000 ms.
#pragma once

#include <QString>

class TNY_chat_room_item;
class TNY_fetch_packet_object;
class TNYChatLineInfo;

// ---- open-room request texts (sent by the caller) ---------------------------------------------

// "CHANGE_OPEN_ROOM": title and description, with an empty tag list.
[[nodiscard]] QString PL_change_open_room(const QString& room_key, const QString& title,
                                          const QString& description);
// "CHANGE_OPEN_ROOM_TYPE": the room kind and, with new_pass, the digest of the trimmed password;
// otherwise the password text as given.
[[nodiscard]] QString PL_change_open_room_type(const QString& room_key, const QString& kind,
                                               bool new_pass, const QString& password);
// "CHANGE_OPEN_ALERT": the in/out alert "Y" or "N".
[[nodiscard]] QString PL_change_open_alert(const QString& room_key, const QString& alert);

// ---- room pages ------------------------------------------------------------------------------

// A room page's address with its marks filled: "(%USER_ID%)" the own id, "(%ROOM_KEY%)" the
// room key, "(%ATTEND_ID%)" the members' ids percent-encoded, "(%LANG%)" the lower-case UI
// language, "(%ROOM_GUBUN%)" the room's kind.
[[nodiscard]] QString fill_room_url(QString url, const TNY_chat_room_item& room);

// ---- video conference -------------------------------------------------------------------------

// The request of a conference for the room from the data text "sender|title|start|end|password"
// (missing fields empty), every character outside 32..127 written as a "\u" escape.
[[nodiscard]] QString conference_request_text(const QString& data, const TNY_chat_room_item& room,
                                              const QString& jwt);
// Asks the REST server for the room's conference; true when it answered "success". Failures are
// only logged: the caller tells the user.
bool PL_create_conference(const QString& data, const TNY_chat_room_item* room);

// ---- translated file --------------------------------------------------------------------------

// The text of the download work message: URL, the character 7, the name to save under.
[[nodiscard]] QString translated_file_text(const QString& url, const QString& save_name);
// The extension a translated file is saved with: its own, ".PDF" in any case becoming ".docx".
[[nodiscard]] QString translated_file_extension(const QString& file_name);
// The chosen path with that extension appended when its own differs (exact comparison).
[[nodiscard]] QString translated_file_target(const QString& chosen, const QString& extension);
// Downloads the URL into "<target>.part" and renames it to the target once complete; false
// with the error text otherwise (nothing is left at the target then).
bool download_translated_file(const QString& url, const QString& target, QString& error);

// ---- room notice --------------------------------------------------------------------------------

// The room notice query (33010) of the room on the client, ready to run.
void prepare_room_notice(TNY_fetch_packet_object& client, const QString& room_key,
                         const QString& room_kind);
// The notice line of the answer the client holds: its last row, the senders loaded with one person
// search, the sender's display name, the UTC save date made local, the text and its first line.
// False without a row or a line key.
bool read_room_notice(const TNY_fetch_packet_object& client, TNYChatLineInfo& line);
