// Presence and picture updates on the main window: the presence worker's change lists (99947)
// and buddy-online alerts (99948) applied to the buddy tree, the open pickers, the chat windows
// and the chat tab; the own state kept in step with what the server reports; the state of the
// users shown in the chat tab asked of the person server (6055); and the picture worker's
// results handed to the main thread.
//
// The entries themselves are written by apply_changed_dadi_states (model/presence_queue.h);
// this view does what follows a change, once per change, and one repaint per batch.
//
// Threads: main thread, except PL_on_after_dorun_ny_dadi_get_picture_queue (the picture
// worker; it only logs, copies and queues).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "core/call_slot.h"
#include "model/presence_queue.h"

class TNY_contacts_item;
class TNY_chat_room_item;
class TNY_buddy_tree_view;

struct TNY_presence_calls {
    // The own-state button shown.
    TNY_call<void()> show_self_state_button{"presence", "show_self_state_button"};
    // PL_change_self_state (reason, state, force, send).
    TNY_call<void(const QString& reason, int state, bool force, bool send)> change_self_state{
        "presence", "change_self_state"};
    // The open user pickers and view pickers told of a user's new state.
    TNY_call<void(const QString& user_id)> change_state_select_user_pickers{
        "presence", "change_state_select_user_pickers"};
    TNY_call<void(const QString& user_id, const QString& state)> change_state_select_view_pickers{
        "presence", "change_state_select_view_pickers"};
    // The chat tab's room (null when none) and its marks of a user.
    TNY_call<TNY_chat_room_item*()> chat_tab_room{"presence", "chat_tab_room"};
    TNY_call<void(const QString& user_id, int state, bool refresh)> change_user_state_at_chat_tab{
        "presence", "change_user_state_at_chat_tab"};
    // Sender ids of the chat tab's lines from the first visible one down, in order.
    TNY_call<QStringList()> chat_tab_visible_senders{"presence", "chat_tab_visible_senders"};
    TNY_call<void()> repaint_chat_tab{"presence", "repaint_chat_tab"};
    // The connect alert on the main window's popup (title, text, entry).
    TNY_call<void(const QString& title, const QString& text, TNY_contacts_item* user)> alert_normal{
        "presence", "alert_normal"};
    // The current tab's tree repainted (caller for the log).
    TNY_call<void(const QString& caller)> refresh_current_treeview{"presence",
                                                                   "refresh_current_treeview"};
    // The picker's registered search tree repainted.
    TNY_call<void()> refresh_treeview{"presence", "refresh_treeview"};
    // A user's picture redrawn in the lists and open windows.
    TNY_call<void(const QString& user_id)> change_user_picture{"presence", "change_user_picture"};
    // The buddy tree view (TR_user_buddy); null while there is none.
    TNY_call<TNY_buddy_tree_view*()> buddy_view{"presence", "buddy_view"};
    // The person server's network and protocol error events for the state request.
    TNY_callback_network_error network_error;
};

class TNY_main_presence_view final : public TNY_presence_view {
public:
    TNY_presence_calls calls;

    void presence_changed(const TNY_changed_dadi_state& change, TNY_contacts_item* entry,
                          int old_state) override;
    void presence_alert(const TNY_changed_dadi_state& change) override;
    void presence_batch_done(int count) override;

    // The user's entry (already holding the change's state) after its change: extended state,
    // buddy-tree rows, picture index, group counts, chat windows and chat tab. False when a
    // step failed.
    bool PL_change_state_to_treeview(TNY_contacts_item* entry, int old_state, const QString& state,
                                     const QString& exstate, bool alert);
    // The same for a user id, writing the state first; false without an entry.
    bool PL_change_state_to_treeview(const QString& user_id, const QString& state,
                                     const QString& exstate, bool alert);
    // 6055 for ids ("|"-joined); out gets "<id>|<state>" per answered user. The success.
    bool PL_get_state_ps(const QString& ids, QStringList& out);
    // The state of the senders of at most 14 lines shown in the chat tab (never an "open" room).
    void PL_check_room_users_state();

    // Registers 99947, 99948, 99943 and 100004. Main thread.
    void install();
    void release();
};

// The picture worker's after-run handler (has_request false: the end of a run). Queues the
// main-thread work as deferred callbacks and posts 100024 for the own picture. Any thread.
void PL_on_after_dorun_ny_dadi_get_picture_queue(TNY_main_presence_view& view, bool has_request,
                                                 int pic_type, const QString& user_id);
