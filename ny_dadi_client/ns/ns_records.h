// The fixed records of the notification protocol that the connection itself speaks: the login
// record NS_CONNECT with its client text, the presence / keep-alive record, and the server
// time of the login answer.
//
// Framing: an 8-byte head (int32 command, int32 total size including the head, little-endian),
// then a zero-filled fixed record. A text field of width w takes w + 1 bytes: the UTF-8 text
// cut to at most w bytes, then NUL. Pure functions; any thread.
#pragma once

#include <QByteArray>
#include <QString>

// Commands and work messages of the connection.
inline constexpr int DS_DUP_USER = 3099;
inline constexpr int NS_CONNECT = 4006;
inline constexpr int NS_CHANGE_STATE = 4010;
inline constexpr int NS_CHECK_SEND = 4090;
inline constexpr int NS_DUMMY = 4211;
inline constexpr int NS_CHATLINE_UNREAD_CNT = 4250;
inline constexpr int NS_SERVER_CLOSE = 4998;
inline constexpr int NS_SERVER_BUSY = 4999;
inline constexpr int SB_CHAT_DATA = 5003;
inline constexpr int TCP_KEEPALIVE = 99999;
inline constexpr int TCP_KEEPALIVE_JAVA = 99997;
inline constexpr int DATA_VELMOR_NS_WORK = 99946;
inline constexpr int DATA_VELMOR_LOGOUT = 99955;
inline constexpr int DATA_VELMOR_INIT_SHOW_MESSENGER = 99994;
inline constexpr int DATA_VELMOR_FAIL_LOGOUT = 100025;
inline constexpr int DATA_VELMOR_REFRESH_CALL_COUNT = 100628;

inline constexpr int kNsConnectRecordSize = 188;
inline constexpr int kNsStateRecordSize = 124;
inline constexpr int kNsConnectTimeOffset = 172;
// The mark of a presence record sent while reconnecting.
inline constexpr int kNsReconnectMark = -99;

// Writes text as a field of width w at offset: at most w UTF-8 bytes (never half a character),
// then NUL; nothing outside the w + 1 bytes is touched, nor anything beyond the record.
void put_ns_text(QByteArray& record, int offset, const QString& text, int width);
// A text field up to its first NUL (at most count bytes), UTF-8 decoded and trimmed; empty when
// the offset lies beyond the packet.
[[nodiscard]] QString get_ns_text(const QByteArray& packet, int offset, int count);
// The int32 at offset, 0 beyond the packet.
[[nodiscard]] int get_ns_int32(const QByteArray& packet, int offset);
// Writes value as a little-endian int32 at offset (inside the record).
void put_ns_int32(QByteArray& record, int offset, int value);
// A zero-filled record of size bytes with the command and the total size in its head.
[[nodiscard]] QByteArray make_ns_record(int command, int size);
// The head of a packet whose body is text (JSON, id lists): command, 8 + its UTF-8 length, the
// bytes.
[[nodiscard]] QByteArray make_ns_text_packet(int command, const QString& text);

// The values of the login record.
struct TNY_ns_connect_fields {
    int login_state = 0;  // 8 for a hidden login, else 0
    QString user_id;
    QString group_code;  // the own profile's group code; empty before it is known
    QString org1, org2, org3;
    QString ip_mac;       // "<first local IP>|<its MAC>", cut to 50 characters here
    QString client_text;  // make_ns_client_text
};

// The client text: rule codes (each followed by BEL), then CR and the button group codes when
// there are any, then CR, "<computer>_<user>", "|1|48|" and the OS triple when that name is
// not blank. Each part is tested trimmed; the CRs are written even after an empty part.
[[nodiscard]] QString make_ns_client_text(const QString& rule_codes, const QString& button_codes,
                                          const QString& computer_user, const QString& os_triple);
// The NS_CONNECT packet: the 188-byte record and the UTF-8 client text after it.
[[nodiscard]] QByteArray make_ns_connect_packet(const TNY_ns_connect_fields& fields);

// The 124-byte presence record: command 4010 (state change) or 99999 (keep-alive); the state is
// sent as state + 1. With a target id the record names the target at 20 and the own id at 71;
// without one, the own id at 20.
[[nodiscard]] QByteArray make_ns_state_packet(int command, const QString& own_id,
                                              const QString& target_id, bool reconnect_mark,
                                              int state);

// The server's UTC stamp "yyyymmddhhnnss" of an NS_CONNECT answer (offset 172, up to NUL).
[[nodiscard]] QString ns_connect_answer_time(const QByteArray& packet);
