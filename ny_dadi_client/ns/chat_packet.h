// The chat record of the notification server: one binary layout for SB_CHAT_DATA (5003) and
// SB_CHAT_USER_CHANGE (5010). A 780-byte zero-filled head (little-endian integers, NUL-ended
// text slots) is followed by four parts with no separators: the chat-key part
// ("<room key>|<member ids>"), the content (enciphered as the head's cipher header says), the
// destination ("<ids> CR <names>") and the JSON option object.
//
// make_chat_packet writes the layout; recieved_splite_chat_record reads a received packet into a
// chat record. encipher_chat_content makes the cipher header and content of an outgoing line.
//
// Threads: every routine is reentrant. The reader reads the settings snapshot and the own user
// id; it runs on the main thread in the client, but nothing in it needs that thread.
// Deciphered content and the keys are never logged.
#pragma once

#include <QByteArray>
#include <QString>

#include "core/info_records.h"
#include "ns/ns_records.h"  // SB_CHAT_DATA

class TNY_dadi_buffer;

inline constexpr int SB_CHAT_USER_CHANGE = 5010;
// Chat command whose line-key slot holds "<real line key>|<line key>".
inline constexpr int CHAT_LINE_KEY_PAIR_CMD = 15780;

// Offsets and slot sizes of the head.
namespace chat_head {
inline constexpr int size = 780;
inline constexpr int room_key = 8, room_key_size = 132, room_key_max = 128;
inline constexpr int room_type = 140;
inline constexpr int line_key = 144, line_key_size = 132, line_key_max = 128;
inline constexpr int reserved = 276;
inline constexpr int unread_count = 280;
inline constexpr int send_date = 284, send_date_size = 21, send_date_max = 20;
inline constexpr int sender_ip = 305, sender_ip_size = 55, sender_ip_max = 50;
inline constexpr int font_size = 360;
inline constexpr int font_style = 364;  // one byte, then 3 bytes of padding
inline constexpr int font_color = 368;
inline constexpr int font_name = 372, font_name_size = 104, font_name_max = 100;
inline constexpr int send_id = 476, send_id_size = 51, send_id_max = 50;
inline constexpr int send_name = 527, send_name_size = 101, send_name_max = 100;
inline constexpr int cipher = 628, cipher_size = 132, cipher_max = 128;
inline constexpr int chat_cmd = 760;
inline constexpr int part_lengths = 764;  // four int32: chat key, content, destination, option
}  // namespace chat_head

// Everything a chat packet carries, as texts and numbers. Text slots are cut to their byte
// limits on writing (never inside a UTF-8 sequence); the parts are written whole.
struct TNY_chat_packet_fields {
    int command = SB_CHAT_DATA;
    QString room_key;
    int room_type = 1;
    QString line_key;
    int unread_count = 0;
    QString send_date;  // "yyyymmddhhnnss", UTC
    QString sender_ip;  // ANSI
    TNYChatViewFontInfo font;
    QString send_id;  // ANSI
    QString send_name;
    QString encrypt_key;  // the cipher header "<scheme>|<key>", ANSI, or empty
    int chat_cmd = 0;
    QString chat_key;     // "<room key>|<member ids>"
    QString content;      // as it travels (enciphered when encrypt_key names a scheme)
    QString destination;  // "<ids> CR <names>"
    QString option;       // JSON object text
};

// The whole packet, command word first; its total-size word is 780 plus the part lengths.
[[nodiscard]] QByteArray make_chat_packet(const TNY_chat_packet_fields& fields);

// Splits a received packet into its fields (slots read up to their NUL, UTF-8 decoded and
// trimmed; parts decoded whole). False, with fields untouched, when the packet is shorter than
// the head, a part length is negative, or the parts run past the end of the packet.
[[nodiscard]] bool split_chat_packet(const QByteArray& packet, TNY_chat_packet_fields& fields);

// The option members a reader copies. A text that is not a JSON object, or a member that is
// missing, gives empty texts.
struct TNY_chat_options {
    QString chat_gubun, agile_code, upper_roomkey, send_device, target_id, open_title, agile_title,
        open_owner, thread_key, file_type;
};
[[nodiscard]] TNY_chat_options read_chat_options(const QString& json);
// The option object of a room line: chatGubun, agileCode, upperRoomKey, sendDevice ("P"),
// targetID (empty), open_title, agile_title, open_owner in that order, then fileType when a
// file type is given.
[[nodiscard]] QString make_chat_option_json(const QString& chat_gubun, const QString& agile_code,
                                            const QString& upper_room_key,
                                            const QString& open_title, const QString& agile_title,
                                            const QString& open_owner,
                                            const QString& file_type = QString());

// Reads one received 5003 or 5010 packet (the whole packet from its command word on) into a
// fresh chat record. Every field is filled except chat_type, which the data model derives
// from the command, font and content (chat_cmd_to_chat_type). False, and the record left at
// its initial values, when the packet is malformed (see split_chat_packet); the failure is
// logged without any content.
[[nodiscard]] bool recieved_splite_chat_record(const TNY_dadi_buffer& Adata,
                                               TNY_info_chat_record& record);
[[nodiscard]] bool recieved_splite_chat_record(const QByteArray& packet,
                                               TNY_info_chat_record& record);

// ---- content cipher ----

// The session key of the chat and memo cipher headers (setting Env_session_key).
[[nodiscard]] QString chat_session_key();

struct TNY_chat_cipher {
    QString header;   // "<scheme>|<key>" or empty
    QString content;  // as it travels
};
// Enciphers a line's content by scheme ("OTS", "OTP", "DES", "NO" or "", "OTS_AES256"); an
// empty content gives an empty header and content. A cipher failure (an unknown scheme, no
// random bytes, a bad key) gives an empty header and an empty content: never the plain text,
// with or without a scheme header. Callers fail the send when a non-empty content comes back
// with an empty header.
[[nodiscard]] TNY_chat_cipher encipher_chat_content(const QString& scheme, const QString& content,
                                                    const QString& session_key,
                                                    const QString& encrypt_key);
// The same with the settings Env_encrypt_method, Env_session_key and Env_encrypt_Key.
[[nodiscard]] TNY_chat_cipher encipher_chat_content(const QString& content);
