// Small text builders of chat lines: decoding the file, picture and emoticon fields of a line
// into its display text, the fixed texts of call lines, the log names of control kinds and
// the member text of a room's list row.
//
// Threads: any (they read the settings snapshot and the dictionary); get_room_attend_names_text
// reads the room without a lock, on the main thread.
#pragma once

#include <QString>

#include "model/chat_line_record.h"

class TNY_chat_room_item;

// Decodes one chat line. Display text starts as the chat text. File lines ("R", "S"): with
// Anopic only the picture text is given; else the description "name|size|kind|hosts;port|
// server name" and, after BEL (or CR), the hex thumbnail fill the out fields, and the display
// text names the file (a thumbnail is kept only for picture files). Emoticon lines ("E", and
// "RP"/"TA" carrying one) get the emoticon file from the head text's CR fields 2 and 3. Other
// types take their fixed texts. Out fields a type does not decode keep their values.
void split_chat_file_info(const QString& Achat_type, const QString& Achat_text,
                          const QString& Ahead_text, QString& Afile_name, QString& Asvr_file_name,
                          long double& Asvr_file_size, QString& Aimage_data, QString& Aftp_kind,
                          QString& Aftp_ip, int& Aftp_port, bool Anopic, QString& Adisplay_text);

// What parts a file line's text ("R", "S") into its description and its hex picture: BEL, or
// CR in a text without BEL.
[[nodiscard]] QChar chat_file_picture_separator(const QString& Achat_text);

// The fixed last-line text of a call line: 15101 voice call, 15103 and 15106 cancelled, 15104
// video call; empty for every other command.
[[nodiscard]] QString get_call_line_text(int Achat_cmd);

// "vck_file", "vck_emo", "vck_picture", else "vck_none".
[[nodiscard]] QString viewctrl_kind_to_text(TNYChatViewCtrlKind Akind);

// The member text of a room's row. Titled rooms: the title (last character-20 field), with the
// grey member-count prefix from three members on unless Araw. Others: Araw gives
// "<names>|<count>"; else the names, with the prefix from three members on and only the first
// ten names (and " more") past ten. Afirst_only keeps the first "|" field. Empty for null.
[[nodiscard]] QString get_room_attend_names_text(const TNY_chat_room_item* Aroom, bool Araw,
                                                 bool Afirst_only);
