/*
 * Routes what a person-server request reports to the rest of the client. setup_main_ps_event fills
 * an event's handlers, and its after-read handler hands over to main_ps_after_read. There a
 * refresh compares the presence before and after and may queue a repaint, while a picture kind
 * goes to draw_buddy_treenode with the purpose from the table. The queued repaints share one
 * pending flag.
 */
#include "main_window/person_events.h"

#include <atomic>
#include <utility>

#include "core/callbacks.h"
#include "dispatch/error_callbacks.h"
#include "layout/list_tabs.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "messages/ns_server_cmds.h"
#include "model/buddy_tree_upkeep.h"
#include "model/contacts_item.h"
#include "model/ps_requests.h"

namespace {

// The view a picture is fetched for, by what the request read.
constexpr std::pair<TNY_ps_read_after_kind, TNY_picture_thread_type> kPicturePurposes[] = {
    {uprsk_http_image, upict_buddy_treeview},
    {uprsk_http_image_inout, upict_inout_item},
    {uprsk_http_image_chat, upict_chat_item},
    {uprsk_http_image_all, upict_all_item},
};

// One repaint waits at a time: a reply of thousands of people would queue one each.
std::atomic<bool> repaint_pending{false};

void repaint_current_tree_later(const QPointer<TFM_main>& form) {
    // exchange returns the earlier value: the first caller gets false and queues the repaint,
    // later ones get true and leave.
    if (repaint_pending.exchange(true)) return;
    auto* cb = new TNY_callback(
        0, {}, {},
        [form](int) {
            // Cleared before the repaint, so a change arriving while the tree is being redrawn can
            // queue another one.
            repaint_pending = false;
            if (form)
                form->main_layout().tabs().PL_refresh_current_treeview(
                    QStringLiteral("PL_search_ps_after_read"));
        },
        nullptr, {}, QStringLiteral("PL_search_ps_after_read"));
    // A callback that was not taken is still owned here. The flag has to fall too, or no later
    // change could queue a repaint.
    if (!add_dadi_callback(cb, 0)) {
        delete cb;
        repaint_pending = false;
    }
}

}  // namespace

void main_ps_after_read(const QPointer<TFM_main>& form, int prev_state, TNY_contacts_item* user,
                        TNY_ps_read_after_kind kind) {
    if (kind == uprsk_refresh) {
        if (!user) return;
        int state = 0;
        {
            // The lock covers only the copy of the state; the comparison and the queuing work on
            // that copy.
            TNY_registry_lock lock;
            state = user->user_state;
        }
        if (state != prev_state) repaint_current_tree_later(form);
        return;
    }
    // The picture queue repaints the tree, or the person's pictures, when the pictures came.
    for (const auto& [read, purpose] : kPicturePurposes)
        if (read == kind) draw_buddy_treenode(user, purpose, false);
}

void setup_main_ps_event(TNY_ps_event& event, const QPointer<TFM_main>& form) {
    event.FCallbackErrorEvent = PL_callback_network_error;
    event.FOnError = [](TNY_ps_packet_object* sender, const QString& data,
                        TNY_error_position position) {
        PL_error_packet_object(sender, data, position);
    };
    event.FOnAfterReadEvent = [form](TNY_ps_packet_object*, int prev_state, TNY_contacts_item* user,
                                     TNY_ps_read_after_kind kind) {
        main_ps_after_read(form, prev_state, user, kind);
    };
    event.FOnRegisterFirends = [](TNY_ps_packet_object*, const QString& ids) {
        if (TNY_ns_packet_object* ns = ns_client(); ns && !ids.isEmpty())
            register_friends(*ns, ids, false);
    };
}
