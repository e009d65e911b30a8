// The clicks of the function-button bar and of the count buttons: a button's option text
// decides whether it switches a list tab, opens an internal window or a page with the user's
// values filled in, or downloads, unpacks and starts an outside program. Also the file-box
// and message-viewer launchers.
//
// Outside programs: a package unpacks only through the guarded extractor into the button's
// folder, and the started file must lie there. A Windows program name (".exe" ...) starts the
// Linux build of the same name without the extension, and only when it lies in the folder.
// Programs always start from an argument list, and the filled parameter text (which may hold
// the password a button's parameters ask for) is never logged.
//
// Threads: main thread only.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/call_slot.h"

class TFM_main;
class TNY_chat_room_item;
class TOnTreeviewWidget;
struct TNY_dadi_btn_object;
struct TNY_url_params_item;

// What a function button does: the first option of its option text that matches decides.
enum class TNY_func_btn_choice {
    addr,
    collaboration,
    link_list,
    link,
    chat_list,
    phone_list,
    msg_list,
    org_list,
    chatbot,
    no_service,
    none,
    svc,
    inout_box_web,
    inout_box,
    alram_box,
    notice,
    setup,
    filebox,
    msg_viewer,
    message,
    chat,
    program
};
[[nodiscard]] TNY_func_btn_choice func_btn_choice(const TNY_dadi_btn_object& button);

// What the clicks need of other windows.
struct TNY_func_btn_calls {
    // The selected-users bar emptied.
    TNY_call<void()> clear_selected_users{"func_btn", "clear_selected_users"};
    // The search window on its user tab.
    TNY_call<void()> show_search{"func_btn", "show_search"};
    // A memo or a chat to the users chosen in the trees.
    TNY_call<void()> PL_send_msg_to_selected{"func_btn", "PL_send_msg_to_selected"};
    TNY_call<void()> PL_chat_with_selected{"func_btn", "PL_chat_with_selected"};
    // Renews the REST token; true when one is held afterwards.
    TNY_call<bool()> get_ny_token{"func_btn", "get_ny_token"};
    // The link box window (when the settings ask for it in place of the link tab).
    TNY_call<void()> show_link_box{"func_btn", "show_link_box"};
};
TNY_func_btn_calls& func_btn_calls();

// How programs start; replaceable for tests. start gets the program, its arguments and
// whether it runs with raised rights (asked first); an empty member restores the default.
struct TNY_func_btn_starter {
    std::function<bool(const QString& program, const QStringList& arguments, bool admin)> start;
};
void set_func_btn_starter(TNY_func_btn_starter starter);

// The user's own processes whose program is exactly that file (other users' processes and
// programs of the same name elsewhere are never listed).
[[nodiscard]] QList<int> own_processes_of(const QString& program);

// The chat-bot page: "(%USER_NAME%)" and "(%USER_ID%)" as UTF-8, Base64, then percent-encoded.
[[nodiscard]] QString fill_chatbot_url(QString url, const QString& user_name,
                                       const QString& user_id);
// The folder placeholders of a PROGRAM_DIR option, mapped to the user's XDG folders.
[[nodiscard]] QString fill_program_dir(QString dir);
// The user record of the URL engine for the users in tree order (ids of the user registry):
// each DEST_USER placeholder of scanned gets the users' values joined by delimiter.
[[nodiscard]] TNY_url_params_item dest_user_record(const QStringList& user_ids,
                                                   const QString& scanned, const QString& delimiter,
                                                   bool include_self);
// The users of the current tree (the selected-users bar when it shows rows, else the selected
// rows of the current tree) that pass the filter "online or noself", "all" or "no_offline".
[[nodiscard]] QStringList PL_get_users_of_current_tree(TFM_main& w, const QString& filter);

// Every function button raised: a list chosen by other means than its button.
void raise_func_buttons(TFM_main& w);
// Presses the organisation list's button unless the pressed one already shows that list.
void press_org_func_button(TFM_main& w);
// OnClick of the function buttons: the button at tag in the function list, or the object.
void PL_click_main_func_btn(TFM_main& w, int tag);
void PL_click_main_func_btn(TFM_main& w, TNY_dadi_btn_object* button);
// Downloads a package from the file server into local_file (a ".zip" is unpacked into its
// folder); false when closing, while another runs, on failure or a cancel.
bool PL_download_button_program(TFM_main& w, const QString& server_file, const QString& local_file);
// True while a package download runs.
[[nodiscard]] bool func_btn_download_running();
// OnClick of the count buttons: the count list's entry at tag.
void PL_click_count_btn(TFM_main& w, int tag);
void PL_call_filebox(TFM_main& w);
void PL_call_msg_viewer(TFM_main& w, const TNY_dadi_btn_object& button);

// The help button: "help.pdf" of the program folder, or a notice that it is missing.
void BTN_func_helpClick(TFM_main& w);
// The chat tab's nudge into room, asked first when the settings say so.
void BTN_nudgeClick(TFM_main& w, TNY_chat_room_item* room);

// Wires the function-button calls of the other folders, the lock card and the password-change
// notice to these routines; release_func_button_calls takes them off again.
void install_func_button_calls(TFM_main& window);
void release_func_button_calls();
