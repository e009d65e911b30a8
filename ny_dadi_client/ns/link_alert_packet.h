// The link alert packet of the notification server: an alert of an outside system (groupware,
// approval, telephone) for the alert list and popup. A 708-byte head of NUL-ended UTF-8 slots
// and four part lengths, then the parts: click URL, content, receiver ids, option JSON.
//
// Threads: reentrant; the reader runs on the main thread (it reads the settings and the
// dictionary).
#pragma once

#include <QByteArray>
#include <QString>

#include "core/info_records.h"

inline constexpr int LINK_ALERT = 9001;
inline constexpr int LINK_ALERT_MOBILE = 9002;
inline constexpr int LINK_ALERT_DADI = 9004;
inline constexpr int LINK_ALERT_DADI_NEW = 9005;

namespace link_alert_head {
inline constexpr int size = 708;
inline constexpr int action = 8, action_width = 50;
inline constexpr int msg_key = 59, msg_key_width = 60;
inline constexpr int send_date = 120, send_date_width = 20;
inline constexpr int sysname = 141, sysname_width = 40;
inline constexpr int send_id = 182, send_id_width = 50;
inline constexpr int send_name = 233, send_name_width = 100;
inline constexpr int subject = 334, subject_width = 200;
inline constexpr int link_opt = 535, link_opt_width = 156;
inline constexpr int part_lengths = 692;  // URL, content, receivers, options
}  // namespace link_alert_head

struct TNY_link_alert_fields {
    int command = LINK_ALERT;
    QString action, msg_key, send_date, sysname, send_id, send_name, subject, link_opt;
    QString url, contents, recvids, json;
};
// The packet of the fields (head included); slots are cut to their widths.
[[nodiscard]] QByteArray make_link_alert_packet(const TNY_link_alert_fields& f);

// Reads an alert packet (head included) into a memo record for the alert list: the record's
// cmd is command, the texts of the multi-language options ("MSP", "MLN", "MET") chosen for the
// UI language, a missing key made from the own id, the time and the subject. msg_result
// "ERROR" for a packet whose part lengths do not fit it. left_msg changes nothing.
[[nodiscard]] TNY_info_message_record recieved_new_link_alert(int command, const QByteArray& data,
                                                              bool left_msg);
