// The main window's share of what arrives: a chat line (5003), a memo or its retraction (4011,
// 4025), the read confirmation of a sent memo (4018), a link alert (9001, 9002, 9004, 9005);
// the pinned rooms of the chat lists, the line-state reports and the vacation check of a room;
// the link unread count and the JSON commands about alert systems and read or deleted alerts.
//
// The notification client's parsers read the packets and keep the rooms and memos; these
// routines add blocking, remote-PC answers, popups, the memo and link views and the read
// windows. Every window is reached through TNY_arrival_calls (app/ installs them, tests record
// them); an unset call is skipped or answers its stated default.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "core/call_slot.h"
#include "core/info_records.h"

class TNY_chat_room_item;
class TNY_contacts_item;
class TNY_dadi_buffer;
class TNYChatLineInfo;

// Work messages the popups' clicks post.
inline constexpr int DATA_VELMOR_SHOW_CHAT = 99951;
inline constexpr int DATA_VELMOR_SHOW_MESSAGE_VIEW = 99950;
inline constexpr int DATA_VELMOR_OPEN_LINK_ALERT = 99976;
inline constexpr int DATA_VELMOR_SHOW_FOREGROUND = 100011;
inline constexpr int DATA_VELMOR_DELETE_RECV_MSG = 100006;

// The read window's kinds used here (the values of the window's own list).
enum TNY_arrival_read_kind { uark_recv, uark_recv_noti, uark_link };

struct TNY_arrival_calls {
    // ---- popups: click(key) is what the popup runs when it is clicked
    // The chat popup of a room; it replaces that room's older popup.
    TNY_call<void(TNY_contacts_item* sender, TNY_chat_room_item* room,
                  const TNY_info_chat_record& line, std::function<void(const QString&)> click)>
        alert_chat{"arrival", "alert_chat"};
    // The memo popup: sender id (or name), popup kind ("RECVMSG", "RECVMSG_PD",
    // "RECVMSG_NOTI"), memo key and subject.
    TNY_call<void(const QString& sender, TNY_contacts_item* contact, const QString& kind,
                  const QString& key, const QString& subject,
                  std::function<void(const QString&)> click)>
        alert_msg{"arrival", "alert_msg"};
    // The link popup: system, notice type, popup URL, notice kind, sender name, key, subject.
    TNY_call<void(TNY_contacts_item* contact, const QString& sysname, const QString& noti_type,
                  const QString& url, const QString& noti_gubun, const QString& send_name,
                  const QString& key, const QString& subject,
                  std::function<void(const QString& key, const QString& url)> click)>
        alert_link{"arrival", "alert_link"};
    // The popup's icon file: empty, or the skin's icon of important alerts.
    TNY_call<void(bool important)> set_popup_icon{"arrival", "set_popup_icon"};
    // ---- the shared boxes and hints
    // The message box with a title and two buttons; true on the first. Unset: false.
    TNY_call<bool(const QString& title, const QString& ok, const QString& cancel)> ask{"arrival",
                                                                                       "ask"};
    TNY_call<void(const QString& text, const QString& title, int ms)> hint{"arrival", "hint"};
    TNY_call<void(const QString& file, int ms)> play_sound{"arrival", "play_sound"};
    // ---- the main window
    TNY_call<bool()> shows_buddy_or_lock{"arrival", "shows_buddy_or_lock"};  // default: false
    TNY_call<void()> flash_main{"arrival", "flash_main"};
    TNY_call<void()> show_tab_kind_control{"arrival", "show_tab_kind_control"};
    // The tray's memo key data of the last announced memo.
    TNY_call<void(const QString& key, const QString& subject)> set_tray_memo{"arrival",
                                                                             "set_tray_memo"};
    // ---- memo views: append gives the new line (owned by the view) or null
    TNY_call<TNYChatLineInfo*(const TNY_info_message_record& memo, int view_kind)>
        append_inout_view{"arrival", "append_inout_view"};
    TNY_call<bool(int view_kind, const QString& key)> view_has_key{"arrival", "view_has_key"};
    TNY_call<void(const QString& key, bool retracted)> retrieve_view{"arrival", "retrieve_view"};
    // The message box window, when open: the memo in the box "recv", "send" or "res".
    TNY_call<void(const TNY_info_message_record& memo, const QString& box)> add_msg_list{
        "arrival", "add_msg_list"};
    // Opens the read window of a line (mode 0 at once, 1 in front, 2 without activation).
    TNY_call<void(TNYChatLineInfo* line, TNY_arrival_read_kind kind, const QString& key, int mode)>
        show_recv_msg_form{"arrival", "show_recv_msg_form"};
    // The sent-memo view's line of a key: subject and second value; false when none.
    TNY_call<bool(const QString& key, QString& subject, QString& second_value)> find_sent_line{
        "arrival", "find_sent_line"};
    // ---- link views
    // The link list's line of a key (null when none).
    TNY_call<TNYChatLineInfo*(const QString& key)> find_link_line{"arrival", "find_link_line"};
    // Puts a line into the link tree (and the link box when open) with its visibility.
    TNY_call<void(TNYChatLineInfo* line, bool visible)> add_link_line{"arrival", "add_link_line"};
    // The filters of the link tab: the chosen system (empty for all), the chosen alert level
    // key (empty for all) and the find text.
    TNY_call<QString()> link_system_filter{"arrival", "link_system_filter"};
    TNY_call<QString()> link_type_filter{"arrival", "link_type_filter"};
    TNY_call<QString()> link_find_text{"arrival", "link_find_text"};
    // "DELETE_NOTICE": the notice views cleared and shown again; the news scroller visible.
    TNY_call<void()> clear_notice_views{"arrival", "clear_notice_views"};
    TNY_call<bool()> news_visible{"arrival", "news_visible"};
    TNY_call<void()> repaint_link_list{"arrival", "repaint_link_list"};
    // The unread-count buttons and the message box's counts, and the link button's count.
    TNY_call<void()> refresh_counts{"arrival", "refresh_counts"};
    TNY_call<void()> sync_link_btn{"arrival", "sync_link_btn"};
    // Opens a page in the outside browser (URL, options, method).
    TNY_call<void(const QString& url, const QString& options, const QString& method)> run_explorer{
        "arrival", "run_explorer"};
    // The link list read again from its start (the views and the memo list cleared first).
    TNY_call<void()> reload_link_list{"arrival", "reload_link_list"};
    // The link system combo: its items replaced ("ALL" first); the open link box told.
    TNY_call<void(const QStringList& names)> set_link_systems{"arrival", "set_link_systems"};
    TNY_call<void(const QString& json)> link_box_confirm{"arrival", "link_box_confirm"};
    TNY_call<void(const QString& system, const QString& state)> settings_link_config{
        "arrival", "settings_link_config"};
    // ---- chat lists
    // Re-sorts the chat tree of a list kind ("open", "agile" or the main list).
    TNY_call<void(const QString& kind)> sort_chat_tree{"arrival", "sort_chat_tree"};
    // The chat list's find bar reset, which reloads the list.
    TNY_call<void(const QString& kind)> reset_chat_find{"arrival", "reset_chat_find"};
};
void set_arrival_calls(const TNY_arrival_calls& calls);
[[nodiscard]] TNY_arrival_calls& arrival_calls();

// ---- chat lines and memos ------------------------------------------------------------------

// True when a room was found and its popup step ran.
bool PL_recieved_sb_chat_data(const TNY_dadi_buffer& data);
// The popup and remote-PC answer of a handled chat record (also for one replayed after its
// room's handler waited).
bool PL_alert_sb_chat_record(const TNY_info_chat_record& r, TNY_chat_room_item* room);
void PL_recieved_ns_send_msg(const QByteArray& packet, bool left_msg);
void PL_recieved_ns_confirm_msg(const QByteArray& packet, bool left_msg);
// "CHAT_LIST_PIN".
void PL_received_pinlist(const QString& json);
void PL_set_pinlist(const QString& kind, const QString& keys);
// The keys pinned in each list ("open", "agile", "main"), in pin order.
[[nodiscard]] QStringList pinned_room_keys(const QString& kind);
void PL_send_line_state_2(const QString& room_key, const QString& line_key);
void PL_send_line_state_3(const QString& room_key, const QString& line_key);
void PL_check_vacation_line(const QString& room_key, QString& out);

// ---- link alerts ---------------------------------------------------------------------------

void PL_recieved_link_alert(int command, const QByteArray& packet, bool left_msg);
void PL_link_unread_count(int change);
void PL_link_confirm(TNYChatLineInfo* line);
void PL_read_local_link_count();
void PL_recieved_allow_link_list(const QString& json);
void PL_recieved_allow_link_set(const QString& json);
void PL_received_confirm_link(const QString& json);
void PL_received_confirm_link_all(const QString& json, const QString& shown_system);
// The query of the link popup's single sign-on: "?" and the text enciphered under key, both
// times percent-encoded (the URL itself when forward_url is empty).
[[nodiscard]] QString link_popup_url(const QString& url, const QString& forward_url,
                                     const QString& param_data, const QString& own_id,
                                     const QString& key, const QString& local_stamp);

// Registers the rows of 5003, 4011, 4025, 4018, 9001, 9002, 9004 and 9005.
void install_arrival_rows();
