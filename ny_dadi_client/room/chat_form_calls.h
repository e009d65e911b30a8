// What the chat room window asks of the rest of the program, as one call set that app/ fills
// at start-up: the NS client, the main window's work queue, its vacation and offline helpers,
// the users of a drag that began in one of its lists or trees, and the picture download of a
// dropped link. The main window's contact lookup, line keys, hints and room loader come from
// the chat handlers' call set (messages/window_calls.h), which the same start-up fills.
//
// Each call is skipped (or answers its stated default) while unset, so the window runs alone
// in tests.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "core/call_slot.h"

class TNY_ns_packet_object;
class TNY_chat_room_item;
class TNY_form;
struct TNY_zoom;
class TFM_chat;
class QPoint;
class QWidget;
class TNY_contacts_item;
class TNYChatLineInfo;
class TNY_recommend_list;
struct TNYChatViewFontInfo;

struct TNY_chat_room_form_calls {
    // The logged-in NS client; null while there is none (nothing is sent then).
    TNY_call<TNY_ns_packet_object*()> ns{"chat_room_form", "ns"};
    // PG_push_work_message of the main window: command, the room key in the ids field, the
    // text and the data.
    TNY_call<void(int command, const QString& room_key, const QString& text, const QString& data)>
        push_work_message{"chat_room_form", "push_work_message"};
    // PL_add_chat_custom_msg: a local line of the kind ("OM") naming the user in the room.
    TNY_call<void(TNY_chat_room_item*, const QString& kind, const QString& user_id)>
        add_chat_custom_msg{"chat_room_form", "add_chat_custom_msg"};
    // PL_check_vacation_line: the room's last vacation line stamp ("yyyymmddhh..."); empty
    // when none.
    TNY_call<QString(TNY_chat_room_item*)> check_vacation_line{"chat_room_form",
                                                               "check_vacation_line"};
    // PL_check_vacation_user: the member on vacation among the ids; empty when none.
    TNY_call<QString(const QString& ids, const QString& gubun)> check_vacation_user{
        "chat_room_form", "check_vacation_user"};
    // The network path to the host is alive; default: is_network_alive.
    TNY_call<bool(const QString& host)> network_alive{"chat_room_form", "network_alive"};
    // Stops the main window's taskbar flashing.
    TNY_call<void()> stop_main_flash{"chat_room_form", "stop_main_flash"};
    // Closes the room's alert popup.
    TNY_call<void(TNY_chat_room_item*)> remove_alert_popup{"chat_room_form", "remove_alert_popup"};
    // The users ("|" ids) of the drag in progress when it began in one of the main window's
    // lists or trees; empty for any other drag.
    TNY_call<QString()> dragged_users{"chat_room_form", "dragged_users"};
    // Downloads a picture address into the folder; the local file, or empty on failure.
    TNY_call<QString(const QString& url, const QString& folder)> download_picture{
        "chat_room_form", "download_picture"};
    // Closes the profile card of the user opened from a chat window.
    TNY_call<void(const QString& user_id)> close_profile_card{"chat_room_form",
                                                              "close_profile_card"};
    // A web page in a read window of the web kind (the edge kind when edge), keyed by the
    // room key and centred on the owner.
    TNY_call<void(TNY_form* owner, const QString& key, const QString& options, const QString& url,
                  bool edge)>
        show_web_form{"chat_room_form", "show_web_form"};
    // PL_zoom_create "CREATE_MEET": the result text (empty: failed), with the start and join
    // addresses in their JSON form.
    TNY_call<QString(const QString& title, const QString& account_id, const QString& token,
                     QString& start_url, QString& join_url)>
        zoom_create{"chat_room_form", "zoom_create"};
    // PL_run_explorer (url, method) at the owner.
    TNY_call<void(TNY_form* owner, const QString& url, const QString& method)> run_explorer{
        "chat_room_form", "run_explorer"};
    // PL_show_collect_form: the room's collection window (stay-on-top state of the caller),
    // after the main window restarted its background loading.
    TNY_call<void(TNY_chat_room_item*, bool top_most)> show_collect_form{"chat_room_form",
                                                                         "show_collect_form"};
    // The emoticon picker under the anchor; chosen gets the picked line (a copy is kept).
    TNY_call<void(TNY_form* owner, QWidget* anchor, std::function<void(TNYChatLineInfo*)> chosen)>
        pick_emoticon{"chat_room_form", "pick_emoticon"};
    // The memo compose window for the room's members but the user, in the mode
    // ("SEND_CLIPBOARD": the clipboard's picture attached).
    TNY_call<void(TNY_chat_room_item*, const QString& mode)> show_send_msg_to_room{
        "chat_room_form", "show_send_msg_to_room"};
    // Opens a link clicked in the input box (web and mail addresses only).
    TNY_call<void(const QString& url, QWidget* owner)> open_link{"chat_room_form", "open_link"};
    // A new room window was made: the program binds its add-on buttons (AI translation of the
    // input, the board's work cards and documents).
    TNY_call<void(TFM_chat* form)> form_made{"chat_room_form", "form_made"};
    // The program-wide flag a picker sets when it opens: the next Esc clears it instead of
    // closing a window. Default: a flag of the chat windows alone.
    TNY_call<bool*()> escape_guard{"chat_room_form", "escape_guard"};
    // The notice line in the message window's chat-notice form beside the owner.
    TNY_call<void(TNY_form* owner, const QString& room_key, TNYChatLineInfo& line, bool top_most)>
        show_notice_form{"chat_room_form", "show_notice_form"};
    // The room's members in the list pop-up (title 500117) at the screen point.
    TNY_call<void(TNY_form* owner, TNY_chat_room_item* room, const QPoint& at)> show_room_members{
        "chat_room_form", "show_room_members"};
    // The profile card of a known user anchored at the control; closed runs when it closes.
    TNY_call<void(TNY_contacts_item* user, QWidget* anchor, std::function<void()> closed)>
        show_profile{"chat_room_form", "show_profile"};
    // The capture tool's program; default: "ny_dadi_capture" of the program folder.
    TNY_call<QString()> capture_program{"chat_room_form", "capture_program"};
    // The room's settings window beside the owner (brought forward when open).
    TNY_call<void(TFM_chat* owner, TNY_chat_room_item* room)> show_room_setup{"chat_room_form",
                                                                              "show_room_setup"};
    // The board share dialog ("WORKCARD" or "DOC") of the room: its result, the chosen text.
    TNY_call<int(const QString& kind, TNY_chat_room_item* room, QString& chosen)> agile_share{
        "chat_room_form", "agile_share"};
    // The video-meeting accounts, read again: their count.
    TNY_call<int()> zoom_account_count{"chat_room_form", "zoom_account_count"};
    // The video-meeting account picker of the owner under the anchor; the choice (account and
    // row caption) goes to chosen once the picker has closed.
    TNY_call<void(TNY_form* owner, QWidget* anchor,
                  std::function<void(const TNY_zoom* account, const QString& caption)> chosen)>
        pick_zoom{"chat_room_form", "pick_zoom"};
    // PL_zoom_create "CREATE_USER" with the account's token: "TRUE" when the meeting user was
    // made or exists already.
    TNY_call<QString(const QString& token)> zoom_create_user{"chat_room_form", "zoom_create_user"};
    // PL_chat_room_pin of the main window for the room (pins or unpins it in the chat list).
    TNY_call<void(TNY_chat_room_item*)> pin_room{"chat_room_form", "pin_room"};
    // The AI window beside the owner: a translation of the text (uak_chat_line_trans) or, with
    // summary, the room's summary from the line key on (uak_chat_room_summary).
    TNY_call<void(TFM_chat* owner, bool summary, const QString& text, const QString& line_key)>
        show_ai{"chat_room_form", "show_ai"};
    // The person server's states of the "|" ids: "<id>|<state>" per answered user; the success.
    TNY_call<bool(const QString& ids, QStringList& out)> user_states{"chat_room_form",
                                                                     "user_states"};
    // The memo compose window for the room's members, quoting the lines (sender, text) when
    // given.
    TNY_call<void(TNY_chat_room_item*, const std::vector<std::pair<QString, QString>>* quote)>
        show_memo_to_room{"chat_room_form", "show_memo_to_room"};
    // The font picker (title 2505) under the anchor, starting from the font; true when one was
    // chosen (into font).
    TNY_call<bool(TFM_chat* owner, QWidget* anchor, TNYChatViewFontInfo& font)> pick_font{
        "chat_room_form", "pick_font"};
    // The text translated into the language (the main window's translation); empty on failure.
    TNY_call<QString(const QString& text, const QString& language)> translate{"chat_room_form",
                                                                              "translate"};
    // PL_get_chat_contents of the main window: the room's lines from start to end key as rows
    // of the type ("TXT" text lines, "XLS" spreadsheet rows).
    TNY_call<void(TNY_chat_room_item*, const QString& start_key, const QString& type,
                  QStringList& lines, const QString& end_key)>
        get_chat_contents{"chat_room_form", "get_chat_contents"};
    // After leaving the room from its window: the room's row leaves the main window's list
    // (unless that list shows left rooms), and the chat tab stops showing it.
    TNY_call<void(TNY_chat_room_item*)> tidy_left_room{"chat_room_form", "tidy_left_room"};
    // Opens a web address with the desktop's browser.
    TNY_call<void(const QString& url)> open_url{"chat_room_form", "open_url"};
    // The main window's debug view is shown.
    TNY_call<bool()> debug_shown{"chat_room_form", "debug_shown"};
    // The import record of a file a mobile client sent (approval key: room key, "|", line
    // key): true with its message, the imported file's path and its state.
    TNY_call<bool(const QString& approval_key, QString& message, QString& path, QString& state)>
        check_importing{"chat_room_form", "check_importing"};
    // Withdraws the import request of the approval key: the server's answer ("SUCCESS").
    TNY_call<QString(const QString& approval_key)> cancel_importing{"chat_room_form",
                                                                    "cancel_importing"};
    // The program's recommended answers; null while none are loaded.
    TNY_call<const TNY_recommend_list*()> recommend_list{"chat_room_form", "recommend_list"};
};

void set_chat_room_form_calls(const TNY_chat_room_form_calls& calls);
[[nodiscard]] TNY_chat_room_form_calls& chat_room_form_calls();
// The installed NS client, or null.
[[nodiscard]] TNY_ns_packet_object* chat_room_ns();
