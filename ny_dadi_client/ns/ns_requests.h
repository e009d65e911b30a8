// The notification client's waiting requests: each clears its reply slot (ns/ns_replies.h),
// queues its packet and waits on the main thread with the event loop running (so the receive
// queue's pump keeps handing pushed answers to their handlers) until the slot fills or its time
// runs out. A time-out is not reported: the caller gets an empty or false result.
//
// One request of a kind waits at a time: a second one started from inside the first's wait is
// refused at once (empty or false), since both would share the one slot.
//
// Also here: store_ns_reply, which the receive worker calls for every reply packet, and the
// main-thread halves of the answers that arrive as pushed packets (4670, 4807) or that change
// main-thread state (the recommended-answer list of 4655 and 4656).
#pragma once

#include <QByteArray>
#include <QString>

class TNY_ns_packet_object;
class TNY_recommend_list;

inline constexpr int NS_CHAT_LINEKEY = 4640;
inline constexpr int NS_CHAT_LINEKEY_RESPONSE = 4641;
inline constexpr int NS_AGILE_CREATE_CH = 4652;
inline constexpr int NS_JOIN_OPEN_CHAT = 4670;
inline constexpr int NS_READ_DELETE_ALL = 4272;
inline constexpr int NS_STATUS_TRANS_LANG = 4759;
inline constexpr int NS_HOT_MESSAGE = 4800;
inline constexpr int NS_VACATION_LINE_KEY = 4804;
inline constexpr int NS_CHECK_MSG_RESULT = 4807;
inline constexpr int NS_RECV_BLOCK_LIST = 4256;
inline constexpr int NS_USER_MEMO = 4684;

// How long each kind waits, in milliseconds.
inline constexpr int kNsShortWaitMs = 1000;
inline constexpr int kNsMediumWaitMs = 2000;
inline constexpr int kNsLongWaitMs = 10000;

// ---- request packets (true when queued) -----------------------------------------------------

// 4640 (268 bytes): the room key at 8 (w 128). Not connected or an empty room key is reported.
bool send_get_line_key(TNY_ns_packet_object& ns, const QString& room_key);
// 4759 (204 bytes): own id at 8 (w 59), room key at 68 (w 127). Reports as send_get_line_key.
bool send_status_trans_lang(TNY_ns_packet_object& ns, const QString& room_key);
// 4800 (88 bytes): -1, -1, own id at 16 (w 59), today's server date at 76 (w 11).
bool send_hot_message(TNY_ns_packet_object& ns);
// The JSON packets: nothing (false) for an empty JSON text. send_json_cmd_packet also logs the
// command and the JSON.
bool send_json_cmd_packet(TNY_ns_packet_object& ns, int command, const QString& json);
bool send_open_chat(TNY_ns_packet_object& ns, int command, const QString& json);
bool send_vacation_line_key(TNY_ns_packet_object& ns, const QString& json);
bool send_agile_create_ch(TNY_ns_packet_object& ns, const QString& json);
// The 92-byte 4272 record: own id at 8 (w 59), gubun at 68, type at 76, action at 84 (w 7 each).
[[nodiscard]] QByteArray make_read_delete_all_record(const QString& own_id, const QString& gubun,
                                                     const QString& type, const QString& action);

// ---- waiting requests (main thread) ----------------------------------------------------------

// The server's next line key of the room; empty on time-out (1,000 ms).
[[nodiscard]] QString get_recv_line_key(TNY_ns_packet_object& ns, const QString& room_key);
// The value "line_date" of the 4804 answer; empty on time-out (1,000 ms).
[[nodiscard]] QString get_vacation_line_key(TNY_ns_packet_object& ns, const QString& json);
// The room's translation language; empty on time-out (1,000 ms).
[[nodiscard]] QString get_recv_status_trans_lang(TNY_ns_packet_object& ns, const QString& room_key);
// False when sending failed or both counts are still below 0 after the wait (2,000 ms, ended by
// a non-empty id). The answer stays in ns.Replies.Fhot.
bool check_hot_message(TNY_ns_packet_object& ns);
// True only when the 4807 result is "100" (2,000 ms).
bool get_wall_check_list(TNY_ns_packet_object& ns, int command, const QString& json);
// True when any result arrived (2,000 ms); the answer stays in ns.Replies.Frec.
bool send_recommend(TNY_ns_packet_object& ns, int command, const QString& json);
// True when a result arrived and it is not "NO_RESULT" (2,000 ms); *memo gets it.
bool get_usermemo(TNY_ns_packet_object& ns, int command, const QString& json,
                  QString* memo = nullptr);
// Queues 4272 and waits up to 10,000 ms for its answer; true when it came.
bool send_msg_read_or_delete_all(TNY_ns_packet_object& ns, const QString& gubun,
                                 const QString& type, const QString& action);
// The open-chat join result text (10,000 ms), empty on time-out; *room_key gets its room.
[[nodiscard]] QString get_open_chat_join(TNY_ns_packet_object& ns, int command, const QString& json,
                                         QString* room_key = nullptr);

// ---- answers ---------------------------------------------------------------------------------

// Receive worker: stores a reply packet (whole, head included) in its slot: 4256, 4272, 4640,
// 4654-4656, 4684, 4759, 4800, 4804. 4641 and the list change of a 4655 or 4656 answer go to
// the main thread on the receive queue. Malformed packets leave the slots as they are.
void store_ns_reply(TNY_ns_packet_object& ns, int command, const QByteArray& packet);
// Main thread: a 4655 or 4656 answer with result "100" changes the recommended-answer list
// (4656 updates the answer, 4655 deletes it).
void recieved_recommend_list_change(const QByteArray& packet, TNY_recommend_list& list);
// Main thread, the 4807 handler: the JSON's "result" into the wall-check slot.
void recieved_check_msg_callback(TNY_ns_packet_object& ns, const QByteArray& packet);
// Main thread, from the handler of the common-JSON work message: for "JOIN_OPEN_CHAT" puts
// "result" and "room_key" of the JSON into the open-chat slot; other names change nothing.
void apply_common_json_result(TNY_ns_packet_object& ns, const QString& json, const QString& name);
