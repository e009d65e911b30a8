// The lock screen of the main window: locking keeps the connections and remembers the pressed
// function button; the password typed on the lock card unlocks when its SHA-256 equals the
// login's password hash, and the remembered button is clicked again. Also the server's
// password-change notice, which replaces that hash.
//
// Threads: main thread only.
#pragma once

#include <QString>

#include "core/call_slot.h"

class TFM_main;

struct TNY_main_lock_calls {
    // Runs the function button at the list position tag as if it was clicked.
    TNY_call<void(int tag)> click_func_btn{"main_lock", "click_func_btn"};
    // Cancels a running file-server transfer.
    TNY_call<void()> cancel_file_transfer{"main_lock", "cancel_file_transfer"};
};
TNY_main_lock_calls& main_lock_calls();

// Locks the program (nothing while the lock card shows or before the main card shows).
void PL_lock_program(TFM_main& w);
// The lock card's OK button (and Enter in its password edit).
void BT_lock_okClick(TFM_main& w);
// The list position of the function button shown pressed; -1 when none is.
[[nodiscard]] int PL_get_downbtn(TFM_main& w);
// The button remembered by the last lock (-1 when none was pressed).
[[nodiscard]] int FC_last_view();
// "SEND_CHANGE_PASS": {"user_id", "password"}; the hash changes only for the own id.
void PL_recv_change_pass(TFM_main& w, const QString& json);
// Connects the lock card's edit and OK button once they exist (after the card's look ran).
void PL_wire_lock_card(TFM_main& w);
