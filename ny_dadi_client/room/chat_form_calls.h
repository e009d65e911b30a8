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
#include <functional>

class TNY_ns_packet_object;
class TNY_chat_room_item;
class TNY_form;
class QWidget;
class TNYChatLineInfo;
class TNY_recommend_list;

struct TNY_chat_room_form_calls {
    // The logged-in NS client; null while there is none (nothing is sent then).
    std::function<TNY_ns_packet_object*()> ns;
    // PG_push_work_message of the main window: command, the room key in the ids field, the
    // text and the data.
    std::function<void(int command, const QString& room_key, const QString& text,
                       const QString& data)>
        push_work_message;
    // PL_add_chat_custom_msg: a local line of the kind ("OM") naming the user in the room.
    std::function<void(TNY_chat_room_item*, const QString& kind, const QString& user_id)>
        add_chat_custom_msg;
    // PL_check_vacation_line: the room's last vacation line stamp ("yyyymmddhh..."); empty
    // when none.
    std::function<QString(TNY_chat_room_item*)> check_vacation_line;
    // PL_check_vacation_user: the member on vacation among the ids; empty when none.
    std::function<QString(const QString& ids, const QString& gubun)> check_vacation_user;
    // The network path to the host is alive; default: is_network_alive.
    std::function<bool(const QString& host)> network_alive;
    // Stops the main window's taskbar flashing.
    std::function<void()> stop_main_flash;
    // Closes the room's alert popup.
    std::function<void(TNY_chat_room_item*)> remove_alert_popup;
    // The users ("|" ids) of the drag in progress when it began in one of the main window's
    // lists or trees; empty for any other drag.
    std::function<QString()> dragged_users;
    // Downloads a picture address into the folder; the local file, or empty on failure.
    std::function<QString(const QString& url, const QString& folder)> download_picture;
    // Closes the profile card of the user opened from a chat window.
    std::function<void(const QString& user_id)> close_profile_card;
    // A web page in a read window of the web kind (the edge kind when edge), keyed by the
    // room key and centred on the owner.
    std::function<void(TNY_form* owner, const QString& key, const QString& options,
                       const QString& url, bool edge)>
        show_web_form;
    // PL_zoom_create "CREATE_MEET": the result text (empty: failed), with the start and join
    // addresses in their JSON form.
    std::function<QString(const QString& title, const QString& account_id, const QString& token,
                          QString& start_url, QString& join_url)>
        zoom_create;
    // PL_run_explorer (url, method) at the owner.
    std::function<void(TNY_form* owner, const QString& url, const QString& method)> run_explorer;
    // PL_show_collect_form: the room's collection window (stay-on-top state of the caller),
    // after the main window restarted its background loading.
    std::function<void(TNY_chat_room_item*, bool top_most)> show_collect_form;
    // The emoticon picker under the anchor; chosen gets the picked line (a copy is kept).
    std::function<void(TNY_form* owner, QWidget* anchor,
                       std::function<void(TNYChatLineInfo*)> chosen)>
        pick_emoticon;
    // The program's recommended answers; null while none are loaded.
    std::function<const TNY_recommend_list*()> recommend_list;
};

void set_chat_room_form_calls(const TNY_chat_room_form_calls& calls);
[[nodiscard]] TNY_chat_room_form_calls& chat_room_form_calls();
// The installed NS client, or null.
[[nodiscard]] TNY_ns_packet_object* chat_room_ns();
