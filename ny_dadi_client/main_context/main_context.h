// The one context that the concerns of the main window share: which card and tab show, the
// process's notification client, and the call sets through which the main window's parts and
// the other windows reach each other. app/ fills it when it assembles the main window; every
// call is skipped (or answers its stated default) while unset, so each part runs alone in
// tests.
//
// Call sets that older parts keep where they are used are referenced from here, not copied:
// the chat-line handlers' window calls (messages/window_calls.h), the pushed-command calls
// (messages/ns_server_cmds.h), the trees' context (trees/tree_calls.h) and the unread-member
// picker calls (fetch/read_status_requests.h, installed through its setter).
//
// Threads: main thread only, except ns_client() (any thread).
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

#include "core/call_slot.h"

class QObject;
class TNY_form;
class TNY_ns_packet_object;
class TNY_message_recieved_data;
struct TNY_trees_context;
struct TNY_chat_window_calls;
struct TNY_server_cmd_calls;
struct TNY_unread_users_calls;

// The three top-level cards of the main window.
enum TNY_main_card { mc_login = 0, mc_lock = 1, mc_main = 2 };

// What the main window's layout (skin, language, scale, panels, tabs) offers the core of the
// main window. Each is skipped while unset.
struct TNY_main_layout_calls {
    TNY_call<void()> load_image_file{"main_layout", "load_image_file"};
    TNY_call<void()> assign_dictionary{"main_layout", "assign_dictionary"};
    TNY_call<void()> apply_skin_form{"main_layout", "apply_skin_form"};
    TNY_call<void()> apply_form{"main_layout", "apply_form"};
    TNY_call<void()> resize_form{"main_layout", "resize_form"};
    TNY_call<void()> apply_main_panels{"main_layout", "apply_main_panels"};
    TNY_call<void(bool first)> apply_scale{"main_layout", "apply_scale"};
    TNY_call<void(unsigned colour)> apply_skin_color{"main_layout", "apply_skin_color"};
    // The card layouts.
    TNY_call<void()> apply_login_form{"main_layout", "apply_login_form"};
    TNY_call<void()> apply_lock_form{"main_layout", "apply_lock_form"};
    TNY_call<void()> apply_buddy_form{"main_layout", "apply_buddy_form"};
    // The main card's arrangement after it comes to the front (own picture, title buttons,
    // find bar, function and count buttons, advert and search controls).
    TNY_call<void()> arrange_buddy_card{"main_layout", "arrange_buddy_card"};
    // Switches the main tab card (0, 1 or 10).
    TNY_call<void(int tab)> change_tab{"main_layout", "change_tab"};
    // The window's geometry and pane sizes, read and stored (the base form's own when unset).
    TNY_call<void()> load_form{"main_layout", "load_form"};
    TNY_call<void()> save_form{"main_layout", "save_form"};
};

// The main window's steps that belong to later concerns (login, upgrade, update notes).
struct TNY_main_start_calls {
    TNY_call<void(bool on)> enable_login_ctrls{"main_start", "enable_login_ctrls"};
    TNY_call<void()> set_program_title{"main_start", "set_program_title"};
    // The update notes of a new version.
    TNY_call<void()> show_upgrade_info{"main_start", "show_upgrade_info"};
    // Asks the dispatch server about an upgrade: false when the question failed; sets
    // upgrade_offered when it answered that a newer release is there.
    TNY_call<bool(bool keep_connected, bool& upgrade_offered)> ds_get_upgrade{"main_start",
                                                                              "ds_get_upgrade"};
    // The user's answer to an offered upgrade: true when it goes ahead.
    TNY_call<bool()> upgrade_program{"main_start", "upgrade_program"};
    TNY_call<void(bool allow_login)> login_auto_check{"main_start", "login_auto_check"};
    // Checks a downloaded upgrade program before it replaces the installed one; default: no
    // file passes.
    TNY_call<bool(const QString& file)> upgrade_file_ok{"main_start", "upgrade_file_ok"};
    // Shows a message to the user (confirmation kind, one OK button).
    TNY_call<void(const QString& text)> show_message{"main_start", "show_message"};
    // Reports the creation steps of the main window that have no call of their own, in
    // order: "settings", "language", "wiring".
    TNY_call<void(const QString& step)> creation_step{"main_start", "creation_step"};
};

// The handlers of the records that the pump hands to the main window, by command number;
// the dispatcher installs its table here. A record of a number it does not handle is only
// logged.
using TNY_main_dispatch = std::function<void(TNY_message_recieved_data& record)>;

struct TNY_main_context {
    TNY_main_card card = mc_login;
    int tab = 0;
    TNY_main_layout_calls layout;
    TNY_main_start_calls start;
    TNY_main_dispatch dispatch;
    // The capture tool's answer (success, picture path), for the chat tab.
    std::function<void(bool ok, const QString& path)> capture_answer;
    // Copied data for one of the program's windows (the window id, the bytes, the sender's
    // process id); false when no window took it.
    std::function<bool(std::uint64_t window, const QByteArray& data, std::int64_t pid)>
        window_copy_data;
    // The message box window's opener: the box kind (0 to 12) and a target (an alert group
    // name for the alert box, else empty); installed by the message box.
    std::function<void(int kind, const QString& target)> open_inout_box;
    // The main window became the active one (the chat tab reads the room it shows) or left
    // that (the chat tab's member picker goes).
    std::function<void(bool active)> window_activation;

    // Referenced call sets of other concerns (null while not installed): the chat-line
    // handlers' and the pushed commands' own objects, and the trees' context and the
    // unread-member calls that the start-up makes; the latter take effect when handed to
    // set_unread_users_calls.
    TNY_chat_window_calls* chat_calls = nullptr;
    TNY_server_cmd_calls* server_cmds = nullptr;
    TNY_trees_context* trees = nullptr;
    TNY_unread_users_calls* unread_users = nullptr;
};

[[nodiscard]] TNY_main_context& main_context();
// Every call unset and the state back at its start (tests).
void reset_main_context();

// The process's notification client, made by the start-up and alive until its end step; null
// before and after. Any thread.
[[nodiscard]] TNY_ns_packet_object* ns_client();
void set_ns_client(TNY_ns_packet_object* client);

// The one main window (null before it is made and after it is gone). The main window sets
// itself, with itself as the object whose destruction ends it (this library knows no widgets).
[[nodiscard]] TNY_form* get_main_form();
void set_main_form(TNY_form* form, QObject* lifetime);
// Whether the stay-on-top pin of the main window's frame is pushed; false without a window.
[[nodiscard]] bool get_main_topmost();
void set_main_topmost_getter(std::function<bool()> getter);

// The message of the exception being handled; call it inside a catch block.
[[nodiscard]] QString current_exception_text();
