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

#include "net/fs_client.h"

class TNY_network_component;
class TNY_tcp_client;
class TNY_chat_room_item;

// What the handlers ask of the windows; each is skipped while unset.
struct TNY_error_window_calls {
    // The main window's shade removed and the window enabled.
    std::function<void()> release_main;
    // The shade over the buddy page removed.
    std::function<void()> release_buddy_page;
    // The message box (when open): with stop_animation its box animation stops too; it is
    // enabled and its list's animation stopped.
    std::function<void(bool stop_animation)> release_msgbox;
    // The collection view (when open): its list's animation stopped.
    std::function<void()> release_collection_view;
    // The tree a failed chat read worked for (the fetch client's tree view, by address): its
    // sync flag is cleared when it is still one of the window's trees; a tree that is gone is
    // only compared, never reached.
    std::function<void(const void* tree)> end_tree_sync;
    // A chat read of room failed: its chat window enabled, loading off, first load on, view
    // repainted; false when the room has no chat window.
    std::function<bool(TNY_chat_room_item* room)> release_chat_window;
    // The same for the chat tab: loading flag off, shades over the buddy page and the right
    // chat panel removed, its view repainted.
    std::function<void()> release_chat_tab;
    // The login card shows.
    std::function<bool()> login_card_showing;
    // The password box emptied (a wrong password).
    std::function<void()> clear_password;
    // The frame of the login boxes tinted (red darkened by 32).
    std::function<void()> tint_login_frame;
    std::function<void(bool on, const QString& caller)> enable_login_ctrls;
};
void set_error_window_calls(const TNY_error_window_calls& calls);
[[nodiscard]] TNY_error_window_calls& error_window_calls();

// The network-error event (TNY_callback_network_error's signature).
void PL_callback_network_error(TNY_network_component* Sender, TNY_tcp_client* Aclient,
                               const QString& Aerror, bool Ahint, int Alang_code);
// The protocol-error event of every client.
void PL_error_packet_object(TNY_network_component* Sender, const QString& Adata,
                            TNY_error_position Aposition);
