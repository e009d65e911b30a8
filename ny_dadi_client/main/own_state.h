// The user's own presence state: the change that the state menu, the idle watch and the login
// make, and the picture file of a state.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <functional>

#include "core/call_slot.h"

// What a state change asks of the window; skipped while unset.
struct TNY_own_state_calls {
    // The self-state button shows the picture of state.
    TNY_call<void(int state)> set_state_button{"own_state", "set_state_button"};
    // The login card's offline-login box cleared (the setting is switched off here).
    TNY_call<void()> clear_offline_login{"own_state", "clear_offline_login"};
};
void set_own_state_calls(const TNY_own_state_calls& calls);

// The picture file of a presence state: "state_0.png" ... "state_7.png" for 0 to 7,
// "state_9.png" for 13 and 10 (the menu's leave state), "state_8.png" for -1; file is left
// unchanged for any other state.
void PL_get_state_filename(int state, QString& file);

// The user entry's state index (as the trees draw it) of an own state: online 0 to 6 are 2 to
// 8, the offline states 7 and 8 are 9 (offline), the leave states 10 and 13 are 13.
[[nodiscard]] int own_state_image_index(int state);

// Changes the own state (a negative state counts as 0). Unless the state is the same and force
// is off, or send is off, announces it with 4010 and updates the own entry of the user
// registry (which keeps own_state_image_index) and the own contact entry; any state but 8 switches
// offline login off.
void PL_change_self_state(const QString& reason, int state, bool force, bool send,
                          bool reconnect_mark = false);
