// The memo packets of the notification server. One 636-byte head serves the memo (4011), its
// retraction (4025) and the chat file announcement (4045): a zero-filled record (little-endian
// int32 words, NUL-ended text slots cut to their width) followed by seven parts without
// separators - picture package, content, file list, names, all recipients, recipients, option
// JSON - whose byte lengths stand in the head.
//
// Beside it the small memo records: the read confirmation (4018) and its answer (4099), the
// memo delete request and notice (4026), the file history (4649), the vote data (4802) and the
// deputy list reply. The send_* routines build a record and queue it on the NS client; readers
// that need the memo store or the data model live with the memo handlers (messages/).
//
// Threads: the builders and readers are reentrant; the send_* routines may run on any thread
// (add_send_data copies the packet). Memo content and cipher keys are never logged.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "core/date_time.h"
#include "core/info_records.h"

class TNY_ns_packet_object;

inline constexpr int NS_SEND_MSG = 4011;
inline constexpr int NS_CONFIRM_MSG = 4018;
inline constexpr int NS_SEND_RETRIEVE = 4025;
inline constexpr int NS_DELETE_MSG_KEY = 4026;
inline constexpr int NS_SEND_CONFIRM_OK = 4099;
inline constexpr int NS_RES_SEND_MSG_EXEED = 4251;
inline constexpr int NS_DEPUTY_USER_LIST = 4254;
inline constexpr int NS_FILE_HISTORY = 4649;
inline constexpr int NS_VOTE_DATA = 4802;
inline constexpr int DATA_VELMOR_DELETE_MSG_KEY_LIST = 100626;

// Offsets of the memo head. A slot of width w takes w + 1 bytes.
namespace memo_head {
inline constexpr int size = 636;
inline constexpr int cipher = 8, cipher_width = 128;  // ANSI
inline constexpr int msg_key = 137, msg_key_width = 70;
inline constexpr int gubun = 208, gubun_width = 10;
inline constexpr int subject = 219, subject_width = 200;
inline constexpr int send_id = 420, send_id_width = 50;  // ANSI
inline constexpr int send_name = 471, send_name_width = 100;
inline constexpr int send_date = 572, send_date_width = 15;
inline constexpr int res_date = 588, res_date_width = 15;
inline constexpr int reg_gubun = 604;
inline constexpr int part_lengths = 608;  // seven int32, in part order
inline constexpr int part_count = 7;
}  // namespace memo_head

// Parts above this many bytes together are refused on reading (the receive loop frames
// packets, but a head's lengths are never trusted).
inline constexpr qint64 kMemoPartsMaxBytes = qint64(256) << 20;

// Everything the memo head and its parts carry. Slots are cut to their widths on writing
// (never inside a UTF-8 character); parts are written whole.
struct TNY_memo_packet_fields {
    int command = NS_SEND_MSG;
    QString encrypt_key;  // "<scheme>|<key>", "NO|" or empty
    QString msg_key, msg_gubun, subject, send_id, send_name;
    QString send_date;  // "yyyymmddhhnnss", UTC
    QString res_date;   // "YYYYMMDDHHNN00", UTC, or empty
    int msg_reg_gubun = 1;
    QByteArray pictures;  // the inline picture package
    QString content;      // as it travels (enciphered when encrypt_key names a scheme)
    QString file_list, recvnames, all_recvids, recvids, option;
};

// The whole packet, command word first; its size word is 636 plus the part lengths.
[[nodiscard]] QByteArray make_memo_packet(const TNY_memo_packet_fields& fields);
// Splits a received packet (head included). False, fields untouched, when the packet is
// shorter than the head, a length is negative, the lengths exceed kMemoPartsMaxBytes or the
// parts run past the end of the packet.
[[nodiscard]] bool split_memo_packet(const QByteArray& packet, TNY_memo_packet_fields& fields);

// The cipher header and content of an outgoing memo by Env_encrypt_method, with the chat
// line's cipher. Unlike a chat line a memo's content is enciphered whenever a scheme applies,
// also when it is empty, so the header always names the scheme ("NO|" for none).
struct TNY_memo_cipher {
    QString header;
    QString content;
};
[[nodiscard]] TNY_memo_cipher encipher_memo_content(const QString& content);

// ---- small records -----------------------------------------------------------------------

inline constexpr int kMemoConfirmRecordSize = 208;

// 4099 (read acknowledgement) or 4018 (read confirmation, "CONFIRM" at 79): key at 8 (w 70),
// reader id at 90 (w 50), sender id at 141 (w 50), UTC stamp at 192 (w 15).
[[nodiscard]] QByteArray make_memo_confirm_record(int command, const QString& key,
                                                  const QString& reader_id,
                                                  const QString& sender_id, const QString& stamp);
struct TNY_memo_confirm_fields {
    QString msg_key, kind, reader_id, sender_id, stamp;
};
// Reads the 208-byte record; false when the packet is shorter.
[[nodiscard]] bool read_memo_confirm_record(const QByteArray& packet,
                                            TNY_memo_confirm_fields& fields);

// 4026: own id at 8 (w 50), box kind in upper case at 59 (w 10), period at 72, the UTF-8 byte
// count n of the keys at 76, the keys at 80.
[[nodiscard]] QByteArray make_delete_message_record(const QString& own_id, const QString& box,
                                                    int period, const QString& keys);
struct TNY_memo_delete_fields {
    QString box, keys;
    int period = 0;
};
// False when the packet is shorter than 80 bytes or the key length is negative or runs past
// the packet.
[[nodiscard]] bool read_delete_message_record(const QByteArray& packet,
                                              TNY_memo_delete_fields& fields);

// 4649: own id at 8 (w 59), file name at 68 (w 299), type at 368 (w 3), n at 372, ids at 376.
[[nodiscard]] QByteArray make_file_history_record(const QString& own_id, const QString& file_name,
                                                  const QString& type, const QString& dest_ids);
// 4802: the head and the UTF-8 vote data.
[[nodiscard]] QByteArray make_vote_data_record(const QString& vote_data);
// 4025: the memo head with the line key, "RETRIVE_MESSAGE", own id, the UTC stamp and
// recipient kind 1; the id list as parts 5 and 6.
[[nodiscard]] QByteArray make_retrieve_packet(const QString& own_id, const QString& line_key,
                                              const QString& stamp, const QString& id_list);

// ---- senders (queue on the NS client) ------------------------------------------------------

// Sends a memo (4011) and fills memo as sent. use_confirm and use_pd do not change the packet.
// img_data is the inline picture package (empty when none); res_date_time is local time,
// used when use_res. dest_name and dest_id hold the To, Cc and Bcc fields separated by CR.
// True when queued; not connected reports "[send_msg_data] [Did not NS_client.Connected]...".
bool send_msg_data(TNY_ns_packet_object& ns, const QString& key, bool use_confirm, bool use_pd,
                   bool use_res, const QString& dest_id, const QString& dest_name,
                   const QString& subject, const QString& contents, const QString& files,
                   const QByteArray& img_data, TDateTime res_date_time, bool all_user,
                   TNY_info_message_record& memo, const QString& json);

// 4099 to the memo's sender: the key and the own id as reader.
bool send_confirm_ok(TNY_ns_packet_object& ns, const QString& key, const QString& sender_id);
// 4018 for a memo the user read; afterwards the read date is recorded through the recorder
// installed with set_memo_read_recorder (once for the main memo file, once for the folders).
bool send_confirm_msg(TNY_ns_packet_object& ns, const QString& key, const QString& sender_id);
// Where send_confirm_msg records the read date: (key, in_folder). Installed by the memo
// handlers over the memo store; none by default. Set once at start-up.
using TNY_memo_read_recorder = std::function<void(const QString& key, bool in_folder)>;
void set_memo_read_recorder(TNY_memo_read_recorder recorder);
// 4025 for a sent line; the id list is "<read ids>|<referenced read ids>|<hidden read ids>".
bool send_retrieve_message(TNY_ns_packet_object& ns, const QString& line_key,
                           const QString& read_ids, const QString& refer_read_ids,
                           const QString& hidden_read_ids);
// 4026 by key (period 0) or by period.
void send_delete_message_linekey(TNY_ns_packet_object& ns, const QString& box, const QString& key,
                                 int period);
void send_file_history(TNY_ns_packet_object& ns, const QString& file_name, const QString& type,
                       const QString& dest_id);
// Nothing for an empty text.
void send_vote_data(TNY_ns_packet_object& ns, const QString& vote_data);

// ---- readers without the data model ------------------------------------------------------

// A 4026 notice: logs the keys and posts work message 100626 with the keys as ids and the box
// kind as data. A malformed record is logged and dropped.
void recieved_ns_delete_message(TNY_ns_packet_object& ns, const QByteArray& data);
// The deputy list reply: the text at 64 of length at 60; empty when malformed.
[[nodiscard]] QString recieved_deputy_list(const QByteArray& data);
