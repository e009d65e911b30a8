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

// What the profile page shows of the own contact entry.
struct TNY_setup_profile {
    QString alias, company, mobile, fax, email;
    QString work_status;            // the own work status text
    QString working_time_view_opt;  // "Y": the work time is shown to others
};

struct TNY_setup_calls {
    // The own contact entry by id, after a forced person-server search; false when none.
    TNY_call<bool(const QString& user_id, TNY_setup_profile& profile)> own_contact{"setup",
                                                                                   "own_contact"};
    // Saves the profile page (status text and work-time choice); default: nothing.
    TNY_call<void(const QString& alias, bool show_work_time)> save_profile{"setup", "save_profile"};
    // The phone server's configuration reply (JSON text); default: the web call.
    TNY_call<QString()> phone_configuration{"setup", "phone_configuration"};
    // Applies the phone page; true on success and when the phone setup does not apply to the
    // user. Default: true.
    TNY_call<bool()> apply_phone_config{"setup", "apply_phone_config"};
    // After the user button list changed: the main window rebuilds its function bar and its
    // "more" menu and refreshes the unread counts. Default: nothing.
    TNY_call<void()> rebuild_function_bar{"setup", "rebuild_function_bar"};
    // The off-screen focus window, shown with or without focus. Default: nothing.
    TNY_call<void(bool focus)> show_dummy_form{"setup", "show_dummy_form"};
    // The client's release number and build date for the version line.
    TNY_call<QString()> release_number{"setup", "release_number"};
    TNY_call<QString()> build_date{"setup", "build_date"};
};
void set_setup_calls(const TNY_setup_calls& calls);
[[nodiscard]] const TNY_setup_calls& setup_calls();
