// The main window's parts that the settings window and the terms dialog reach: the own
// contact entry, the phone server, the function bar, the work-message queue and the focus
// window. app/ installs them; each is skipped, or answers its stated default, while unset.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <functional>

#include "core/call_slot.h"

class QWidget;
class TNY_form;
class TNY_recommend_list;
class TNY_req_buddy_list;

// What the profile page shows of the own contact entry.
struct TNY_setup_profile {
    QString alias, company, mobile, fax, email;
    QString work_status;               // the own work status text
    QString working_time_view_opt;     // "Y": the work time is shown to others
    QString ipphone, ipphone_dbgroup;  // the own IP-phone number and its database group
    QString picture_pos;               // the own picture's key on the picture server
};

// The reply to one answer command: the result ("100": done) and the answer's fields.
struct TNY_setup_answer_reply {
    QString result, key, keyword, contents;
};

struct TNY_setup_calls {
    // The own contact entry by id, after a forced person-server search; false when none.
    TNY_call<bool(const QString& user_id, TNY_setup_profile& profile)> own_contact{"setup",
                                                                                   "own_contact"};
    // Saves the profile page: the status text (cut to its limit) when it differs from the own
    // one, and the work-time choice where the organisation uses it; default: nothing.
    TNY_call<void(const QString& alias, bool show_work_time)> save_profile{"setup", "save_profile"};
    // The program's recommended answers, which the page edits a copy of; default: none.
    TNY_call<TNY_recommend_list*()> recommend_list{"setup", "recommend_list"};
    // Sends one answer command (4654 add, 4656 update, 4655 delete) and waits for its reply;
    // false when none came in time. Default: nothing is sent.
    TNY_call<bool(int command, const QString& json, TNY_setup_answer_reply& reply)> send_recommend{
        "setup", "send_recommend"};
    // The phone server's answer to the page's values (JSON text); default: the web call.
    TNY_call<QString(const QString& json)> phone_set_configuration{"setup",
                                                                   "phone_set_configuration"};
    // The phone server's date-time reply (JSON text); default: the web call.
    TNY_call<QString()> phone_server_datetime{"setup", "phone_server_datetime"};
    // Posts the work message that restarts the client. Default: nothing.
    TNY_call<void()> restart_client{"setup", "restart_client"};
    // Tests the dispatch server at the address with the settings' test proxy. Default: false.
    TNY_call<bool(const QString& address, int port)> ds_check_server{"setup", "ds_check_server"};
    // The program's buddy requests; default: none.
    TNY_call<TNY_req_buddy_list*()> buddy_requests{"setup", "buddy_requests"};
    // Accepts one request at the server, then adds the "|"-separated users to the buddy tree.
    TNY_call<void(const QString& user_id, const QString& g_id, int req_id)> answer_buddy{
        "setup", "answer_buddy"};
    TNY_call<void(const QString& ids)> add_buddy_users{"setup", "add_buddy_users"};
    // After a save: the main window's session-start entry follows the setting (it is written
    // or removed now, not at the next start). Default: nothing.
    TNY_call<void(bool on)> switch_autorun{"setup", "switch_autorun"};
    // After the own picture changed on the picture server: the main window shows it again.
    TNY_call<void()> refresh_self_image{"setup", "refresh_self_image"};
    // The main window's upgrade menu command, and the question whether to upgrade now.
    TNY_call<void()> run_upgrade_menu{"setup", "run_upgrade_menu"};
    TNY_call<void()> ask_upgrade{"setup", "ask_upgrade"};
    // The main window's forwarding state ("Y" or "N"), shown without a notice of its own.
    TNY_call<void(const QString& state)> set_forwarding{"setup", "set_forwarding"};
    // The phone server's configuration reply (JSON text); default: the web call.
    TNY_call<QString()> phone_configuration{"setup", "phone_configuration"};
    // Applies the phone page; true on success and when the phone setup does not apply to the
    // user. Default: true.
    TNY_call<bool()> apply_phone_config{"setup", "apply_phone_config"};
    // After the user button list changed: the main window rebuilds its function bar and its
    // "more" menu and refreshes the unread counts. Default: nothing.
    TNY_call<void()> rebuild_function_bar{"setup", "rebuild_function_bar"};
    // Opens the colour picker under the anchor; chosen gets the picked colour as text.
    // Default: nothing opens.
    TNY_call<void(TNY_form* owner, QWidget* anchor,
                  std::function<void(const QString& colour)> chosen)>
        pick_color{"setup", "pick_color"};
    // The off-screen focus window, shown with or without focus. Default: nothing.
    TNY_call<void(bool focus)> show_dummy_form{"setup", "show_dummy_form"};
    // The client's release number and build date for the version line.
    TNY_call<QString()> release_number{"setup", "release_number"};
    TNY_call<QString()> build_date{"setup", "build_date"};
};
void set_setup_calls(const TNY_setup_calls& calls);
[[nodiscard]] const TNY_setup_calls& setup_calls();
