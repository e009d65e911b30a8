// The small orders the client gives the notification server: translation, reactions, custom
// data, favourites, friends, buddy lists, deputies, link deletion, custom links, button packages
// and the count request. Each builds one record and queues it (add_send_data copies it); each
// returns true when the packet was queued. Writers with a connection test report "[<writer>]
// [Did not NS_client.Connected]..." through the client's error event.
//
// Threads: any thread, except send_group_buttons and send_get_button (main thread: they read
// and change the button lists of the settings).
#pragma once

#include <QByteArray>
#include <QString>

#include "config/dadi_button_groups.h"

class TNY_ns_packet_object;

inline constexpr int NS_GET_BTN_FUNC = 4032;
inline constexpr int NS_GET_BTN_COUNT = 4033;
inline constexpr int NS_GET_BTN_END = 4039;
inline constexpr int NS_NOTIFY_FRIENDS = 4078;
inline constexpr int NS_USER_COUNT_INFO = 4206;
inline constexpr int NS_CHANGE_BUDDY = 4610;
inline constexpr int NS_DELETE_LINK = 4646;
inline constexpr int NS_CUSTOM_LINK = 4647;
inline constexpr int NS_CUSTOM_JSON_DATA = 4680;
inline constexpr int NS_SET_TRANS_LANG = 4758;
inline constexpr int NS_FAVOR_MESSAGE = 4760;
inline constexpr int NS_REACTION = 4770;
inline constexpr int NS_REACTION_AGILE = 4774;
inline constexpr int NS_REACTION_OPEN = 4775;
inline constexpr int NS_SAVE_BUDDY_DATA = 3022;

// 4758 (208): own id, room key, the language (empty when use is off) and the use flag.
bool send_set_trans_lang(TNY_ns_packet_object& ns, bool use, const QString& room_key,
                         const QString& target_lang);
// 4775 for chat kind "open", 4774 for "agile", else 4770; 368 + the target ids.
bool send_reaction(TNY_ns_packet_object& ns, const QString& room_key, const QString& line_key,
                   const QString& reaction, const QString& send_date, const QString& gubun,
                   const QString& target_ids, const QString& chat_kind);
// 4680: own id, the two lengths, the target id and the data.
bool send_custom_json_data(TNY_ns_packet_object& ns, const QString& target_id, const QString& data);
// 4760: own id, type, action, the line key's length and the key.
bool send_favor_message(TNY_ns_packet_object& ns, const QString& line_key, const QString& type,
                        const QString& action);
// 4078: the "|"-separated ids.
bool send_notify_friends(TNY_ns_packet_object& ns, const QString& ids);
// 4610: own id (w 50) and the trimmed buddy XML. Refuses an empty own id or XML (reported).
bool send_change_buddy(TNY_ns_packet_object& ns, const QString& xml);
// 3022 with the whole buddy XML: with direct, written at once on this thread (the write's
// result); else queued. Reports as send_change_buddy and when not connected.
bool save_buddy_data(TNY_ns_packet_object& ns, const QString& xml, bool direct);
// Any command: own id (w 50) and the trimmed text.
bool send_user_data(TNY_ns_packet_object& ns, int command, const QString& text);
// 4254 (64): own id.
bool req_deputy_user_list(TNY_ns_packet_object& ns);
// 4646: own id and the key.
bool send_delete_link(TNY_ns_packet_object& ns, const QString& key);
// 4647 (120): the term in days (0 when empty or not a number), own id, system name, gubun.
bool send_custom_link(TNY_ns_packet_object& ns, const QString& term, const QString& system_name,
                      const QString& gubun);
// 4206 (60): own id; false without a report when not connected.
bool send_count_info(TNY_ns_packet_object& ns);

// The 48-byte button request: the group code at 8 (w 32), the version at 41 (w 5).
[[nodiscard]] QByteArray make_button_request(int command, const QString& code,
                                             const QString& version);
// 4032 (utfk_func), 4033 (utfk_count) or 4039 (any other kind). The version sent is empty when
// "<button folder>/<code>_ver_<version>.dat" is missing, so the server sends the whole package.
bool send_get_button(TNY_ns_packet_object& ns, TNY_dadi_func_kind kind, const QString& code,
                     const QString& version);
// Reloads the kind's button list with its defaults and asks for the package of every group of
// the kind (function groups from Env_buttons_grp_caption with a code, count groups from
// Env_buttons), clearing each group's new flag; false at the first failed request. Then, without
// gubun, the end marker (4039); with gubun and no group asked, one request of the kind with
// empty code and version.
bool send_group_buttons(TNY_ns_packet_object& ns, TNY_dadi_func_kind kind, bool gubun);

// Posts a work message without an object on the client's receive queue, with its log line
// "[PG_push_work_message] command = <name>". Any thread.
void PG_push_work_message(TNY_ns_packet_object& ns, int command, const QString& user_ids,
                          const QString& data = {});
