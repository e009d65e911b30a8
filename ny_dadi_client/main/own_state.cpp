// The own presence state.
#include "main/own_state.h"

#include "config/dadi_config.h"
#include "config/login_identity.h"
#include "core/log_thread.h"
#include "main_context/main_context.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "net/command_codes.h"
#include "ns/ns_client.h"

namespace {

// Applies a change of the user's own presence in stages: the window's button and the notification
// client first, then, if the change is to be announced, the server packet, the own contact entry,
// the saved offline-login setting and the own registry entry. The window is reached only through
// g_calls, which set_own_state_calls fills. Picture files and tree indexes number the states
// differently, so each has its own mapping.
TNY_own_state_calls g_calls;
constexpr int kOffline = 8;
constexpr int kStateChange = 4010;

}  // namespace

void set_own_state_calls(const TNY_own_state_calls& calls) {
    g_calls = calls;
}

void PL_get_state_filename(int state, QString& file) {
    if (state >= 0 && state <= 7)
        file = QStringLiteral("state_%1.png").arg(state);
    else if (state == 13 || state == 10)
        file = QStringLiteral("state_9.png");
    else if (state == -1)
        file = QStringLiteral("state_8.png");
}

void PL_change_self_state(const QString& reason, int state, bool force, bool send,
                          bool reconnect_mark) {
    if (state < 0) {
        add_log(QStringLiteral("[PL_change_self_state] Astate is -1, change Astate = 0"), 3);
        state = 0;
    }
    TNY_ns_packet_object* ns = ns_client();
    if (!ns) return;
    const int before = ns->user_state();
    if (g_calls.set_state_button) g_calls.set_state_button(state);
    ns->set_user_state(state);
    // The button and the client's state are already set here, so a repeat or an unsent change
    // still shows locally; force announces the same state again.
    if ((before == state && !force) || !send) return;
    add_log(QStringLiteral("[PL_change_self_state] %1, state=%2").arg(reason).arg(state), 3);
    ns->send_state_packet(kStateChange, ns->user_id(), reconnect_mark, state);
    self_contacts_item().user_state = state;
    if (state != kOffline) {
        update_config([](TNY_dadi_config& c) { save_offline_login(c, false); });
        if (g_calls.clear_offline_login) g_calls.clear_offline_login();
    }
    if (TNY_contacts_item* own = find_contacts_item_of_id(ns->user_id()))
        own->user_state = own_state_image_index(state);
}

int own_state_image_index(int state) {
    // The menu's "shown offline" and the idle offline both read as offline; its leave state
    // reads as on leave, as others see it.
    if (state >= 0 && state <= 6) return state + 2;
    if (state == 10 || state == 13) return 13;
    // Besides 7 and 8, any number not listed above lands here: -1 and 42 both give 9.
    return 9;
}
