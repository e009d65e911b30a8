// The request text the organisation's SMS gateway reads: one "<sms>" element, or one per
// recipient, made from what the SMS window accepted and the SMS settings. Pure: the caller
// passes the settings, the sender and the moment; sending is the caller's.
//
// The names, numbers, the user id and the group name are escaped for XML (&, <, >), and the
// content's CDATA section is split at "]]>", so no value can end an element early.
//
// Threads: any.
#pragma once

#include <QString>

#include "core/date_time.h"

struct TNY_dadi_config;

// What the window accepted.
struct TNY_sms_message {
    QString text;          // the message
    QString send_phone;    // the call-back number, dialable characters only
    QString recv_names;    // each name followed by "|"
    QString recv_numbers;  // each number followed by "|"
    bool booking = false;  // booked sending ticked
    TDateTime moment = 0;  // the booking picker's date and time
};

// Who sends, and the request's key stamp ("yyyymmddhhnnsszzz", UTC corrected to the server).
struct TNY_sms_sender {
    QString user_id, user_name, group_name, stamp;
};

// The made request: the gateway key, the text, the dml value and the kind.
struct TNY_sms_request {
    QString key;
    QString text;
    int dml = 2;
    bool long_message = false;
};

// The request for the message with these settings (Env_sms_key, Env_send_sms_format,
// Env_send_sms_nms and its two values, Env_send_sms_individual, Env_send_sms_svr_individual,
// Env_send_sms_company).
[[nodiscard]] TNY_sms_request make_sms_request(const TNY_dadi_config& c,
                                               const TNY_sms_message& message,
                                               const TNY_sms_sender& sender);
// Whether the company setting names a gateway this program speaks to (VELMOR_DB or
// VELMOR_DB_UTF8, any case).
[[nodiscard]] bool sms_gateway_known(const TNY_dadi_config& c);
