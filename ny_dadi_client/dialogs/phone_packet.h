// Desk-phone call control: the only place that builds requests to the organisation's phone
// system. Call commands, state and forwarding travel as call-control XML inside a 12003 packet
// on the notification connection; hold, retrieve and directed pickup of the dial pad and the
// main window go to the phone-control REST service. Every request is fire-and-forget: the
// outcome arrives later as phone events that the main window writes into self_phone_user.
//
// Every attribute value is XML-escaped: call ids, numbers and the pickup hot key come from the
// phone system or the settings, and must never change the document's structure.
//
// Threads: main thread only. The REST requests block for up to 5000 ms with the event loop
// running.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

class TNY_phone_user_data;

// The request kinds of the XML document.
enum class TNY_call_request { state, make, answer, clear, hold, retrieve, sstrf, pickup, forward };

// The whole document (CR LF after every line). attrs are name/value pairs of the action element
// in order; values are escaped here.
[[nodiscard]] QString call_control_xml(TNY_call_request kind, const QString& uid,
                                       const QList<QPair<QString, QString>>& attrs);
// The language number of a language name (any case): "KOREAN" 0 ... "VIETNAMESE" 5, else 0.
[[nodiscard]] QString language_number(const QString& language_name);
// The extension of the logged-in user (its own profile).
[[nodiscard]] QString self_user_tel_ipphone();

[[nodiscard]] bool is_call_active();
[[nodiscard]] QString get_call_state();
// The user id, "@" and the domain when Env_send_ipphone_domain is not blank; else the id.
[[nodiscard]] QString get_ipphone_uid(const QString& user_id);

void send_service_state();
// Dials when IP-phone calling is on and the number survives the number rules.
void make_call(const QString& user_id, const QString& number, bool inner, bool manual);
void answer_call(const QString& user_id, const QString& call_id);
// Always marks the current call "CLEAR", also when nothing can be sent.
void clear_call(const QString& user_id, const QString& call_id,
                const TNY_phone_user_data* record = nullptr);
// An empty call id takes the current call's; without a current call nothing is sent.
void hold_call(const QString& user_id, const QString& call_id);
void retrieve_call(const QString& user_id, const QString& call_id);
void single_transfer_call(const QString& user_id, const QString& call_id, const QString& number,
                          bool inner, bool manual);
void pickup_call(const QString& user_id, const QString& call_id);
// act "on" switches forwarding on, any other text off; inner is "1" for an extension.
void set_forward_call(const QString& user_id, const QString& number, const QString& act,
                      const QString& inner);

// The REST requests; nothing for an empty user id, errors only logged.
void hold_call_rcc(const QString& user_id, const QString& call_id);
void retrieve_call_rcc(const QString& user_id, const QString& call_id);
void pickup_call_rcc(const QString& user_id, const QString& dest_number);
