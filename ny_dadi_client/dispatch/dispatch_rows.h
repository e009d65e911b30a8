// The rows the dispatcher fills itself: packets that only a parser of the data layer reads,
// and the work messages the dispatcher answers on its own (error hint, memo and link deletes,
// the window to the front, link counting, the profile wait). What those rows ask of windows
// goes through TNY_dispatch_calls; each unset call is skipped.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <functional>

#include "core/call_slot.h"
#include "fetch/fetch_client.h"
#include "net/network_component.h"

struct TNY_dispatch_calls {
    // Shows an error over the main window for ms; text is shown as plain text, never as markup.
    TNY_call<void(const QString& title, const QString& text, int ms)> show_error_hint{
        "dispatch", "show_error_hint"};
    TNY_call<void()> hide_hint{"dispatch", "hide_hint"};
    TNY_call<void()> bring_to_front{"dispatch", "bring_to_front"};
    // The memo and link views drop a key (their open windows closed).
    TNY_call<void(const QString& key)> delete_recv_view{"dispatch", "delete_recv_view"};
    TNY_call<void(const QString& key)> delete_send_view{"dispatch", "delete_send_view"};
    TNY_call<void(const QString& key)> delete_link_view{"dispatch", "delete_link_view"};
    // Starts a fetch command on a background thread (no parameters, not forced).
    TNY_call<void(int command)> start_fetch_thread{"dispatch", "start_fetch_thread"};
    // Reads the profiles of ids from the person server and waits for the answer.
    TNY_call<void(const QString& ids)> search_ps_wait{"dispatch", "search_ps_wait"};
    // A server button package is complete: the bars and menus rebuilt from the packet.
    TNY_call<void(const QByteArray& packet)> button_data_ok{"dispatch", "button_data_ok"};
    // The More menu of the function-button bar, rebuilt from the user's own list.
    TNY_call<void()> make_func_more{"dispatch", "make_func_more"};
    // The height of the More panel of the function buttons.
    TNY_call<int()> func_more_height{"dispatch", "func_more_height"};
    // The main window's error handlers, handed to the fetch jobs.
    TNY_fetch_error_event fetch_error;
    TNY_callback_network_error network_error;
};
void set_dispatch_calls(const TNY_dispatch_calls& calls);
[[nodiscard]] TNY_dispatch_calls& dispatch_calls();

// Registers the data-layer rows and the dispatcher's own rows.
void install_dispatch_rows();
