// The link-alert store: notices that other systems of the organisation send through the
// notification server, in the link file (link_connection), filed in one folder per sending
// system (tbl_group_alram) with the alerts in tbl_alram_message.
//
// An alert is unread while msg_read_date is empty or begins with fourteen zeros. Read times
// written here are the server-corrected UTC time "yyyymmddhhnnss". Every statement carries
// the logged-in user; every value is bound. Threads: any (the link worker, the receive path,
// the views); each routine holds the link file's session for its whole run.
#pragma once

#include <QString>
#include <functional>

#include "core/info_records.h"

// Where a folder made or announced here is registered for the menus and filters of the alert
// views (the main window's alert list, which is main thread only: the hook is called on the
// storing thread and must hand the folder over to the main thread itself). Unset: nothing.
using TNY_link_group_registrar =
    std::function<void(const QString& group_id, const QString& group_name)>;
void set_link_group_registrar(TNY_link_group_registrar registrar);

// How a failed folder deletion is shown to the user (the animated notice balloon): text,
// caption (dictionary text 91739) and display time in ms. Called on the deleting thread.
using TNY_link_notice = std::function<void(const QString& text, const QString& caption, int ms)>;
void set_link_notice(TNY_link_notice notice);

// Installs both hooks for the running client: a registered folder is added to alert_list()
// (no sound, no delete days) and a failed deletion is shown with balloon, each on the main
// thread, whichever thread stored or deleted. A null balloon shows nothing.
void install_link_alert_hooks(TNY_link_notice balloon);

// The id of a folder made by this store: the upper-case MD5 hex of user id + system name.
[[nodiscard]] QString link_group_id(const QString& user_id, const QString& system_name);

// Stores an alert in its system's folder, making and registering the folder first when the
// system has none. False (logged) on failure, among them a second alert of the same key.
bool db_save_link_data(const TNY_info_message_record& alert);
// Stores a folder the server announced (msg_group_id, sysname) and registers it; a folder
// already stored counts as stored. False (logged) on failure.
bool db_save_link_group(const TNY_info_message_record& folder);
// Marks the alert of that key read.
bool db_update_link_confirm(const QString& msg_key);
// Marks every alert of the user read, or only the system's when sysname is not empty.
bool db_update_link_confirm_all(const TNY_info_message_record& alert);
// Deletes the alert of that key.
bool db_delete_link_confirm(const QString& msg_key);
// Deletes every alert and folder of the user, or only the system's when sysname is not empty.
bool db_delete_link_system(const TNY_info_message_record& alert);
// With with_alerts: deletes the folder's alerts and the folder. Without: deletes the folder
// only while it holds no alert. True when the folder was deleted.
bool db_delete_group(const QString& group_id, bool with_alerts);
// Unread alerts of the system, or of the user; -1 on failure.
[[nodiscard]] int db_select_link_count(const QString& system_name);
[[nodiscard]] int db_get_local_link_count();

// One job of the link worker, by its cmd: 1 store, 2 delete by system, 3 mark read. Job is any
// record with the fields cmd and data (an alert record). False for a failed job or another cmd.
template <class Job>
bool db_execute_link_job(const Job& job) {
    switch (job.cmd) {
        case 1:
            return db_save_link_data(job.data);
        case 2:
            return db_delete_link_system(job.data);
        case 3:
            return db_update_link_confirm_all(job.data);
        default:
            return false;
    }
}
