// Received button packages: a NS_READ_FUNCTION_BTN or NS_READ_COUNT_BTN packet carries one
// group's zip package, saved as "<button folder>/<code>_ver_<version>.zip" and recorded in the
// list of packages received since login; the closing OK packets load the packages into the
// button lists and have the bars rebuilt.
//
// The code and the version come from the server and become a file name: both must pass the
// shared name check, and a save replaces only that code's own "<code>_ver_" files.
//
// Threads: main thread only (the dispatcher).
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "core/call_slot.h"

class TNY_ns_packet_object;

inline constexpr int NS_BUTTON_FUNC_DATA_OK = 4034;
inline constexpr int NS_READ_FUNCTION_BTN = 4035;
inline constexpr int NS_READ_COUNT_BTN = 4036;
inline constexpr int NS_BUTTON_COUNT_DATA_OK = 4037;
inline constexpr int NS_BUTTON_DATA_OK = 4038;
inline constexpr int DATA_VELMOR_REFRESH_UNREAD_COUNT = 99949;

// What the OK packets ask of the main window's button bars; each is skipped while unset.
struct TNY_button_bar_calls {
    TNY_call<void()> rebuild_func_buttons{
        "button_bar", "rebuild_func_buttons"};  // make and lay out the function bar
    TNY_call<void(bool visible)> rebuild_count_buttons{"button_bar",
                                                       "rebuild_count_buttons"};  // the count row
    TNY_call<bool()> count_panel_has_height{"button_bar",
                                            "count_panel_has_height"};  // default: false
    TNY_call<void()> hide_hint{"button_bar", "hide_hint"};              // the message balloon
};

// The package name of a code and version ("<code>_ver_<version>"), or empty when either is
// empty or the name would not be one safe file name.
[[nodiscard]] QString button_package_name(const QString& code, const QString& version);
// Deletes the files of folder that belong to code's packages ("<code>_ver_<version>" with any
// extension), and no other: a code that is the start of another code leaves that one's files.
// Nothing for a code that fails the name check.
void delete_button_package_versions(const QString& folder, const QString& code);

// 4035 / 4036 (head included): records the version in the group and, when the packet holds zip
// bytes, saves them replacing the code's older packages. Returns the saved zip path, empty when
// nothing was saved (no bytes, a refused name, a failed write).
QString recieved_ns_button_data(const QByteArray& packet);
// 4034, 4037, 4038: loads the packages and has the bars rebuilt; 4038 posts 99949 "ALL" on the
// client. True when the function buttons were rebuilt.
bool recieved_ns_button_data_ok(TNY_ns_packet_object& ns, const QByteArray& packet,
                                const TNY_button_bar_calls& calls);
