// The main window's handlers of the server clients' error events: a network error (the
// connection or a request failed) and a protocol error graded by its position. Both undo the
// waiting state a failed request left on the screen (shades, disabled windows, loading
// animations, a chat view waiting for its lines) and then show, hide or log the error.
//
// The events may fire on a client's own thread. What the handlers need of the sender is read
// there, at once, and the handling itself is posted to the main thread, so no window is touched
// elsewhere and no sender is reached after it may be gone.
//
// Threads: the entry points any thread; the calls run on the main thread.
#pragma once

#include <QString>
#include <functional>

#include "core/call_slot.h"
#include "net/fs_client.h"

class TNY_network_component;
class TNY_tcp_client;
class TNY_chat_room_item;

// What the handlers ask of the windows; each is skipped while unset.
struct TNY_error_window_calls {
    // The main window's shade removed and the window enabled.
    TNY_call<void()> release_main{"error_window", "release_main"};
    // The shade over the buddy page removed.
    TNY_call<void()> release_buddy_page{"error_window", "release_buddy_page"};
    // The message box (when open): with stop_animation its box animation stops too; it is
    // enabled and its list's animation stopped.
    TNY_call<void(bool stop_animation)> release_msgbox{"error_window", "release_msgbox"};
    // The collection view (when open): its list's animation stopped.
    TNY_call<void()> release_collection_view{"error_window", "release_collection_view"};
    // The tree a failed chat read worked for (the fetch client's tree view, by address): its
    // sync flag is cleared when it is still one of the window's trees; a tree that is gone is
    // only compared, never reached.
    TNY_call<void(const void* tree)> end_tree_sync{"error_window", "end_tree_sync"};
    // A chat read of room failed: its chat window enabled, loading off, first load on, view
    // repainted; false when the room has no chat window.
    TNY_call<bool(TNY_chat_room_item* room)> release_chat_window{"error_window",
                                                                 "release_chat_window"};
    // The same for the chat tab: loading flag off, shades over the buddy page and the right
    // chat panel removed, its view repainted.
    TNY_call<void()> release_chat_tab{"error_window", "release_chat_tab"};
    // The login card shows.
    TNY_call<bool()> login_card_showing{"error_window", "login_card_showing"};
    // The password box emptied (a wrong password).
    TNY_call<void()> clear_password{"error_window", "clear_password"};
    // The frame of the login boxes tinted (red darkened by 32).
    TNY_call<void()> tint_login_frame{"error_window", "tint_login_frame"};
    TNY_call<void(bool on, const QString& caller)> enable_login_ctrls{"error_window",
                                                                      "enable_login_ctrls"};
};
void set_error_window_calls(const TNY_error_window_calls& calls);
[[nodiscard]] TNY_error_window_calls& error_window_calls();

// The network-error event (TNY_callback_network_error's signature).
void PL_callback_network_error(TNY_network_component* Sender, TNY_tcp_client* Aclient,
                               const QString& Aerror, bool Ahint, int Alang_code);
// The protocol-error event of every client.
void PL_error_packet_object(TNY_network_component* Sender, const QString& Adata,
                            TNY_error_position Aposition);
