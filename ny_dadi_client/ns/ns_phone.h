// The telephone side of the notification client: phone control requests (12003) carry XML to
// the organisation's IP-phone system, phone events (12006) come back as XML and are walked into
// a TNY_info_ipphone_record while the holder's events fire; SMS requests (7714) go to the etc
// server on a connection of their own, opened and closed per request.
//
// Threads: send_ipphone_data any thread (it queues); recieved_ns_phone_recv_data on the main
// thread (the dispatcher); send_sms_data on the caller's thread, main thread (the etc socket).
// The SMS service key is a secret: only its size reaches the log.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "core/info_records.h"

class TNY_ns_packet_object;

inline constexpr int IPPHONE_DATA = 12003;
inline constexpr int IPPHONE_RECV_DATA = 12006;
inline constexpr int SEND_SMS_JAVA = 7714;

using TNY_phone_call_event =
    std::function<void(TNY_ns_packet_object* Sender, const TNY_info_ipphone_record& record)>;

// The phone events; each fires only when set. FOnCause is offered but no event element reaches
// it (a CAUSE element goes to FOnMonitorError).
struct TNY_ns_phone_event_object {
    TNY_phone_call_event FOnCause, FOnCatchCall, FOnMonitorError, FOnResult, FOnError, FOnForward,
        FOnDND, FOnRec, FOnCall;
};

// The 64-byte phone head (command, 64 + n, user id w 50, n) and the UTF-8 XML.
[[nodiscard]] QByteArray make_ipphone_packet(int command, const QString& user_id,
                                             const QString& xml);
// Queues a 12003 (or the given command); not connected is reported.
bool send_ipphone_data(TNY_ns_packet_object& ns, int command, const QString& user_id,
                       const QString& xml);
// Reads a 12006 packet (head included) into a fresh record, firing the holder's events in the
// order of the XML's elements; a CAUSE or ERROR element ends the walk. A packet whose XML length
// does not fit gives the fresh record.
TNY_info_ipphone_record recieved_ns_phone_recv_data(TNY_ns_packet_object& ns,
                                                    const QByteArray& packet,
                                                    const TNY_ns_phone_event_object& events);

// The SMS request: 72-byte head (command, 72 + x + k, x, k, kind, user id w 50), the XML, the key.
[[nodiscard]] QByteArray make_sms_packet(int command, const QString& key, int kind,
                                         const QString& user_id, const QString& xml);
// Connects the etc socket, writes the request in one write and disconnects again, also when
// the write failed. False (reported) when the connection failed; else the write's result.
bool send_sms_data(TNY_ns_packet_object& ns, int command, const QString& key, int kind,
                   const QString& user_id, const QString& xml);
