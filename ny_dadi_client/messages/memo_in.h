// The handlers of received memo packets, between the NS client, the memo store and the memo
// views: a memo, its retraction or the server's refusal (4011, 4025, 4251), and the read
// confirmation of a sent memo (4018). The dispatcher calls them on the main thread with the
// whole packet; they report through msg_result and the log, never by throwing.
//
// What they ask of windows goes through TNY_memo_view_calls, which the window layer installs
// (tests record it); hints use the shared hint call of window_calls.h. Every unset call is
// skipped or answers its stated default.
//
// Received names become paths only after the shared name check: a memo key that fails it gets
// no picture folder, and the picture package writes only entries that pass it. The deciphered
// content never reaches the log.
//
// Threads: main thread only.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "core/call_slot.h"
#include "core/info_records.h"

class TNY_ns_packet_object;

struct TNY_memo_view_calls {
    // The main window's received-memo list: the memo's line gets unread count 0 and repaints.
    TNY_call<void(const QString& key)> mark_received_read{"memo_view", "mark_received_read"};
    // alert_confirm: the read confirmation popup of a sent memo (text may be empty).
    TNY_call<void(const TNY_info_message_record& memo, const QString& text)> alert_confirm{
        "memo_view", "alert_confirm"};
    // PL_get_contacts_item_userid with search on, for the user who read a memo.
    TNY_call<void(const QString& id)> lookup_user{"memo_view", "lookup_user"};
    // A login is running (no popups then); default: false.
    TNY_call<bool()> login_running{"memo_view", "login_running"};
    // The message box's first local folder whose caption occurs in the subject; default: none.
    TNY_call<QString(const QString& subject)> include_box_group_id{"memo_view",
                                                                   "include_box_group_id"};
};
void set_memo_view_calls(const TNY_memo_view_calls& calls);
[[nodiscard]] TNY_memo_view_calls& memo_view_calls();

// The sent-memo view handed to recieved_ns_confirm_msg: finds the line of a memo key and gives
// its subject and its second value ("TRUE" when the memo asked for a receipt); false when the
// view has no such line.
using TNY_memo_line_finder =
    std::function<bool(const QString& key, QString& subject, QString& second_value)>;

// A received memo just stored in the main memo file: with automatic filing on, a copy goes into
// the message box's first local folder whose caption occurs in its subject (msg_group_id is
// set to it). Nothing without such a folder.
void file_into_local_box(TNY_info_message_record& memo);

// Queues the memo's files for the collection (cmd 2: add them, 3: the memo was retrieved).
void queue_memo_collection(const TNY_info_message_record& m, int cmd);

// Lets send_confirm_msg record read dates in the memo store. Once at start-up.
void install_memo_read_recorder();

// Reads a 4011, 4025 or 4251 packet (head included) into a record, stores a memo for this user
// in the memo store and unpacks its picture package into "<image/msg>/<key>". msg_result:
// empty when handled, "ERROR" when refused, malformed or not for this user,
// "NS_SEND_RETRIEVE" for a retraction. left_msg marks a memo kept for later delivery.
TNY_info_message_record recieved_ns_send_msg(TNY_ns_packet_object& ns, const QByteArray& data,
                                             bool left_msg);

// A 4018: when the own user read the memo on another device, marks it read in the views and
// both memo files; when another user read a memo that asked for receipts, shows the alert and
// answers 4099. popup is the caller's popup choice and changes nothing here.
void recieved_ns_confirm_msg(TNY_ns_packet_object& ns, const QByteArray& data, bool left_msg,
                             const TNY_memo_line_finder& view_list, bool popup);
