// The handlers of pushed notification-server commands that are neither chat lines, memos, link
// alerts, buddy changes nor phone events: unread counts, the other login, user changes, counts
// of outside systems, administration-tool changes, JSON commands, custom data, translations,
// new versions, reactions, outside-system requests and the renamed line key; beside them the
// friend announcements. The dispatcher calls them on the main thread with the queued packet
// (head included). They decode the record, change the model and post work messages for the
// windows; what they ask of windows goes through TNY_server_cmd_calls. Malformed packets are
// logged and dropped.
//
// Threads: main thread only.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "core/call_slot.h"

class TNY_ns_packet_object;
class TNY_form;
class TNY_chat_room_item;

inline constexpr int DS_TOOL_CHANGE_BUDDY = 3024;
inline constexpr int DS_TOOL_APPLY_ENV = 3057;
inline constexpr int COUNT_PUT_DATA = 11001;
inline constexpr int COUNT_USER_PUT_DATA = 11002;
inline constexpr int DATA_VELMOR_MSG_CHANGE_APPLY_ENV = 99911;
inline constexpr int DATA_VELMOR_DISPLAY_COUNT_BTN = 99926;
inline constexpr int DATA_VELMOR_DISPLAY_FUNC_BTN_COUNT = 99977;
inline constexpr int DATA_VELMOR_FILE_TRANSLATE_CALLBACK = 100600;
inline constexpr int DATA_VELMOR_CUSTOM_DATA = 100607;
inline constexpr int DATA_VELMOR_COMMON_JSON_CMD = 100608;
inline constexpr int DATA_VELMOR_SHOW_SEND_MSG_FORM = 100611;
inline constexpr int DATA_VELMOR_SHOW_BLINKED_CHAT = 100612;
inline constexpr int DATA_VELMOR_SHOW_SERVER_MSG = 100614;
inline constexpr int DATA_VELMOR_SHOW_CHAT_ROOM = 100615;
inline constexpr int DATA_VELMOR_ASK_UPGRADE = 100616;
inline constexpr int DATA_VELMOR_CALL_HISTORY = 100617;

// What the handlers ask of the windows; each call is skipped while unset.
struct TNY_server_cmd_calls {
    // The unread count shown for a line of a chat window's transcript (null form: the main
    // window's chat tab); true when a line was updated. The refresh redraws that transcript.
    TNY_call<bool(TNY_form*, const QString& line_key, int count)> set_line_unread{
        "server_cmd", "set_line_unread"};
    TNY_call<void(TNY_form*)> refresh_transcript{"server_cmd", "refresh_transcript"};
    // A renamed line key in a transcript (null form: the chat tab).
    TNY_call<void(TNY_form*, const QString& old_key, const QString& new_key)> rename_line{
        "server_cmd", "rename_line"};
    // PL_update_reaction_lineinfo of a chat window, a thread window or (null) the chat tab.
    TNY_call<void(TNY_form*, const QString& line_key, const QString& reactions,
                  const QString& own_reaction)>
        update_reaction{"server_cmd", "update_reaction"};
    // PL_apply_auto_translate of a chat window or (null) the chat tab.
    TNY_call<void(TNY_form*, bool on)> apply_auto_translate{"server_cmd", "apply_auto_translate"};
    // The buddy tree's mouse-move handler: detached (false) while a deleted user is marked.
    TNY_call<void(bool attached)> tree_mouse_move{"server_cmd", "tree_mouse_move"};
};
void set_server_cmd_calls(const TNY_server_cmd_calls& calls);
[[nodiscard]] TNY_server_cmd_calls& server_cmd_calls();

// The name recieved_json_cmd gives a pushed JSON command; "AGILE" for a code without one.
[[nodiscard]] QString json_command_name(int command);

// The other login's addresses (DS_DUP_USER).
struct TNS_coonect_ip_info {
    QString connect_ip, connect_peerip, connect_mac;
};
// 3099: fills info from the XML body; false for an empty body.
bool recieved_dup_user(const QByteArray& packet, TNS_coonect_ip_info& info);
// 4030, 4041, 4052, 4054, 4055, 4056: the change of a user's entry (4055: state -9 and its
// buttons disabled). Nothing for an unknown user.
void recieved_ns_change_user(int command, const QByteArray& packet);

// 11002: posts 99926 (and 99977 with Env_use_func_count) "<value>" BEL "<count>" of the last
// SYSTEM_NAME element.
void recieved_count_user_put_data(TNY_ns_packet_object& ns, const QByteArray& packet);
// 11001: the system name at 8 and the count at 112 (0 when the packet is shorter than 116).
void recieved_count_put_data(TNY_ns_packet_object& ns, const QByteArray& packet);
// 3024 and 3057: schedule 99911 after a random 3 to 32 seconds; the seconds, 0 when nothing
// was scheduled.
int recieved_ds_tool_change_buddy(const QByteArray& packet);
int recieved_ds_tool_apply_env(const QByteArray& packet);

// The JSON and data pushes that become work messages.
void recieved_json_cmd(TNY_ns_packet_object& ns, const QByteArray& packet);
void recieved_custom_json_data(TNY_ns_packet_object& ns, const QByteArray& packet);
void recieved_translate_callback(TNY_ns_packet_object& ns, const QByteArray& packet);
// 4681, 4682, 4687: the server's messenger version; 4681 and 4687 also post 100616.
void recieved_ns_new_version(TNY_ns_packet_object& ns, const QByteArray& packet);
// 10010, 10011: posts 100611 or 100612 when the request names the own user.
void recieved_hs_data(TNY_ns_packet_object& ns, const QByteArray& packet);
void recieved_hs_call_data(TNY_ns_packet_object& ns, const QByteArray& packet);         // 10008
void recieved_hs_select_data_chat(TNY_ns_packet_object& ns, const QByteArray& packet);  // 10012
void recieved_hs_select_data_msg(TNY_ns_packet_object& ns, const QByteArray& packet);   // 10013

// 4262: the six counts into the unread-count record, the main list's new-chat count, then
// refresh (the badge). While resuming or reconnecting, a changed memo count marks the memo
// lists for reloading.
void recieved_ns_unreadall_count(TNY_ns_packet_object& ns, const QByteArray& packet,
                                 const std::function<void()>& refresh);

// ---- rooms (messages/ns_server_room_cmds.cpp) ----------------------------------------------

// The room of a key in the main, then the agile, then the open-chat list; null when none.
[[nodiscard]] TNY_chat_room_item* find_pushed_room(const QString& room_key);
// 4249, 4275, 4277: the room's new-line count.
void recieved_ns_chatroom_unread_cnt(const QByteArray& packet);
// 4250, 4276, 4278: "key,count|..." into the room's line cache and the open transcripts.
void recieved_ns_chatline_unread_cnt(const QByteArray& packet);
// 4758: the room's automatic translation on or off.
void recieved_ns_set_trans_lang(const QByteArray& packet);
// 4770, 4774, 4775: a reaction to a line, shown in the room's windows.
void update_reaction(const QByteArray& packet);
// 4641 (queued by the receive worker): the line key "<old>|<new>" renamed in the room's caches,
// its collection job, the transcripts and the room's last line key.
void recieved_ns_chat_linekey_response(const QByteArray& packet);

// ---- friends -------------------------------------------------------------------------------

// Hands the ids to the friend set; true when it answers nothing to announce, else announces
// them (4078) and returns false.
bool register_friends(TNY_ns_packet_object& ns, const QString& ids, bool no_new_friend);
// Removes the ids that are no longer friends (with chat: users without a tree node; without:
// unknown users or users not found as buddies) and announces the remaining set, unless chat is
// set and nothing was removed. True only when the remaining set is empty (nothing sent).
bool unregister_friends(TNY_ns_packet_object& ns, const QString& ids, bool chat);
